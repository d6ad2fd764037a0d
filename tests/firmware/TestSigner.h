#pragma once

#include <juce_core/juce_core.h>
#include <sodium.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace firmware::testsigner
{
/** A minisign key pair made for one test, in memory only: never a real key. Signs as
    "minisign -S" does, so that tests can sign what a maker would, on every system the tests run on.
*/
class TestKeyPair
{
public:
    TestKeyPair()
    {
        [[maybe_unused]] const int ready = sodium_init();
        crypto_sign_keypair (publicKey.data(), secretKey.data());
        randombytes_buf (keyId.data(), keyId.size());
    }

    /** The second line of the .pub file "minisign -G" would write. */
    juce::String publicKeyLine() const
    {
        std::string bytes = "Ed";
        bytes.append (reinterpret_cast<const char*> (keyId.data()), keyId.size());
        bytes.append (reinterpret_cast<const char*> (publicKey.data()), publicKey.size());
        return base64 (bytes);
    }

    /** A .minisig file's text for the data: prehashed ("ED") or legacy ("Ed"). */
    std::string sign (const std::string& data, const std::string& trustedComment = "timestamp:1781000000\tfile:firmware.xml", bool prehashed = true) const
    {
        std::string message = data;

        if (prehashed)
        {
            std::array<unsigned char, 64> digest {};
            crypto_generichash (digest.data(), digest.size(), reinterpret_cast<const unsigned char*> (data.data()), data.size(), nullptr, 0);
            message.assign (reinterpret_cast<const char*> (digest.data()), digest.size());
        }

        std::array<unsigned char, crypto_sign_BYTES> signature {};
        crypto_sign_detached (signature.data(), nullptr, reinterpret_cast<const unsigned char*> (message.data()), message.size(), secretKey.data());

        std::string line = prehashed ? "ED" : "Ed";
        line.append (reinterpret_cast<const char*> (keyId.data()), keyId.size());
        line.append (reinterpret_cast<const char*> (signature.data()), signature.size());

        std::string global (reinterpret_cast<const char*> (signature.data()), signature.size());
        global += trustedComment;
        std::array<unsigned char, crypto_sign_BYTES> globalSignature {};
        crypto_sign_detached (globalSignature.data(), nullptr, reinterpret_cast<const unsigned char*> (global.data()), global.size(), secretKey.data());

        return "untrusted comment: signature from a test key\n" + base64 (line).toStdString() + "\ntrusted comment: " + trustedComment + "\n"
               + base64 (std::string (reinterpret_cast<const char*> (globalSignature.data()), globalSignature.size())).toStdString() + "\n";
    }

    /** The key's number as minisign prints it. */
    juce::String keyIdText() const
    {
        std::uint64_t number = 0;
        std::memcpy (&number, keyId.data(), sizeof (number)); // the tests run on little-endian machines
        char text[24] {};
        std::snprintf (text, sizeof (text), "%" PRIX64, number);
        return text;
    }

private:
    static juce::String base64 (const std::string& bytes)
    {
        std::string out (sodium_base64_ENCODED_LEN (bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64 (out.data(), out.size(), reinterpret_cast<const unsigned char*> (bytes.data()), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
        out.resize (out.size() - 1);
        return out;
    }

    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey {};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey {};
    std::array<unsigned char, 8> keyId {};
};
} // namespace firmware::testsigner
