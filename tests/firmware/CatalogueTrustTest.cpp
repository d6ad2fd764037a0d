/*
 * Fetches firmware catalogues from a loopback server and checks when a catalogue is taken, when it
 * is refused and with which text. The fixture points the environment at that server and at the
 * maker's key, so a test swaps the served files, calls fetch and inspects the returned list. What
 * was learned about the server outlasts a single fetch, so the order of fetches within a test
 * matters: a higher serial taken first makes a lower one fail later. Further tests check a
 * signature beside a local file, the size and digest of a download, and the comparison of version
 * numbers.
 */
#include "firmware/CatalogueTrust.h"
#include "LoopbackServer.h"
#include "TestSigner.h"
#include "TestSupport.h"
#include "firmware/FirmwareCatalogue.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <map>

namespace firmware
{
namespace
{
// The length must stay equal to the size="3000" written in catalogueXml and to the sizes the tests
// expect; the digest follows by itself, as it is computed from these bytes.
const std::string image (3000, 'x');

std::string sha256Of (const std::string& data)
{
    return juce::SHA256 (data.data(), data.size()).toHexString().toStdString();
}

/** A catalogue of that serial and expiry, with a 1.10 that gives its digest and size and a 1.04 that does not. */
std::string catalogueXml (int serial, const char* expires = "2030-01-01")
{
    return "<firmwares serial=\"" + std::to_string (serial) + "\" expires=\"" + expires + "\">\n"
           + "  <firmware pid=\"117\" name=\"Vantel M\" version=\"1.04\" fw=\"m/1.04.bin\"/>\n"
           + "  <firmware pid=\"117\" name=\"Vantel M\" version=\"1.10\" fw=\"m/1.10.bin\" sha256=\"" + sha256Of (image) + "\" size=\"3000\"/>\n"
           + "</firmwares>\n";
}

/** A firmware server on loopback whose files the test changes as it goes, the maker's key trusted
    through KELO_FIRMWARE_KEY, and the memory of servers in the test's own settings folder.
*/
class CatalogueTrust : public testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so the lock and the files exist
    // before the server can ask for them, and the server runs before its address goes into the
    // environment.
    CatalogueTrust()
        : settings (temp.folder.getChildFile ("settings"))
        , server ([this] (const juce::String& path)
                  {
                      // Taken for each request, and by serve while it swaps the files, so that an
                      // answer never comes from a half-filled map.
                      const juce::ScopedLock sl (lock);
                      const auto found = files.find (path.toStdString());
                      return found != files.end() ? LoopbackServer::Response { 200, found->second } : LoopbackServer::Response { 404 }; })
        , serverSetting ("KELO_FIRMWARE_SERVER", server.getBaseUrl())
        , keySetting ("KELO_FIRMWARE_KEY", maker.publicKeyLine())
    {
    }

    // Replaces all that the server offers. An empty signature means that none is served, so a
    // request for it gets a 404.
    void serve (const std::string& catalogue, const std::string& signature)
    {
        const juce::ScopedLock sl (lock);
        // Without this the signature of an earlier call would still be served beside an unsigned
        // catalogue.
        files.clear();
        files["/firmware.xml"] = catalogue;
        files["/m/1.10.bin"] = image;

        if (! signature.empty())
            files["/firmware.xml.minisig"] = signature;
    }

    /** The catalogue signed by the maker. */
    void serveSigned (const std::string& catalogue) { serve (catalogue, maker.sign (catalogue)); }

    // The default clock stands at 1 January 2029, as JUCE counts months from 0. That is a year
    // before the expiry in catalogueXml, so the outcome doesn't depend on the day the test runs.
    FirmwareList fetch (juce::Time now = juce::Time (2029, 0, 1, 0, 0), const juce::String& settingKeys = {})
    {
        ServerTiming timing;
        // Only the clock is replaced; the time-outs keep their defaults.
        timing.now = [now]
        { return now; };
        return fetchFirmwareList (117, timing, settingKeys);
    }

