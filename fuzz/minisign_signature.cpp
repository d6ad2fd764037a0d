// Bytes read as a catalogue's firmware.xml.minisig and, line by line, as a list of trusted keys,
// then checked as fetchFirmwareList checks a catalogue: nothing of them may be trusted that no key
// signed.

#include "FuzzSupport.h"

#include "firmware/CatalogueTrust.h"
#include "firmware/Minisign.h"
#include "platform/SafeXml.h"

namespace
{
/** Whether a key's number reads as minisign prints it: 1 to 16 upper-case hex digits without
    leading zeros, which give back the key's eight bytes, little-endian.
*/
bool printedAsMinisign (const firmware::minisign::KeyId& id)
{
    const auto text = firmware::minisign::describeKeyId (id);

    if (text.isEmpty() || text.length() > 16 || ! text.containsOnly ("0123456789ABCDEF") || (text.length() > 1 && text[0] == '0'))
        return false;

    std::uint64_t number = 0;

    for (auto it = id.rbegin(); it != id.rend(); ++it)
        number = (number << 8) | *it;

    return (std::uint64_t) text.getHexValue64() == number;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock bytes (data, size);

    if (const auto signature = firmware::minisign::parseSignature (data, size))
        fuzzsupport::check (printedAsMinisign (signature->keyId), "a key's number is printed as minisign prints it");

    // The same bytes as the list of keys the setting or the environment gives, which reach Kelo as
    // text: read as every outside text is, so that bytes that are no UTF-8 make a valid string.
    const auto keys = firmware::minisign::parsePublicKeys (platform::textFromBytes (bytes));

    for (const auto& key : keys.keys)
        fuzzsupport::check (printedAsMinisign (key.id), "a key's number is printed as minisign prints it");

    // A signature over an empty catalogue by whatever keys the bytes hold: only a real signature of
    // those bytes by one of them could be trusted, and random bytes are never one.
    const juce::MemoryBlock catalogue;
    const auto verdict = firmware::checkSignature (catalogue, &bytes, keys, "The firmware catalogue");
    fuzzsupport::check (verdict.state == firmware::SignatureVerdict::State::refused, "bytes from nowhere are never a trusted signature");
    fuzzsupport::check (verdict.error.isNotEmpty(), "a refusal says why");

    return 0;
}
