#pragma once

#include <juce_graphics/juce_graphics.h>

namespace editor
{

/** Opaque pictures stored unpacked in the program, so that showing one costs no decoding.

    The format is the Windows bitmap (BMP) of 24 bits a pixel with its rows top to bottom, which
    any picture viewer opens: each row holds blue, green and red bytes, padded to a multiple of four
    bytes. That is, byte for byte, how the framework keeps an RGB image in memory on Linux and
    Windows, so there read gives an image whose pixels are the stored data itself, with nothing
    copied; the memory is the program's own, shared with other processes and dropped by the system
    when it needs it. Anything that writes to such an image first gets a copy of its own. Where the
    framework orders a pixel's bytes otherwise (macOS), read makes a converted copy.
*/
namespace storedpicture
{
/** Whether the data starts as such a picture does. */
bool isStored (const void* data, size_t size);

/** The width and height the header gives, or 0 x 0 when the data is not such a picture. */
juce::Point<int> sizeOf (const void* data, size_t size);

/** The picture in data, which must outlive the image and all its copies (the program's embedded
    data does); an invalid image when the data is not a complete picture of this format.
*/
juce::Image read (const void* data, size_t size);

/** Writes the image as such a picture; any alpha is dropped. */
bool write (const juce::Image& image, juce::OutputStream& out);
} // namespace storedpicture

} // namespace editor
