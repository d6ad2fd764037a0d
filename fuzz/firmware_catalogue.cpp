// A firmware catalogue of arbitrary bytes, read for each product as the wizard's Select Version
// step reads the server's answer, and what the wizard then takes from each entry it kept.

#include "FuzzSupport.h"

#include "firmware/FirmwareCatalogue.h"
#include "platform/SafeXml.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The server's body arrives as bytes, and is read as fetchFirmwareList reads it.
    const auto text = platform::textFromBytes (juce::MemoryBlock (data, size));

    for (int productId : { 117, 118, 130, 156 })
    {
        juce::ValueTree list ("firmwares");

        if (orvel::readFirmwareList (text, productId, list).failed())
            continue;

        fuzzsupport::check (list.getNumChildren() > 0, "a catalogue that is read has an entry for the product");

        for (const auto& entry : list)
        {
            fuzzsupport::check (entry["pid"].toString().getIntValue() == productId, "every entry kept is the product's");

            // The version dialog's line, the file's address and the digest to compare.
            const auto line = entry["name"].toString() + " v" + entry["version"].toString();
            const juce::URL url ("https://firmware.example.invalid/" + entry["fw"].toString());
            const auto digest = entry["sha256"].toString().trim();
            juce::ignoreUnused (line, url.getSubPath(), digest.equalsIgnoreCase ("0f"));
        }
    }

    return 0;
}
