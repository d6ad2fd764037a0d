// The server and the client that trusts its certificate are the host's openssl and python3, started
// with this system's paths.
#include "TestSupport.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/FirmwareServer.h"

#include <gtest/gtest.h>

namespace firmware
{

TEST (FirmwareCatalogue, AServerWhoseCertificateIsNotTrustedIsRefused)
{
    // A server on this machine with a certificate of its own making: the connection must fail,
    // while a client that trusts that very certificate reads the catalogue.
    const testsupport::TempFolder temp;
    const auto cert = temp.folder.getChildFile ("cert.pem"), key = temp.folder.getChildFile ("key.pem");
    const auto served = temp.folder.getChildFile ("served");
    served.createDirectory();
    served.getChildFile ("firmware.xml").replaceWithText (R"(<firmwares><firmware pid="117" name="Vantel M" version="1.10" fw="m/vantel_m_v1.10.bin"/></firmwares>)");

    juce::ChildProcess openssl;
    ASSERT_TRUE (openssl.start (juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key.getFullPathName(), "-out", cert.getFullPathName() }));
    openssl.readAllProcessOutput();
    ASSERT_TRUE (cert.existsAsFile());

    juce::ChildProcess server;
    // The build puts the server's script beside the test program.
    const auto script = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tls_server.py");
    ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();
    ASSERT_TRUE (server.start (juce::StringArray { "python3", script.getFullPathName(), cert.getFullPathName(), key.getFullPathName(), served.getFullPathName() }, juce::ChildProcess::wantStdOut));

    juce::String port;
    char c = 0;
    while (server.readProcessOutput (&c, 1) == 1 && c != '\n')
        port += c;
    ASSERT_GT (port.getIntValue(), 0);
    const auto base = "https://127.0.0.1:" + port.trim() + "/";

    juce::ChildProcess trusting;
    ASSERT_TRUE (trusting.start (juce::StringArray { "python3", "-c", "import ssl, sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], context=ssl.create_default_context(cafile=sys.argv[2])).status)", base + "firmware.xml", cert.getFullPathName() }));
    EXPECT_EQ (trusting.readAllProcessOutput().trim(), "200") << "the server itself works";

    const testsupport::ScopedEnvironment setting ("KELO_FIRMWARE_SERVER", base);
    EXPECT_EQ (fetchFirmwareList (117).error, "The firmware server is currently unavailable.");
    EXPECT_EQ (downloadFirmware (juce::URL (base + "firmware.xml"), temp.folder.getChildFile ("x"), {}).getErrorMessage(), downloadTexts::failed);

    server.kill();
}

} // namespace firmware
