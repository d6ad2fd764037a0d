#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The model's settings: a properties file shared by all users, or the user's own when that
    one cannot be written. The files are written when the store goes.
*/
class SettingsStore final
{
public:
    SettingsStore();

    static juce::PropertiesFile::Options options();

    /** The all-users settings, unless they cannot be written (tried once), then the user's. */
    juce::PropertiesFile& getCommonSettings();

private:
    juce::PropertiesFile user, common;
    int commonIsReadOnly = 0; // 0 until tried, then 1 or -1

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
