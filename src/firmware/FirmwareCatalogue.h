#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

/** The firmware catalogue on the maker's server, and the download of a firmware file.

    The catalogue "firmware.xml" lies under the server's base URL: any root element whose children
    are the entries, each with the attributes "pid", "name", "version" and "fw" (the file's path
    under the base URL), and optionally "sha256" and "size", the file's digest and length. Beside it
    may lie "firmware.xml.minisig", minisign's signature of the catalogue's exact bytes; a signed
    catalogue's root carries "serial" (a number that only grows) and "expires" (a day, YYYY-MM-DD,
    in UTC), and each of its entries "sha256" and "size". Everything here runs on the message thread.
*/
namespace firmware
{
/** How long the server is waited for. The program keeps these values; tests shorten them. */
struct ServerTiming
{
    /** The reachability check's connection time-out. */
    int probeTimeoutMs = 2000;

    /** A catalogue or file transfer that stalls (under 100 bytes a second) this long is given up. */
    int transferTimeoutMs = 10000;

    /** A download runs the message loop in slices this long while it waits. */
    int downloadSliceMs = 32;

    /** The time a catalogue's expiry is compared with. */
    std::function<juce::Time()> now = []
    { return juce::Time::getCurrentTime(); };
};

/** Whether a GET of the URL connects within the probe's time-out, following at most 5 redirects,
    and is answered with a status from 200 to 299. The body is not read.
*/
bool isFirmwareServerReachable (const juce::URL& url, ServerTiming timing = {});

/** One firmware of the catalogue, as its entry's attributes give it. */
struct FirmwareEntry
{
    /** "pid": the product it is for; 0 when the entry names none. */
    int productId = 0;

    /** "name" and "version" as the catalogue writes them: the version dialog shows them so. */
    juce::String name, version;

    /** "fw": the file's path under the server's base URL. */
    juce::String file;

    /** "sha256": the file's digest, empty when the catalogue gives none. */
    juce::String sha256;

    /** "size": the file's length in bytes; -1 when the catalogue gives none. */
    juce::int64 size = -1;

    /** The entry as the catalogue has it, with whatever else it carries (notes, changes), which Kelo
        does not read.
    */
    juce::ValueTree element;
};

/** What the catalogue offers one product: its entries in catalogue order, or why there are none. */
struct FirmwareList
{
    enum class Outcome
    {
        /** The catalogue was read and has at least one entry for the product. */
        entries,

        /** The catalogue was read, and not one of its entries is for the product. */
        noneForThisProduct,

        /** No catalogue could be read: no server to ask, no answer, or an answer that is none. */
        unreachable,

        /** A catalogue was read and not believed: its signature, its serial or its expiry. */
        refused
    };

    Outcome outcome = Outcome::unreachable;
    std::vector<FirmwareEntry> entries;

    /** Why there are no entries, as the user is told: empty when there are. */
    juce::String error;

    /** The key that signed the catalogue, as minisign prints its number; empty when unsigned. */
    juce::String signedBy;

    /** What the user is told besides: that the catalogue is not signed, the entries left out. */
    juce::StringArray notes;

    /** The signed catalogue's serial; -1 for an unsigned one. */
    juce::int64 serial = -1;

    /** "signed by key 0x…", or that the catalogue is not signed. */
    juce::String describeSignature() const;

    bool hasEntries() const { return outcome == Outcome::entries; }
};

/** What a signed catalogue is held to. */
struct SignedCatalogueRules
{
    /** The time its expiry is compared with. */
    juce::Time now;

    /** The highest serial taken from its server before; a lower one is refused. */
    juce::int64 lowestSerial = -1;
};

/** The product's entries of a catalogue's text, in catalogue order; unreachable with the text to
    show when the text is refused or is no catalogue. A signed catalogue (with its rules) is refused
    without its serial or expiry, expired or older than the rules allow, and leaves out with a note
    each entry that does not give its image's digest and size.
*/
FirmwareList readFirmwareList (const juce::String& catalogueText, int productId, std::optional<SignedCatalogueRules> signedRules = std::nullopt);

/** Compares two versions part by part, as numbers where both parts are ("1.10" is newer than
    "1.9"), naturally as text otherwise: below zero when a is older, zero for the same, above
    zero when a is newer.
*/
int compareVersions (const juce::String& a, const juce::String& b);

/** The file of a catalogue entry under the firmware server's base URL; an empty URL when no
    server may be used.
*/
juce::URL firmwareFileUrl (const FirmwareEntry& entry);

/** Asks the firmware server for its catalogue and its signature, checks the signature over the
    catalogue's bytes against the trusted keys (see trustedKeys, given the setting's keys) before
    anything is read, and keeps the product's entries: what the wizard's Select Version step and
    the command line's firmware verbs both offer. A signed catalogue taken is remembered for its
    server (see ServerMemory).
*/
FirmwareList fetchFirmwareList (int productId, ServerTiming timing = {}, const juce::String& settingKeys = {});

/** Downloads the URL into the file, keeping the message loop running in short slices while a
    thread of its own transfers. Fails when the download cannot start, stalls, breaks off, is not
    answered with a 2xx status, grows larger than any firmware image, or (when expectedSha256 is not
    empty, or expectedSize not -1) has another SHA-256 digest or length; the file is then deleted.
*/
juce::Result downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256, ServerTiming timing = {}, juce::int64 expectedSize = -1);

/** The texts of the download's failures. */
namespace downloadTexts
{
constexpr const char* failed = "Could not download firmware file";
constexpr const char* damaged = "The downloaded firmware file was damaged on the way: its SHA-256 digest does not match the catalogue's. Nothing was loaded.";
constexpr const char* wrongSize = "The downloaded firmware file is not the size the catalogue gives for it. Nothing was loaded.";
} // namespace downloadTexts

} // namespace firmware
