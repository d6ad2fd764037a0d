#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace platform
{
/** Where a properties file with these options lives for the current user.
    On Linux: $XDG_CONFIG_HOME (or ~/.config), then the options' folder name.
*/
juce::File userSettingsFile (const juce::PropertiesFile::Options& options);

/** Where the file shared by all users lives, in a folder only an administrator can write.
    On Linux: $KELO_COMMON_CONFIG_DIR (or /var/lib), then the options' folder name.
*/
juce::File commonSettingsFile (const juce::PropertiesFile::Options& options);
} // namespace platform
