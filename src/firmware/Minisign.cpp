/*
 * Turns minisign's text forms into keys and signatures and checks signatures with libsodium. The
 * parsers judge form alone, so a parsed signature has proved nothing until verify succeeds with a
 * key the caller chose. verify needs the key numbers to match and then two Ed25519 checks with
 * that same key: one over the data or its digest, one over the signature followed by the trusted
 * comment.
 */
#include "firmware/Minisign.h"

#include <sodium.h>

#include <cstring>

namespace firmware::minisign
{
namespace
{
// These letters mark a public key as well as a legacy signature, so parsePublicKey and
// parseSignature both compare with them.
constexpr std::uint8_t algorithm[2] = { 'E', 'd' };
constexpr std::uint8_t prehashedAlgorithm[2] = { 'E', 'D' };

constexpr const char* untrustedPrefix = "untrusted comment: ";
constexpr const char* trustedPrefix = "trusted comment: ";

/** Standard base64 of exactly size bytes, nothing else on the line. */
bool decodeBase64 (const std::string& text, std::uint8_t* out, size_t size)
{
    size_t decoded = 0;
    const char* end = nullptr;

    // Given an end pointer, the decoder can succeed and yet stop early, so the byte count and the
    // stopping place are both compared. For a key's 42 bytes that means exactly 56 characters.
    return sodium_base642bin (out, size, text.data(), text.size(), nullptr, &decoded, &end, sodium_base64_VARIANT_ORIGINAL) == 0
           && decoded == size && end == text.data() + text.size();
}

/** The lines of a small text, each without its "\n" or "\r\n". */
std::vector<std::string> splitLines (const char* data, size_t size)
{
    std::vector<std::string> lines;
    std::string line;

    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != '\n')
        {
            line += data[i];
            continue;
        }

        if (! line.empty() && line.back() == '\r')
            line.pop_back();

        lines.push_back (std::move (line));
        line.clear();
    }

    // Text after the last newline still counts as a line, while a closing newline adds none, so a
    // signature file may end either way.
    if (! line.empty())
        lines.push_back (std::move (line));

    return lines;
}

bool startsWith (const std::string& text, const char* prefix)
{
    return text.rfind (prefix, 0) == 0;
}

bool sodiumReady()
{
    // Safe to call again and from several threads; below zero only when the library cannot work.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

std::optional<PublicKey> parsePublicKey (const juce::String& line)
{
    // Two algorithm letters, the eight-byte key number and the 32-byte key, hence the offsets 2
    // and 10 below.
    std::uint8_t bytes[2 + 8 + 32];

    if (! decodeBase64 (line.trim().toStdString(), bytes, sizeof (bytes)) || std::memcmp (bytes, algorithm, 2) != 0)
        return std::nullopt;

    PublicKey key;
    std::memcpy (key.id.data(), bytes + 2, key.id.size());
    std::memcpy (key.key.data(), bytes + 10, key.key.size());
    return key;
}

KeyList parsePublicKeys (const juce::String& list)
{
    KeyList result;

    for (const auto& item : juce::StringArray::fromTokens (list, ",", {}))
    {
        // An empty item, as in "A,,B" or an empty list, is neither a key nor reported as
        // unreadable.
        if (item.trim().isEmpty())
            continue;

        if (const auto key = parsePublicKey (item))
            result.keys.push_back (*key);
        else
            result.unreadable.add (item.trim());
    }

    return result;
}

std::optional<Signature> parseSignature (const void* data, size_t size)
{
    if (data == nullptr || size > maxSignatureBytes)
        return std::nullopt;

    const auto lines = splitLines (static_cast<const char*> (data), size);

    if (lines.size() != 4 || ! startsWith (lines[0], untrustedPrefix) || ! startsWith (lines[2], trustedPrefix))
        return std::nullopt;

    std::uint8_t bytes[2 + 8 + 64];
    Signature signature;

    if (! decodeBase64 (lines[1], bytes, sizeof (bytes))
        || ! decodeBase64 (lines[3], signature.globalSignature.data(), signature.globalSignature.size()))
        return std::nullopt;

    // The letters decide whether verify hashes the data first, so an unknown pair is refused here.
    if (std::memcmp (bytes, prehashedAlgorithm, 2) == 0)
        signature.prehashed = true;
    else if (std::memcmp (bytes, algorithm, 2) == 0)
        signature.prehashed = false;
    else
        return std::nullopt;

    std::memcpy (signature.keyId.data(), bytes + 2, signature.keyId.size());
    std::memcpy (signature.signature.data(), bytes + 10, signature.signature.size());
    signature.trustedComment = lines[2].substr (std::strlen (trustedPrefix));
    return signature;
}

juce::String describeKeyId (const KeyId& id)
{
    // minisign reads the eight bytes as a little-endian number and prints it in hex without
    // leading zeros, so a key whose last byte is below 0x10 has fewer than 16 digits.
    std::uint64_t number = 0;

    // Runs from the last byte to the first: the bytes 34 12 followed by six zero bytes give
    // "1234".
    for (auto it = id.rbegin(); it != id.rend(); ++it)
        number = (number << 8) | *it;

    return juce::String::toHexString ((juce::uint64) number).toUpperCase();
}

bool verify (const Signature& signature, const PublicKey& key, const void* data, size_t size)
{
    // The number only tells whether this key is the one to try; a match proves nothing by itself.
    if (! sodiumReady() || signature.keyId != key.id)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest {};

    if (signature.prehashed)
    {
        static_assert (crypto_generichash_BYTES_MAX == 64, "minisign's prehash is BLAKE2b-512");
        crypto_generichash (digest.data(), digest.size(), bytes, size, nullptr, 0);
        // From here on the signed message is the 64-byte digest, not the data.
        bytes = digest.data();
        size = digest.size();
    }

    if (crypto_sign_verify_detached (signature.signature.data(), bytes, size, key.key.data()) != 0)
        return false;

    // The trusted comment is signed together with the signature it comes with.
    const auto& comment = signature.trustedComment;
    // The order is part of what was signed: the 64 signature bytes, then the comment without its
    // prefix, so a 20-byte comment is checked as 84 bytes.
    std::vector<unsigned char> global (signature.signature.begin(), signature.signature.end());
    global.insert (global.end(), comment.begin(), comment.end());

    return crypto_sign_verify_detached (signature.globalSignature.data(), global.data(), global.size(), key.key.data()) == 0;
}

} // namespace firmware::minisign
