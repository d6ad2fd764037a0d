#pragma once

#include <juce_core/juce_core.h>

/** The maker's products as the firmware upgrader knows them: everything that differs from one
    product to the next in an upgrade is keyed by the product id.

    All the lookups are free functions without state; any thread may call them.
*/
namespace protocol
{
/** The id of a device whose port name matches no known product. */
constexpr int UnknownProductId = 2000;

/** The products whose surfaces the editor maps: the Vantel M and X, and their "+" models. */
namespace productIds
{
constexpr int vantelM = 117, vantelX = 118, vantelMPlus = 156, vantelXPlus = 161;
}

/** The name of the ports of a device's firmware loader. */
constexpr const char* loaderPortName = "Orvel firmware upgrade";

/** Whether a port's name says it belongs to a firmware loader. */
bool isLoaderPort (const juce::String& portName);

/** The product behind a MIDI port, recognised by the port's name; UnknownProductId when none fits. */
int identifyProduct (const juce::String& portName);

/** Every product id the table holds, in the table's order. */
juce::Array<int> getProductIds();

/** The product's display name; "Unknown" for an id the table does not hold. */
juce::String getProductName (int productId);

/** Whether a firmware file fits the product; the caller passes the bare file name, lower-cased
    and trimmed. Products without a file test accept every name.
*/
bool isMatchingFirmwareFile (juce::String fileName, int productId);

/** What isMatchingFirmwareFile takes for the product, in words for the user, such as "a file named
    like *vantel_m*.bin, and not *vantel_m+*"; empty for a product without a file test.
*/
juce::String describeFirmwareFileName (int productId);

/** The parameter byte of the loader's erase command for a product id from 0 to 199. */
uint8_t getEraseParameter (int productId);

} // namespace protocol
