#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** The model's settings: a properties file shared by all users, or the user's own when that
    one cannot be written. The files are written when the store goes.
*/
class SettingsStore final
{
public:
    SettingsStore();

    /** Writes whichever file has changed (see save). */
    ~SettingsStore();

    static juce::PropertiesFile::Options options();

    /** The all-users settings, unless they cannot be written (tried once), then the user's. */
    juce::PropertiesFile& getCommonSettings();

    /** Writes the settings in JUCE's compressed binary format, which PropertiesFile reads, through
        a temporary file that replaces the old one only once every byte is on disk: a failure (a
        full disk, a read-only folder) leaves the earlier file as it was. JUCE's own save takes a
        short write for success. Either way the settings no longer count as changed, so that
        PropertiesFile does not write them once more by its own means when it goes.
    */
    static bool save (juce::PropertiesFile& settings);

private:
    juce::PropertiesFile user, common;
    /** Whether the all-users file can be written; unknown until the first try. */
    std::optional<bool> commonIsWritable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
