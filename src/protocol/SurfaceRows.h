#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Where each control stands in a mapping transfer, and what a row's payload makes the surface send.

    A transfer carries 98 row blocks; the block at stream position n holds the row of one control
    (or one of the fixed rows). The surface sends, when the control is touched, what its payload
    names: the message b1 b2 b3, and when b4 is not 0 a second one, b1 b4 b5 (the HUI pairs: zone
    select then port, or a fader's high then low byte). The model builds the payloads, the
    simulated surface reads them from the transfer it received: both place and read them here.
*/
namespace protocol
{
constexpr int numRowBlocks = 98;

/** What stands at a stream position. */
enum class RowSlot
{
    button,
    fixedNote,
    fixedRecord,
    knob,
    jog,
    fader,
    master
};

struct RowEntry
{
    RowSlot slot;
    int id; // the control id, or the device row for the fixed rows
};

/** Stream positions 1 to 98, in order (index 0 is position 1). */
const std::array<RowEntry, numRowBlocks>& rowBlockOrder();

/** The first stream position (1..98) that carries the control's row; 0 for a control without one
    (the jog page buttons 75 and 76, and ids outside 1..85). Button 49 fills positions 49 to 57 as
    well as its own; its first position is the one returned.
*/
int streamPositionOf (int controlId);

/** The messages the surface sends when the control whose payload this is gets touched, with the
    payload's own value bytes: one or two; none when b1 is not a status byte.
*/
std::vector<juce::MidiMessage> messagesOfPayload (const std::array<uint8_t, 6>& payload);

} // namespace protocol