    testsupport::TempFolder temp;
    testsupport::ScopedSettingsFolder settings;
    testsigner::TestKeyPair maker;
    juce::CriticalSection lock;
    std::map<std::string, std::string> files;
    LoopbackServer server;
    // Declared after the server, so these are destroyed before it.
    testsupport::ScopedEnvironment serverSetting, keySetting;
};

juce::StringArray versionsOf (const FirmwareList& list)
{
    juce::StringArray versions;
    for (const auto& entry : list.entries)
        versions.add (entry.version);
    return versions;
}
} // namespace

TEST_F (CatalogueTrust, ASignedCatalogueKeepsTheEntriesItVouchesForAndSaysWhoSignedIt)
{
    // Both kinds of minisign signature must be taken. The serials rise from 4 to 5 because a
    // serial lower than the remembered one would be refused.
    for (const bool prehashed : { true, false })
    {
        const auto catalogue = catalogueXml (prehashed ? 4 : 5);
        serve (catalogue, maker.sign (catalogue, "timestamp:1781000000", prehashed));

        const auto list = fetch();
        // Stops the test on failure, since entries[0] is read below.
        ASSERT_EQ (list.outcome, FirmwareList::Outcome::entries) << list.error;
        EXPECT_EQ (list.signedBy, maker.keyIdText());
        EXPECT_EQ (list.describeSignature(), "signed by key 0x" + maker.keyIdText());
        EXPECT_EQ (versionsOf (list), juce::StringArray ("1.10"));
        EXPECT_EQ (list.entries[0].size, 3000);
        EXPECT_EQ (list.notes, juce::StringArray ("Version 1.04 was left out: the signed catalogue does not give its image's SHA-256 digest and size."));
    }

    EXPECT_TRUE (server.getRequests().contains ("/firmware.xml.minisig"));

    // Remembered for the server: its highest serial, and that it signs.
    const auto record = ServerMemory().get (server.getBaseUrl());
    EXPECT_EQ (record.serial, 5);
    EXPECT_TRUE (record.signedBefore);
}

// Each case meets a server whose signed serial 6 was already taken, and must end with no entries
// and the memory unchanged.
TEST_F (CatalogueTrust, EachReasonNotToBelieveACatalogueRefusesItWithItsOwnText)
{
    // This key is never named in KELO_FIRMWARE_KEY, so its signature is well formed but counts for
    // nothing.
    const testsigner::TestKeyPair stranger;
    // Serial 7 is above the remembered 6, so cases built on it can't fail for their serial.
    const auto later = catalogueXml (7);

    struct Case
    {
        const char* what;
        std::string catalogue, signature;
        juce::String error;
        juce::Time now = juce::Time (2029, 0, 1, 0, 0);
    };

    auto changed = later;
    // Hits the first "1.10", which is the version attribute, and keeps the length. The signature
    // used with it is still that of the unchanged text.
    changed.replace (changed.find ("1.10"), 4, "1.11");

    // The last three cases carry valid signatures of the maker, so it is their content that gets
    // them refused.
    const Case cases[] = {
        { "changed after signing", changed, maker.sign (later), "The firmware catalogue does not match its signature: it was changed after it was signed. Nothing was taken from it." },
        { "another key", later, stranger.sign (later), "The firmware catalogue is signed by key 0x" + stranger.keyIdText() + ", which Kelo does not trust. Nothing was taken from it." },
        { "no signature's form", later, "untrusted comment: x\nnot base64\n", "The firmware catalogue's signature is not a minisign signature. Nothing was taken from it." },
        { "an older serial", catalogueXml (5), maker.sign (catalogueXml (5)), "The firmware catalogue's serial 5 is lower than 6, which Kelo has taken from this server before: it is an older catalogue served again. Nothing was taken from it." },
        { "unsigned after signed", later, "", trustTexts::unsignedAfterSigned },
        { "expired", later, maker.sign (later), "The firmware catalogue expired on 2030-01-01: the server no longer renews it. Nothing was taken from it.", juce::Time (2030, 0, 2, 0, 0, 0, 0, false) },
        { "no serial", "<firmwares expires=\"2030-01-01\"/>", maker.sign ("<firmwares expires=\"2030-01-01\"/>"), trustTexts::noSerialOrExpiry },
        { "an expiry that is no day", "<firmwares serial=\"9\" expires=\"soon\"/>", maker.sign ("<firmwares serial=\"9\" expires=\"soon\"/>"), trustTexts::noSerialOrExpiry },
    };

    // The server signed serial 6 before.
    serveSigned (catalogueXml (6));
    // The cases of an older serial and of a missing signature rest on this fetch: without the
    // remembered 6, serial 5 would not be too low.
    ASSERT_TRUE (fetch().hasEntries());

    for (const auto& c : cases)
    {
        serve (c.catalogue, c.signature);
        const auto list = fetch (c.now);

        EXPECT_EQ (list.outcome, FirmwareList::Outcome::refused) << c.what;
        EXPECT_EQ (list.error, c.error) << c.what;
        EXPECT_TRUE (list.entries.empty()) << c.what;
    }

    // Nothing refused moved the memory: serial 6 still stands, and 6 again is taken.
    EXPECT_EQ (ServerMemory().get (server.getBaseUrl()).serial, 6);
    // Only a lower serial counts as old, so the same catalogue can be fetched again and again.
    serveSigned (catalogueXml (6));
    EXPECT_TRUE (fetch().hasEntries());
}

