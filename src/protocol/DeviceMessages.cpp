/*
 * Turns ids and bytes into MIDI messages and back, so each builder and its reader must keep the
 * same bit layout; idOfMakerMessage leaves it to its caller to check the length and prefix first.
 */
#include "protocol/DeviceMessages.h"

#include <algorithm>

namespace protocol
{
namespace
{
constexpr uint8_t endOfExclusive = 0xf7;
constexpr uint8_t noteOnChannel16 = 0x9f;
constexpr uint8_t noteOnChannel15 = 0x9e;
} // namespace

MakerMessage makerMessage (int id, uint8_t first, uint8_t second, uint8_t third)
{
    // Id 300 goes out as 2 and 44 and reads back as (2 << 7) | 44; bits above the fourteenth are
    // dropped.
    return { makerPrefix[0], makerPrefix[1], makerPrefix[2], (uint8_t) ((id >> 7) & 0x7f), (uint8_t) (id & 0x7f), first, second, third, endOfExclusive };
}

bool hasMakerPrefix (const juce::MidiMessage& message)
{
    return message.getRawDataSize() >= (int) makerPrefix.size() && std::equal (makerPrefix.begin(), makerPrefix.end(), message.getRawData());
}

int idOfMakerMessage (const juce::MidiMessage& message)
{
    jassert (message.getRawDataSize() == (int) MakerMessage().size());
    const auto* d = message.getRawData();
    return (d[3] << 7) | d[4];
}

juce::MidiMessage nibbleMessage (uint8_t byte)
{
    return juce::MidiMessage (noteOnChannel16, byte >> 4, byte & 0x0f);
}

std::optional<uint8_t> byteOfNibbleMessage (const juce::MidiMessage& message)
{
    const auto* d = message.getRawData();

    // The length is tested first, so that a shorter message is not indexed past its end.
    if (message.getRawDataSize() != 3 || d[0] != noteOnChannel16 || d[1] > 0x0f || d[2] > 0x0f)
        return std::nullopt;

    return (uint8_t) ((d[1] << 4) | d[2]);
}

juce::MidiMessage transferEndMessage()
{
    return juce::MidiMessage (noteOnChannel15, 0x7f, 0x7f);
}

bool isTransferEndMessage (const juce::MidiMessage& message)
{
    const auto* d = message.getRawData();
    return message.getRawDataSize() == 3 && d[0] == noteOnChannel15 && d[1] == 0x7f && d[2] == 0x7f;
}
} // namespace protocol
