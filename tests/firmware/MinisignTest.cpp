/*
 * Checks minisign parsing and verification against signatures made on the spot by freshly
 * constructed test key pairs, so no key or signature file is needed. The verification tests go
 * through verifies(), which parses both texts before it checks the data, and withLineChanged()
 * damages one character of an otherwise good signature. The remaining tests cover refused forms,
 * lists of keys and the printed key number.
 */
#include "firmware/Minisign.h"
#include "TestSigner.h"

#include <gtest/gtest.h>

namespace firmware
{
namespace
{
const std::string catalogue = "<firmwares serial=\"3\" expires=\"2030-01-01\"/>\n";

// False covers an unreadable signature, an unreadable key and a failed check alike. A test that
// must tell a refused form from a failed check calls the parser itself.
bool verifies (const std::string& signatureText, const testsigner::TestKeyPair& keys, const std::string& data)
{
    const auto signature = minisign::parseSignature (signatureText.data(), signatureText.size());
    const auto key = minisign::parsePublicKey (keys.publicKeyLine());
    return signature.has_value() && key.has_value() && minisign::verify (*signature, *key, data.data(), data.size());
}

/** The signature's text with one character of the line changed to another of base64's. */
std::string withLineChanged (std::string text, int line, size_t at)
{
    size_t start = 0;
    for (int i = 0; i < line; ++i)
        start = text.find ('\n', start) + 1;

    auto& c = text[start + at];
    // The replacement differs from what was there and is still a base64 character, so a signature
    // line keeps its length and alphabet, and only its decoded bytes change.
    c = c == 'A' ? 'B' : 'A';
    return text;
}
} // namespace

TEST (Minisign, ASignatureHoldsForExactlyTheBytesAndTheCommentItWasMadeFor)
{
    const testsigner::TestKeyPair keys, otherKeys;

    // Prehashed signatures ("ED") sign the BLAKE2b hash of the file, the older "Ed" ones the file
    // itself. Both must pass the same checks.
    for (const bool prehashed : { true, false })
    {
        const auto signature = keys.sign (catalogue, "timestamp:1781000000\tfile:firmware.xml", prehashed);
        SCOPED_TRACE (prehashed ? "ED" : "Ed");

        EXPECT_TRUE (verifies (signature, keys, catalogue));

        auto changed = catalogue;
        // Index 20 is the quote after the serial's 3; flipping its lowest bit makes it '#', and
        // the length stays the same.
        changed[20] ^= 1;
        EXPECT_FALSE (verifies (signature, keys, changed)) << "a flipped bit in the file";
        EXPECT_FALSE (verifies (signature, keys, catalogue + " ")) << "a byte more";
        EXPECT_FALSE (verifies (signature, keys, catalogue.substr (1))) << "a byte less";

        // Line 1 is the signature, line 2 the trusted comment, line 3 the comment's signature.
        EXPECT_FALSE (verifies (withLineChanged (signature, 1, 30), keys, catalogue)) << "a changed signature";
        // "trusted comment: " takes 17 characters, so position 20 lies in the comment's own text.
        // The prefix stays readable, and it is the comment's signature that no longer fits.
        EXPECT_FALSE (verifies (withLineChanged (signature, 2, 20), keys, catalogue)) << "a changed trusted comment";
        EXPECT_FALSE (verifies (withLineChanged (signature, 3, 10), keys, catalogue)) << "a changed comment signature";
        EXPECT_FALSE (verifies (signature, otherKeys, catalogue)) << "another key";
    }

    // The key's number as minisign prints it.
    const auto signature = keys.sign (catalogue);
    const auto parsed = minisign::parseSignature (signature.data(), signature.size());
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (minisign::describeKeyId (parsed->keyId), keys.keyIdText());
    EXPECT_EQ (parsed->trustedComment, "timestamp:1781000000\tfile:firmware.xml");
}

TEST (Minisign, KeysAndSignaturesOfAnyOtherFormAreNone)
{
    const testsigner::TestKeyPair keys;
    const auto line = keys.publicKeyLine();
    const auto good = keys.sign (catalogue);
    const auto goodLines = juce::StringArray::fromLines (good);

    EXPECT_TRUE (minisign::parsePublicKey (line).has_value());
    EXPECT_TRUE (minisign::parsePublicKey ("  " + line + "\r\n").has_value()) << "spaces around it";

    // Four base64 characters are three bytes, so the shortened and lengthened keys still decode
    // but hold 39 and 45 bytes instead of 42. "RU" turns the leading "Ed" into "ED", which marks a
    // prehashed signature and not a key.
    const juce::String notKeys[] = { {}, line.dropLastCharacters (4), line + "AAAA", line.substring (0, 10) + "@" + line.substring (11), "untrusted comment: minisign public key", "RU" + line.substring (2) }; // not "Ed"

    for (const auto& key : notKeys)
        EXPECT_FALSE (minisign::parsePublicKey (key).has_value()) << key;

    const auto withLine = [&] (int index, const juce::String& text)
    {
        // Works on a copy, so each case differs from the good signature in one line only.
        auto lines = goodLines;
        lines.set (index, text);
        return lines.joinIntoString ("\n").toStdString();
    };

    const std::string signatures[] = {
        "",
        goodLines[0].toStdString(),
        withLine (0, "comment: no"),
        withLine (2, "trusted: no"),
        withLine (1, goodLines[1].dropLastCharacters (4)),
        withLine (1, "RXo" + goodLines[1].substring (3)), // "Ez": no algorithm minisign knows
        withLine (3, goodLines[3] + "AAAA"),
        good + "fifth line\n",
        std::string (minisign::maxSignatureBytes + 1, 'A'),
    };

    for (const auto& text : signatures)
        EXPECT_FALSE (minisign::parseSignature (text.data(), text.size()).has_value()) << text;

    // minisign writes "\n"; a file that went through Windows has "\r\n".
    const auto crlf = juce::String (good).replace ("\n", "\r\n").toStdString();
    EXPECT_TRUE (verifies (crlf, keys, catalogue));
}

TEST (Minisign, AListOfKeysTakesEachAndNamesWhatIsNone)
{
    const testsigner::TestKeyPair a, b;
    // The spaces around an entry are dropped, and the empty entry between the two commas counts
    // neither as a key nor as unreadable.
    const auto list = minisign::parsePublicKeys (" " + a.publicKeyLine() + ", not a key ,," + b.publicKeyLine());

    ASSERT_EQ (list.keys.size(), 2u);
    EXPECT_EQ (minisign::describeKeyId (list.keys[0].id), a.keyIdText());
    EXPECT_EQ (minisign::describeKeyId (list.keys[1].id), b.keyIdText());
    EXPECT_EQ (list.unreadable, juce::StringArray ("not a key"));
}

TEST (Minisign, AKeysNumberIsPrintedAsMinisignPrintsIt)
{
    // The bytes are little-endian; minisign prints the number without leading zeros.
    const struct
    {
        // In the first case the last byte, 0x3b, leads the text. With 0x0b in its place only that
        // byte's zero goes, which leaves 15 digits instead of 16.
        minisign::KeyId id;
        const char* text;
    } cases[] = {
        { { 0x12, 0x11, 0xcc, 0x78, 0xbd, 0x56, 0xb2, 0x3b }, "3BB256BD78CC1112" },
        { { 0x12, 0x11, 0xcc, 0x78, 0xbd, 0x56, 0xb2, 0x0b }, "BB256BD78CC1112" },
        { { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, "1" },
        { { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }, "FFFFFFFFFFFFFFFF" },
        { {}, "0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (minisign::describeKeyId (c.id), c.text);
}
} // namespace firmware