// The two clocks are one millisecond apart, on either side of midnight after the expiry day. The
// serial is the same both times, so only the date can decide.
TEST_F (CatalogueTrust, ACatalogueIsTakenUpToTheEndOfItsExpiryDayInUtc)
{
    serveSigned (catalogueXml (1, "2030-01-01"));

    // The final false makes the time UTC; in local time the boundary would move with the machine's
    // time zone.
    EXPECT_TRUE (fetch (juce::Time (2030, 0, 1, 23, 59, 59, 999, false)).hasEntries());
    EXPECT_EQ (fetch (juce::Time (2030, 0, 2, 0, 0, 0, 0, false)).outcome, FirmwareList::Outcome::refused);
}

// Each test gets a new fixture with its own settings folder, so nothing here says that this server
// ever signed.
TEST_F (CatalogueTrust, AnUnsignedCatalogueFromANewServerWorksAndSaysSo)
{
    serve (catalogueXml (1), "");

    const auto list = fetch();
    ASSERT_EQ (list.outcome, FirmwareList::Outcome::entries) << list.error;
    EXPECT_EQ (versionsOf (list), juce::StringArray ({ "1.04", "1.10" })) << "unsigned, nothing is promised and nothing left out";
    EXPECT_EQ (list.signedBy, "");
    EXPECT_EQ (list.notes, juce::StringArray ("The firmware catalogue is not signed: Kelo cannot tell whether its images come from the maker."));
    // Had this become true, the next unsigned catalogue would be refused as one that follows a
    // signed one.
    EXPECT_FALSE (ServerMemory().get (server.getBaseUrl()).signedBefore);
}

TEST_F (CatalogueTrust, TrustedKeysComeFromTheSettingAndTheEnvironmentAndNowhereElse)
{
    const testsigner::TestKeyPair user;
    const auto catalogue = catalogueXml (1);
    // These files stay the same for the whole test; only the set of accepted keys changes between
    // fetches.
    serve (catalogue, user.sign (catalogue));

    EXPECT_EQ (fetch().outcome, FirmwareList::Outcome::refused) << "the environment names the maker's key only";
    // The empty braces give a default juce::Time, which is 1970 and so before the expiry, not the
    // default argument of fetch. Keys are separated by commas, and the part that is no key does
    // not spoil the one after it.
    EXPECT_EQ (fetch ({}, "not a key, " + user.publicKeyLine()).signedBy, user.keyIdText()) << "the setting's";

    keySetting.set (maker.publicKeyLine() + "," + user.publicKeyLine());
    EXPECT_EQ (fetch().signedBy, user.keyIdText()) << "the environment's second";

    // A mistyped key is named where it would have counted.
    keySetting.set ("RWQmistyped");
    EXPECT_TRUE (fetch().error.endsWith ("(Not a minisign public key, so not trusted: RWQmistyped)")) << fetch().error;
}

