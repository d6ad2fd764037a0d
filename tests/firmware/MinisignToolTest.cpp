/*
 * Checks the minisign code in both directions against the minisign program itself. In the first
 * test the tool makes a key pair and signs a file, and the program's parser and verify must accept
 * the result and refuse it after a one-character change in any of four places. In the second,
 * TestKeyPair signs and the tool must accept. Both run once for the prehashed form and once for
 * the legacy one, since the two sign different bytes: a digest or the data itself.
 */
#include "TestSigner.h"
#include "TestSupport.h"
#include "firmware/Minisign.h"

#include <gtest/gtest.h>

namespace firmware
{
namespace
{
/** Runs Debian's minisign with the arguments and no input; its exit code, -1 when it cannot start. */
int minisignTool (const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    // The arguments stay a list, so a temp path with a space in it still reaches the tool as one
    // argument.
    juce::StringArray command { "minisign" };
    command.addArray (arguments);

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    // Reading comes before waiting: a child that fills the pipe would block on its next write and
    // never finish. This call returns once the output has ended.
    const auto text = process.readAllProcessOutput();

    if (output != nullptr)
        *output = text;

    process.waitForProcessToFinish (30000);
    return (int) process.getExitCode();
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (MinisignTool, WhatDebiansToolSignsVerifiesAndAFlippedByteAnywhereDoesNot)
{
    const testsupport::TempFolder temp;
    const auto pub = temp.folder.getChildFile ("test.pub"), sec = temp.folder.getChildFile ("test.key");
    const auto file = temp.folder.getChildFile ("firmware.xml");
    file.replaceWithText ("<firmwares serial=\"1\" expires=\"2030-01-01\"/>\n");

    ASSERT_EQ (minisignTool ({ "-G", "-W", "-p", pub.getFullPathName(), "-s", sec.getFullPathName() }), 0) << "the test needs Debian's minisign (the minisign package)";
    // A .pub file has a comment on its first line and the key on its second, hence index 1. If the
    // file were shorter, the index would give an empty string and the next check would fail.
    const auto key = minisign::parsePublicKey (juce::StringArray::fromLines (pub.loadFileAsString())[1]);
    ASSERT_TRUE (key.has_value()) << pub.loadFileAsString();

    // The key's number is the one minisign names the key by in its .pub file.
    EXPECT_TRUE (pub.loadFileAsString().startsWith ("untrusted comment: minisign public key " + minisign::describeKeyId (key->id) + "\n")) << pub.loadFileAsString();

    for (const bool legacy : { false, true })
    {
        SCOPED_TRACE (legacy ? "legacy" : "prehashed");
        const auto signatureFile = temp.folder.getChildFile (legacy ? "legacy.minisig" : "firmware.xml.minisig");
        // The helper gives the tool no input, so signing works only because the key was made with
        // -W, without a password to ask for.
        juce::StringArray sign { "-S", "-s", sec.getFullPathName(), "-m", file.getFullPathName(), "-x", signatureFile.getFullPathName(), "-t", "serial 1 for the test" };

        if (legacy)
            sign.add ("-l");

        ASSERT_EQ (minisignTool (sign), 0);

        // The bytes are read back from the disk, so what is verified is what the tool signed,
        // whatever line endings the text was written with.
        const auto data = bytesOf (file);
        const auto signatureBytes = bytesOf (signatureFile);

        auto check = [&] (const juce::MemoryBlock& d, const juce::MemoryBlock& s)
        {
            const auto signature = minisign::parseSignature (s.getData(), s.getSize());
            return signature.has_value() && minisign::verify (*signature, *key, d.getData(), d.getSize());
        };

        EXPECT_TRUE (check (data, signatureBytes));

        // A flipped bit in the file, in the signature's line, in the trusted comment, in its signature.
        const auto text = signatureBytes.toString();
        const auto lineStart = [&] (int line)
        {
            int at = 0;
            for (int i = 0; i < line; ++i)
                at = text.indexOf (at, "\n") + 1;
            return (size_t) at;
        };

        auto flipped = data;
        // Index 10 is the space after "<firmwares"; flipping its lowest bit makes it an
        // exclamation mark.
        flipped[10] = (char) (flipped[10] ^ 0x01);
        EXPECT_FALSE (check (flipped, signatureBytes)) << "file";

        // Character 20 of the signature's line encodes bytes 15 to 17, past the 2 of the algorithm
        // and the 8 of the key's number, so the signature itself changes. "trusted comment: " has
        // 17 characters, so 18 is the second letter of the comment.
        for (auto at : { lineStart (1) + 20, lineStart (2) + 18, lineStart (3) + 5 })
        {
            auto changed = signatureBytes;
            // A letter of base64 to another (the comment's to another letter): still a signature's form.
            changed[at] = (char) (changed[at] == 'A' ? 'B' : 'A');
            EXPECT_FALSE (check (data, changed)) << "at " << at << " of\n"
                                                 << text;
        }
    }
}

TEST (MinisignTool, WhatTheTestsSignDebiansToolVerifies)
{
    const testsupport::TempFolder temp;
    const testsigner::TestKeyPair keys;
    const auto file = temp.folder.getChildFile ("firmware.xml");
    const std::string data = "<firmwares serial=\"7\" expires=\"2030-01-01\"/>\n";
    file.replaceWithData (data.data(), data.size());

    for (const bool prehashed : { true, false })
    {
        const auto signature = keys.sign (data, "the tests' own", prehashed);
        // The tool is given no signature path below, so it looks for the file's name with .minisig
        // added. The second round overwrites the first one's signature.
        temp.folder.getChildFile ("firmware.xml.minisig").replaceWithData (signature.data(), signature.size());

        juce::String output;
        EXPECT_EQ (minisignTool ({ "-V", "-P", keys.publicKeyLine(), "-m", file.getFullPathName() }, &output), 0) << output;
        EXPECT_TRUE (output.contains ("Trusted comment: the tests' own")) << output;
    }
}
} // namespace firmware
