/*
 * Fetches catalogues and downloads images from loopback servers that answer well, badly, slowly or
 * not at all, and checks the result, the error text and often the exact requests made. A test
 * describes its server as a function from path to response. Catalogue tests then put the server's
 * address into the environment, where fetchFirmwareList finds it, while downloadFirmware is given
 * its URL directly. The rule behind the failure cases is that nothing partial remains: a failed
 * fetch has no entries and a failed download leaves no file.
 */
#include "firmware/FirmwareCatalogue.h"
#include "LoopbackServer.h"
#include "TestSupport.h"
#include "firmware/FirmwareServer.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace firmware
{
/** An outcome as a failed assertion shows it: by its name. */
inline void PrintTo (FirmwareList::Outcome outcome, std::ostream* out)
{
    *out << (outcome == FirmwareList::Outcome::entries ? "entries" : outcome == FirmwareList::Outcome::noneForThisProduct ? "noneForThisProduct"
                                                                                                                          : "unreachable");
}

namespace
{
// The two entries for 117 have another product between them, which shows that filtering keeps the
// order. The second also carries an attribute and a child element that have no field of their own,
// and the last entry has no pid, so it must match no product. There is no serial or expiry, which
// an unsigned catalogue may lack.
const std::string catalogueXml = R"(<?xml version="1.0"?>
<firmwares>
  <firmware pid="117" name="Vantel M" version="1.04" fw="m/vantel_m_v1.04.bin"/>
  <firmware pid="118" name="Vantel X" version="2.00" fw="x/vantel_x_v2.00.bin"/>
  <firmware pid="117" name="Vantel M" version="1.10" fw="m/vantel_m_v1.10.bin" sha256="0f1e" notes="carried along"><changes/></firmware>
  <firmware pid="156" name="Vantel M+" version="0.9" fw="vantel_m+_v0.9.bin"/>
  <firmware name="No product" version="1" fw="nothing.bin"/>
</firmwares>)";

/** Points the firmware server setting at a URL for one test. */
struct ScopedServerSetting
{
    explicit ScopedServerSetting (const juce::String& url)
        : setting ("KELO_FIRMWARE_SERVER", url)
    {
    }

    // The setting lasts as long as this member, so the struct must be held in a named variable; a
    // temporary would end before the fetch.
    testsupport::ScopedEnvironment setting;
};

juce::StringArray versionsOf (const FirmwareList& list)
{
    juce::StringArray versions;
    for (const auto& entry : list.entries)
        versions.add (entry.version);
    return versions;
}

std::string sha256Of (const std::string& data)
{
    return juce::SHA256 (data.data(), data.size()).toHexString().toStdString();
}
} // namespace