TEST_F (CatalogueTrust, AFileFromTheDiskIsCheckedAgainstItsSignatureWhenOneLiesBesideIt)
{
    const auto file = temp.folder.getChildFile ("vantel_m_v1.bin");
    file.replaceWithData (image.data(), image.size());
    // With an empty setting the keys come from KELO_FIRMWARE_KEY, which holds the maker's.
    const auto keys = trustedKeys ({});

    EXPECT_EQ (checkFileSignature (file, keys).state, SignatureVerdict::State::none);
    EXPECT_EQ (checkFileSignature (file, keys).describe(), "not signed");

    // The signature is found by its name: the whole file name, extension included, with ".minisig"
    // added.
    const auto signatureFile = temp.folder.getChildFile ("vantel_m_v1.bin.minisig");
    const auto signature = maker.sign (image, "file:vantel_m_v1.bin");
    signatureFile.replaceWithData (signature.data(), signature.size());
    EXPECT_EQ (checkFileSignature (file, keys).state, SignatureVerdict::State::trusted);
    EXPECT_EQ (checkFileSignature (file, keys).describe(), "signed by key 0x" + maker.keyIdText());

    // One byte added after signing is enough to turn the verdict, as the signature file stays as
    // it was.
    file.appendText ("!");
    EXPECT_EQ (checkFileSignature (file, keys).state, SignatureVerdict::State::refused);
    EXPECT_EQ (checkFileSignature (file, keys).error, "The firmware file \"vantel_m_v1.bin\" does not match its signature: it was changed after it was signed. Nothing was taken from it.");
}

// The catalogue itself isn't read here; serving it also puts the image at the path that is
// downloaded.
TEST_F (CatalogueTrust, ADownloadOfAnotherSizeOrDigestThanTheSignedOneIsRefusedAndDeleted)
{
    serveSigned (catalogueXml (1));
    const auto target = temp.folder.getChildFile ("download.bin");
    const juce::URL url (server.getBaseUrl() + "m/1.10.bin");

    EXPECT_TRUE (downloadFirmware (url, target, sha256Of (image), {}, 3000).wasOk());
    // The digest is right and the size is off by one, so the size alone must lead to the refusal.
    EXPECT_EQ (downloadFirmware (url, target, sha256Of (image), {}, 2999).getErrorMessage(), downloadTexts::wrongSize);
    // The download before had succeeded into the same target, so this also shows that the earlier
    // file doesn't survive a refused one.
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (downloadFirmware (url, target, sha256Of (image + "y"), {}, 3000).getErrorMessage(), downloadTexts::damaged);
    EXPECT_FALSE (target.exists());
}

// Compared as text, "1.10" would come before "1.9"; as numbers, 10 is above 9. A missing part
// counts as zero, so "1.1" equals "1.1.0", and letters after a number still decide between "1.2b"
// and "1.2a".
TEST (FirmwareVersions, CompareAsNumbersPartByPart)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };

    for (auto c : { Case { "1.10", "1.9", 1 }, Case { "1.0", "1.10", -1 }, Case { "1.1", "1.1.0", 0 }, Case { " 2.00", "2.0", 0 }, Case { "1.2b", "1.2a", 1 }, Case { "10", "9.9", 1 } })
    {
        const int got = compareVersions (c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign is compared: a result of 5 gives
        // 1 - 0 = 1.
        EXPECT_EQ ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}
} // namespace firmware
