#pragma once

#include "firmware/Minisign.h"

#include <juce_core/juce_core.h>

/** Whether Kelo may believe a firmware catalogue or a firmware file: the keys it trusts, the
    signatures beside what it fetches, and what it remembers of each server's catalogues.
*/
namespace firmware
{
/** The texts of the signatures' verdicts. */
namespace trustTexts
{
constexpr const char* unsignedCatalogue = "The firmware catalogue is not signed: Kelo cannot tell whether its images come from the maker.";
constexpr const char* unsignedAfterSigned = "The firmware catalogue is not signed, but this server signed its catalogue before: it may not come from the maker. Nothing was taken from it.";
constexpr const char* noSerialOrExpiry = "The signed firmware catalogue gives no serial or no expiry date (\"serial\" and \"expires\" of its root element). Nothing was taken from it.";
} // namespace trustTexts

/** The keys Kelo trusts: the build's own (KELO_FIRMWARE_KEYS), those of the setting
    "firmwareTrustedKeys" (given here) and those of the environment variable KELO_FIRMWARE_KEY,
    each a minisign public key's base64 line, several separated by commas.
*/
minisign::KeyList trustedKeys (const juce::String& settingKeys);

/** The setting that holds the user's own trusted keys. */
constexpr const char* trustedKeysSetting = "firmwareTrustedKeys";

/** What a signature says of the bytes it comes with. */
struct SignatureVerdict
{
    enum class State
    {
        /** No signature came with them. */
        none,

        /** Signed by a trusted key, over exactly these bytes. */
        trusted,

        /** A signature that does not verify, is unreadable or comes from a key not trusted. */
        refused
    };

    State state = State::none;

    /** The signing key's number as minisign prints it; empty without a signature. */
    juce::String keyId;

    /** Why it was refused, as the user is told. */
    juce::String error;

    /** "signed by key 0x…", or that it is not signed. */
    juce::String describe() const;
};

/** Checks a signature file's bytes (nullptr for none) over the data. what names the data in the
    refusals ("The firmware catalogue", "The firmware file \"x.bin\"").
*/
SignatureVerdict checkSignature (const juce::MemoryBlock& data, const juce::MemoryBlock* signature, const minisign::KeyList& keys, const juce::String& what);

/** A firmware file from the disk and its FILE.minisig beside it, when there is one. */
SignatureVerdict checkFileSignature (const juce::File& file, const minisign::KeyList& keys);

/** What Kelo remembers of each firmware server's catalogues: the highest serial it took, and
    that the server signed, so that an older catalogue served again, or an unsigned one in place of
    a signed one, is refused. Kept in a file beside the settings, replaced whole at every change.
*/
class ServerMemory final
{
public:
    explicit ServerMemory (juce::File file = defaultFile());

    static juce::File defaultFile();

    struct Record
    {
        /** The highest serial taken; -1 for none. */
        juce::int64 serial = -1;
        bool signedBefore = false;
    };

    Record get (const juce::String& serverUrl) const;

    /** A signed catalogue of that serial was taken from the server; false when it could not be written. */
    bool remember (const juce::String& serverUrl, juce::int64 serial);

private:
    juce::File file;
};

} // namespace firmware