TEST (FirmwareCatalogue, EntriesForTheProductStayInCatalogueOrder)
{
    // Any path but the catalogue's gets a 404, the signature's included, so the catalogue counts
    // as unsigned and keeps entries without a digest or size.
    LoopbackServer server ([] (const juce::String& path)
                           { return path == "/firmware.xml" ? LoopbackServer::Response { 200, catalogueXml } : LoopbackServer::Response { 404 }; });
    const ScopedServerSetting setting (server.getBaseUrl());

    struct Case
    {
        int productId;
        const char* versions;
    };

    // The expected versions are joined by spaces in catalogue order, so a changed order fails as
    // much as a missing entry.
    for (auto c : { Case { 117, "1.04 1.10" }, Case { 118, "2.00" }, Case { 156, "0.9" } })
    {
        const auto list = fetchFirmwareList (c.productId);
        EXPECT_EQ (list.outcome, FirmwareList::Outcome::entries) << c.productId << ": " << list.error;
        EXPECT_EQ (list.error, "") << c.productId;
        EXPECT_EQ (versionsOf (list).joinIntoString (" "), c.versions) << c.productId;
    }

    // The probe, the read and the signature's: three requests for each query, nothing else.
    const juce::StringArray query { "/firmware.xml", "/firmware.xml", "/firmware.xml.minisig" };
    juce::StringArray three;
    for (int i = 0; i < 3; ++i)
        three.addArray (query);
    // Checked before the next fetch, which would add its own requests to the server's list.
    EXPECT_EQ (server.getRequests(), three);

    const auto list = fetchFirmwareList (117);
    EXPECT_TRUE (list.hasEntries());
    // Stops the test if an entry is missing, since entries[1] is read next.
    ASSERT_EQ (list.entries.size(), 2u);

    // Each attribute in its field; the entry's element keeps whatever else it carries.
    const auto& entry = list.entries[1];
    // Joining the fields with a bar shows at once which one is wrong. The short digest "0f1e"
    // comes through as written: reading the catalogue does not judge it.
    EXPECT_EQ (juce::StringArray (juce::String (entry.productId), entry.name, entry.version, entry.file, entry.sha256).joinIntoString ("|"), "117|Vantel M|1.10|m/vantel_m_v1.10.bin|0f1e");
    EXPECT_EQ (entry.element["notes"].toString(), "carried along");
    EXPECT_EQ (entry.element.getNumChildren(), 1);

    // No entry fits the Dorvo Pro XS, nor an id that no product has (the entry without "pid" included).
    struct None
    {
        int productId;
        const char* text;
    };

    // Both ids lead to a query and to the outcome that the product has no firmware, unlike 2000
    // and -1 in a later test, which fail before anything is sent.
    for (auto c : { None { 130, "The catalogue holds no firmware for Dorvo Pro XS." }, None { 1, "The catalogue holds no firmware for Unknown." } })
    {
        const auto none = fetchFirmwareList (c.productId);
        EXPECT_EQ (none.outcome, FirmwareList::Outcome::noneForThisProduct) << c.productId;
        EXPECT_EQ (none.error, c.text);
        EXPECT_TRUE (none.entries.empty()) << c.productId;
    }
}

