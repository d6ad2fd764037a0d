// Bytes read as a catalogue's firmware.xml.minisig and, line by line, as a list of trusted keys,
// then checked as fetchFirmwareList checks a catalogue: nothing of them may be trusted that no key
// signed.

#include "FuzzSupport.h"

#include "firmware/CatalogueTrust.h"
#include "firmware/Minisign.h"
#include "platform/SafeXml.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock bytes (data, size);

    if (const auto signature = firmware::minisign::parseSignature (data, size))
        fuzzsupport::check (firmware::minisign::describeKeyId (signature->keyId).length() == 16, "a key's number is 16 hex digits");

    // The same bytes as the list of keys the setting or the environment gives, which reach Kelo as
    // text: read as every outside text is, so that bytes that are no UTF-8 make a valid string.
    const auto keys = firmware::minisign::parsePublicKeys (platform::textFromBytes (bytes));

    for (const auto& key : keys.keys)
        fuzzsupport::check (firmware::minisign::describeKeyId (key.id).length() == 16, "a key's number is 16 hex digits");

    // A signature over an empty catalogue by whatever keys the bytes hold: only a real signature of
    // those bytes by one of them could be trusted, and random bytes are never one.
    const juce::MemoryBlock catalogue;
    const auto verdict = firmware::checkSignature (catalogue, &bytes, keys, "The firmware catalogue");
    fuzzsupport::check (verdict.state == firmware::SignatureVerdict::State::refused, "bytes from nowhere are never a trusted signature");
    fuzzsupport::check (verdict.error.isNotEmpty(), "a refusal says why");

    return 0;
}
