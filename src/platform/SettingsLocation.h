#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace platform
{
/** The settings' folder and file name, and the subfolder of the Library they lie in on macOS. */
constexpr const char* settingsFolderName = "OrvelAudio/Vtl";
constexpr const char* settingsName = "Vtl";
constexpr const char* settingsSuffix = ".conf";
constexpr const char* settingsMacSubFolder = "Application Support";

/** The folder of the current user's settings, where Kelo's other files of its own lie beside them. */
juce::File userSettingsFolder();

/** Where a properties file with these options lives for the current user.
    On Linux: $XDG_CONFIG_HOME (or ~/.config), then the options' folder name. On Windows: %APPDATA%
    (the user's roaming application data, which Windows names in that variable too), then the
    options' folder name.
*/
juce::File userSettingsFile (const juce::PropertiesFile::Options& options);

/** Where the file shared by all users lives, in a folder only an administrator can write.
    On Linux: $KELO_COMMON_CONFIG_DIR (or /var/lib), then the options' folder name. On Windows:
    %ProgramData% (the machine's application data), then the options' folder name.
*/
juce::File commonSettingsFile (const juce::PropertiesFile::Options& options);
} // namespace platform
