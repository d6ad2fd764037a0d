#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

/** The model's settings: a properties file shared by all users, or the user's own when that
    one cannot be written. The files are read when the store is made, and written when it goes.

    The files come from outside the program (another version, another program, a damaged disk, a
    hand): they are read by parse, never by PropertiesFile itself, whose reading trusts them.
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

    /** A setting's value as read from the files, without writing either: the all-users file's
        when it has the key, otherwise the user's.
    */
    juce::String readValue (const juce::String& key) const;

    /** Writes the settings into the file in JUCE's compressed binary format, which PropertiesFile
        reads, through a temporary file that replaces the old one only once every byte is on disk:
        a failure (a full disk, a read-only folder) leaves the earlier file as it was. JUCE's own
        save takes a short write for success. Either way the settings no longer count as changed.
    */
    static bool save (juce::PropertiesFile& settings, const juce::File& file);

    /** Settings files larger than this are not Kelo's: its own hold a few KB, and unpack to a
        few tens of KB.
    */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;
    static constexpr juce::int64 maxUnpackedBytes = 4 * 1024 * 1024;

    /** The keys and values that a settings file's bytes hold in the form save writes. Of damaged
        bytes, the pairs that were whole before the damage; nothing for bytes of any other form
        (JUCE's XML and uncompressed forms among them), or more than maxUnpackedBytes once unpacked.
    */
    static juce::StringPairArray parse (const juce::MemoryBlock& bytes);

private:
    const juce::File userFile, commonFile;
    juce::PropertiesFile user, common;
    /** Whether the all-users file can be written; unknown until the first try. */
    std::optional<bool> commonIsWritable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};

} // namespace model
