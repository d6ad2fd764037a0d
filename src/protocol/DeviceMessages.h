#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** What the maker's devices say on the wire, in one place for everything that builds or reads it:
    the transfer of a mapping, the firmware upgrade and the simulated devices.

    The maker's System Exclusive messages are nine bytes: F0 1D 03, a 14-bit id in two 7-bit
    bytes (the high ones first), three data bytes, F7. Larger data travels a byte at a time, each
    as a note-on on channel 16 whose note number carries the high nibble and whose velocity the
    low one.
*/
namespace protocol
{
using MakerMessage = std::array<uint8_t, 9>;

/** F0, the maker's id 1D, and the family of its devices, 03. */
constexpr std::array<uint8_t, 3> makerPrefix { 0xf0, 0x1d, 0x03 };

/** The 9-byte message of the maker for an id (a product or a unit) and three data bytes. */
MakerMessage makerMessage (int id, uint8_t first, uint8_t second, uint8_t third);

/** Whether a message begins with the maker's prefix. */
bool hasMakerPrefix (const juce::MidiMessage& message);

/** The 14-bit id of a 9-byte message of the maker. */
int idOfMakerMessage (const juce::MidiMessage& message);

/** The note-on that carries one byte in its two nibbles. */
juce::MidiMessage nibbleMessage (uint8_t byte);

/** The byte a note-on carries in its two nibbles; nothing for any other message. */
std::optional<uint8_t> byteOfNibbleMessage (const juce::MidiMessage& message);

/** The note-on that ends a mapping transfer: note 127, velocity 127, on channel 15. */
juce::MidiMessage transferEndMessage();
bool isTransferEndMessage (const juce::MidiMessage& message);
} // namespace protocol
