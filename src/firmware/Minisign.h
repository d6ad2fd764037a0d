#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** minisign's public keys and signatures (Ed25519, as Debian's minisign tool makes them), read
    from their text and checked over the exact bytes they sign.
*/
namespace firmware::minisign
{
/** A key's number, as minisign names a key: eight bytes, shown as 16 hex digits. */
using KeyId = std::array<std::uint8_t, 8>;

/** A public key: the second line of the .pub file that "minisign -G" writes. */
struct PublicKey
{
    KeyId id {};
    std::array<std::uint8_t, 32> key {};
};

/** A signature as the .minisig file holds it. */
struct Signature
{
    /** "ED": the signature is over the file's BLAKE2b-512 digest (minisign's default); "Ed": over
        the file's bytes themselves (the legacy form).
    */
    bool prehashed = true;

    KeyId keyId {};
    std::array<std::uint8_t, 64> signature {};

    /** The bytes after "trusted comment: ", which the global signature covers with the signature:
        kept as they came, since a byte changed in reading would no longer verify.
    */
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature {};
};

/** Signature files larger than this are none: minisign's own are a few hundred bytes. */
constexpr size_t maxSignatureBytes = 4096;

/** The key of one base64 line, spaces around it ignored; nothing for anything else. */
std::optional<PublicKey> parsePublicKey (const juce::String& line);

/** The keys of a list separated by commas, and the items that are no key. */
struct KeyList
{
    std::vector<PublicKey> keys;
    juce::StringArray unreadable;
};

KeyList parsePublicKeys (const juce::String& list);

/** A signature file's four lines; nothing for bytes of any other form. */
std::optional<Signature> parseSignature (const void* data, size_t size);

/** The key's number as minisign prints it ("0x" is not part of it): 16 upper-case hex digits. */
juce::String describeKeyId (const KeyId& id);

/** Whether the signature, made by that key, covers exactly these bytes and its trusted comment. */
bool verify (const Signature& signature, const PublicKey& key, const void* data, size_t size);

} // namespace firmware::minisign