// All failures share the outcome unreachable; the text tells a server that gives no usable answer
// from one whose answer can't be read as a catalogue.
TEST (FirmwareCatalogue, FailuresLeaveTheListEmpty)
{
    struct Case
    {
        const char* name;
        LoopbackServer::Response response;
        const char* text;

        // The probe, which reads no body, gets a plain answer; the catalogue's read gets this one.
        bool onlyTheRead = false;
    };

    // Well-formed XML, so only its depth of 100 elements can be the reason for refusing it.
    const auto deep = juce::String::repeatedString ("<a>", 100).toStdString() + juce::String::repeatedString ("</a>", 100).toStdString();
    // 1100 * 1024 is 1,126,400 bytes, a little above the 1,048,576 of 1 MiB. The XML is well
    // formed, so the size alone must get it refused.
    const auto large = "<firmwares>" + std::string (1100 * 1024, ' ') + "</firmwares>";
    // The entity e contains itself, so a parser that expanded it would never come to an end.
    const auto entity = R"(<!DOCTYPE f [ <!ENTITY e "x&e;"> ]><firmwares><firmware pid="117" name="&e;"/></firmwares>)";

    // The 404 carries a good catalogue, which shows that the status decides and not the body. The
    // last case announces the full length but sends only 100 characters, so it must be noticed as
    // cut short. Several others hold a proper entry for 117 beside the flaw, so a reader that
    // skipped the flaw would return an entry and fail the test.
    const Case cases[] = {
        { "a 404", { 404, catalogueXml }, "The firmware server is currently unavailable." },
        { "a server error", { 500 }, "The firmware server is currently unavailable." },
        { "a redirect loop", { 302, {}, "Location: /firmware.xml\r\n" }, "The firmware server is currently unavailable." },
        { "text that is no XML", { 200, "firmware: none" }, "Error connecting to server" },
        { "an empty body", { 200, "" }, "Error connecting to server" },
        { "a document type with entities", { 200, entity }, "Error connecting to server" },
        { "a catalogue over 1 MiB", { 200, large }, "Error connecting to server", true },
        { "a body of 64 MiB", { 200, std::string (64 * 1024 * 1024, 'x') }, "Error connecting to server", true },
        { "nesting 100 deep", { 200, deep }, "Error connecting to server" },
        { "a document type, well-formed otherwise", { 200, R"(<!DOCTYPE firmwares><firmwares><firmware pid="117" fw="m.bin"/></firmwares>)" }, "Error connecting to server" },
        { "a processing instruction before text", { 200, R"(<firmwares><firmware pid="117" fw="m.bin"/><?x?>text</firmwares>)" }, "Error connecting to server" },
        { "a body that ends inside a character reference", { 200, R"(<firmwares><firmware pid="117" fw="m.bin"/>&#x4)" }, "Error connecting to server" },
        { "an undeclared entity that starts with '<'", { 200, R"(<firmwares>&<firmwares>&#x09FFFF;<a>x;</firmwares>)" }, "Error connecting to server" },
        { "a character reference past Unicode", { 200, R"(<firmwares><firmware pid="117" name="&#x110000;"/></firmwares>)" }, "Error connecting to server" },
        { "a body of nothing but a byte order mark", { 200, "\xEF\xBB\xBF" }, "Error connecting to server" },
        { "a body that breaks off", { 200, catalogueXml.substr (0, 100), {}, (int) catalogueXml.size() }, "Error connecting to server", true },
    };

    // Each case has a server of its own, so its answers and its request count start afresh.
    for (auto& c : cases)
    {
        // Counts the catalogue's requests only, as a signature's path is answered before the count
        // is raised. With onlyTheRead the first request, the probe, gets "ok" and the second gets
        // the case's response; otherwise every catalogue request gets the case's response.
        int requests = 0;
        // No signature lies beside the catalogue: what fails is the catalogue's answer.
        LoopbackServer server ([&c, &requests] (const juce::String& path)
                               { return path.endsWith (".minisig") ? LoopbackServer::Response { 404 } : ++requests == 1 && c.onlyTheRead ? LoopbackServer::Response { 200, "ok" } : c.response; });
        const ScopedServerSetting setting (server.getBaseUrl());

        const auto list = fetchFirmwareList (117);
        EXPECT_EQ (list.error, c.text) << c.name;
        EXPECT_EQ (list.outcome, FirmwareList::Outcome::unreachable) << c.name;
        EXPECT_TRUE (list.entries.empty()) << c.name;
    }
}

// The catalogue is reached through a 301, and both the probe and the read have to follow it.
TEST (FirmwareCatalogue, ARedirectIsFollowed)
{
    LoopbackServer server ([] (const juce::String& path)
                           {
                               if (path == "/firmware.xml")
                                   return LoopbackServer::Response { 301, {}, "Location: /moved/firmware.xml\r\n" };
                               // Must come before the last return, which answers any other path
                               // with the catalogue: the XML would otherwise be handed out as the
                               // signature.
                               if (path.endsWith (".minisig"))
                                   return LoopbackServer::Response { 404 };
                               return LoopbackServer::Response { 200, catalogueXml }; });
    const ScopedServerSetting setting (server.getBaseUrl());

    const auto list = fetchFirmwareList (117);
    EXPECT_TRUE (list.hasEntries());
    EXPECT_EQ (list.entries.size(), 2u);
}

// The image's digest is checked on what the redirect leads to, not on the body of the 302.
TEST (FirmwareDownload, ARedirectIsFollowed)
{
    const std::string image (1500, '\x5a');
    LoopbackServer server ([&image] (const juce::String& path)
                           {
                               if (path == "/m/vantel_m.bin")
                                   return LoopbackServer::Response { 302, {}, "Location: /moved/vantel_m.bin\r\n" };
                               return LoopbackServer::Response { 200, image }; });

    const testsupport::TempFolder temp;
    const auto target = temp.folder.getChildFile ("download");
    const auto result = downloadFirmware (juce::URL (server.getBaseUrl() + "m/vantel_m.bin"), target, sha256Of (image));
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();

    juce::MemoryBlock received;
    target.loadFileAsData (received);
    // Built with an explicit size, so the comparison covers the whole file and not just the part
    // before a zero byte.
    EXPECT_EQ (std::string ((const char*) received.getData(), received.getSize()), image);
    // The two requests are the address given and the one it points to; a download sends no probe
    // first.
    EXPECT_EQ (server.getRequests(), juce::StringArray ("/m/vantel_m.bin", "/moved/vantel_m.bin"));
}

TEST (FirmwareCatalogue, NoQueryForAnUnknownProductOrAnUnusableServer)
{
    // Would answer any request with a good catalogue, so a failure below can't be blamed on the
    // server.
    LoopbackServer server ([] (const juce::String&)
                           { return LoopbackServer::Response { 200, catalogueXml }; });

    struct Case
    {
        juce::String server;
        int productId;
        const char* text;
    };

    // Plain http is for a server on this machine only.
    const Case cases[] = {
        { server.getBaseUrl(), 2000, "Cannot fetch firmware details for Unknown product" },
        { server.getBaseUrl(), -1, "Cannot fetch firmware details for Unknown product" },
        { "http://firmware.example.org/", 117, "The firmware server's address is not an https address." },
        { "http://127.0.0.1:" + juce::String (LoopbackServer::unusedPort()) + "/", 117, "The firmware server is currently unavailable." },
    };

    for (auto& c : cases)
    {
        // Made anew for each case, so one case's address does not reach into the next.
        const ScopedServerSetting setting (c.server);
        const auto list = fetchFirmwareList (c.productId);
        EXPECT_EQ (list.error, c.text) << c.server << " " << c.productId;
        EXPECT_EQ (list.outcome, FirmwareList::Outcome::unreachable) << c.text;
        EXPECT_TRUE (list.entries.empty()) << c.text;
    }

    // Covers the cases that name this server: a bad id is turned down before even the probe goes
    // out.
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST (FirmwareCatalogue, AServerThatSaysNothingIsGivenUpAfterTheProbesTimeOut)
{
    // The answer is a good one but is held back for 8000 ms, which must stay longer than the
    // probe's time-out or the fetch would succeed.
    LoopbackServer server ([] (const juce::String&)
                           { return LoopbackServer::Response { 200, catalogueXml, {}, -1, 8000 }; });
    const ScopedServerSetting setting (server.getBaseUrl());

    EXPECT_EQ (fetchFirmwareList (117).error, "The firmware server is currently unavailable.");
    // The single request is the probe; after it has failed, neither the catalogue nor its
    // signature is asked for.
    EXPECT_EQ (server.getRequests().size(), 1);
}

TEST (FirmwareCatalogue, TransfersThatStallMidwayAreGivenUp)
{
    // The first part of the answer arrives, then nothing for longer than the transfer's time-out,
    // shortened here to a tenth of the program's.
    ServerTiming timing;
    // Both calls below must be given this timing, or they would wait for the full time-out.
    timing.transferTimeoutMs /= 10;
    // Derived from the shortened value, so the stall stays three times the time-out even if the
    // default changes. It is then three tenths of the default, so the shortened value is what has
    // to end the wait.
    const int stallMs = 3 * timing.transferTimeoutMs;
    int requests = 0;
    LoopbackServer server ([&] (const juce::String& path)
                           {
                               // The path is tested first, so only catalogue requests are counted.
                               // The first is the probe and must succeed, or the fetch would fail
                               // before it reaches the stalling transfer.
                               if (path == "/firmware.xml" && ++requests == 1)
                                   return LoopbackServer::Response { 200, "ok" };
                               const std::string body = path == "/firmware.xml" ? catalogueXml : std::string (1500, 'x');
                               // Announces the whole length, sends the first 100 bytes and then
                               // pauses, so the client knows that more is due.
                               return LoopbackServer::Response { 200, body.substr (0, 100), {}, (int) body.size(), 0, stallMs }; });
    const ScopedServerSetting setting (server.getBaseUrl());

    const auto list = fetchFirmwareList (117, timing);
    EXPECT_EQ (list.error, "Error connecting to server");
    EXPECT_TRUE (list.entries.empty());

    const testsupport::TempFolder temp;
    const auto target = temp.folder.getChildFile ("download");
    // No digest is given, so it is the stall and not a mismatch that makes the download fail.
    EXPECT_EQ (downloadFirmware (juce::URL (server.getBaseUrl() + "m/vantel_m.bin"), target, {}, timing).getErrorMessage(), downloadTexts::failed);
    EXPECT_FALSE (target.exists()) << "nothing of the stalled file is kept";
}

// A download either leaves exactly the served bytes in the target or leaves no file there.
TEST (FirmwareDownload, TheFileArrivesWholeOrNotAtAll)
{
    const std::string image (1500, '\x5a');
    // The length is needed because the bytes begin with a zero: without it the string would be
    // empty.
    const std::string imageWithZeros ("\x00\x01\x00\xff", 4);

    struct Case
    {
        const char* name;
        LoopbackServer::Response response;
        std::string digest;
        const char* text; // nullptr: the download succeeds
    };

    // A digest is optional, but once given it must match in full, in either case of letters. The
    // digests of 63 and 65 characters catch a comparison that stops at the shorter of the two, and
    // "abc" must not pass as if no digest were given. The broken-off body sends 700 of the 1500
    // bytes it announces.
    const Case cases[] = {
        { "no digest", { 200, image }, {}, nullptr },
        { "a matching digest", { 200, image }, sha256Of (image), nullptr },
        { "a matching digest in capitals", { 200, image }, juce::String (sha256Of (image)).toUpperCase().toStdString(), nullptr },
        { "binary bytes", { 200, imageWithZeros }, sha256Of (imageWithZeros), nullptr },
        { "another digest", { 200, image }, sha256Of (image + "x"), downloadTexts::damaged },
        { "a digest that is no digest", { 200, image }, "abc", downloadTexts::damaged },
        { "the digest but its last character", { 200, image }, sha256Of (image).substr (0, 63), downloadTexts::damaged },
        { "the digest and one character more", { 200, image }, sha256Of (image) + "0", downloadTexts::damaged },
        { "a 404", { 404, image }, {}, downloadTexts::failed },
        { "a body that breaks off midway", { 200, image.substr (0, 700), {}, (int) image.size() }, {}, downloadTexts::failed },
        { "more than any image", { 200, std::string (70000, 'x') }, {}, downloadTexts::failed },
    };

    const testsupport::TempFolder temp;
    // All cases share this target, so the first failing case finds the file of the successful one
    // before it and must leave nothing of that either.
    const auto target = temp.folder.getChildFile ("download");

    for (auto& c : cases)
    {
        // A server for each case keeps its list of requests to that case's own.
        LoopbackServer server ([&c] (const juce::String&)
                               { return c.response; });

        const auto result = downloadFirmware (juce::URL (server.getBaseUrl() + "m/vantel_m.bin"), target, c.digest);

        if (c.text == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();
            juce::MemoryBlock received;
            target.loadFileAsData (received);
            // Compares by size as well as content, which matters for the image that contains zero
            // bytes.
            EXPECT_EQ (std::string ((const char*) received.getData(), received.getSize()), c.response.body) << c.name;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), c.text) << c.name;
            EXPECT_FALSE (target.exists()) << c.name << ": nothing of a failed download is kept";
        }

        // Exactly one request, whether the download worked or not: no probe comes before it and a
        // failure is not tried again.
        EXPECT_EQ (server.getRequests(), juce::StringArray ("/m/vantel_m.bin")) << c.name;
    }

    // Nothing listens on this port, so a refused connection gives the same text as a transfer that
    // fails.
    EXPECT_EQ (downloadFirmware (juce::URL ("http://127.0.0.1:" + juce::String (LoopbackServer::unusedPort()) + "/x.bin"), target, {}).getErrorMessage(), downloadTexts::failed);
}

} // namespace firmware
