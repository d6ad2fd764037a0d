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
        const auto list = firmware::readFirmwareList (text, productId);

        if (! list.hasEntries())
        {
            fuzzsupport::check (list.entries.empty() && list.error.isNotEmpty(), "a catalogue without the product's entries says why");
            continue;
        }

        fuzzsupport::check (! list.entries.empty(), "a catalogue that is read has an entry for the product");

        for (const auto& entry : list.entries)
        {
            fuzzsupport::check (entry.productId == productId, "every entry kept is the product's");

            // The version dialog's line, the file's address and the digest to compare.
            const auto line = entry.name + " v" + entry.version;
            const juce::URL url ("https://firmware.example.invalid/" + entry.file);
            const auto digest = entry.sha256.trim();
            juce::ignoreUnused (line, url.getSubPath(), digest.equalsIgnoreCase ("0f"));
        }
    }

    return 0;
}
