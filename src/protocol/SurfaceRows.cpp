/*
 * Lays out the transfer's row order once, finds a control's place in it and turns a payload into
 * MIDI messages. A control's position is its index in that table plus one, so moving an id in the
 * lists moves its row in the stream.
 */
#include "protocol/SurfaceRows.h"

namespace protocol
{
namespace
{
std::array<RowEntry, numRowBlocks> makeRowBlockOrder()
{
    std::array<RowEntry, numRowBlocks> order {};
    size_t n = 0;
    auto add = [&] (RowSlot slot, std::initializer_list<int> ids)
    {
        for (int id : ids)
            order[n++] = { slot, id };
    };

    // The ids of all the lists must add up to numRowBlocks, as each takes the next element of
    // order.
    add (RowSlot::button, { 25, 26, 27, 28, 29, 30, 31, 32 });
    add (RowSlot::button, { 17, 18, 19, 20, 21, 22, 23, 24 });
    add (RowSlot::button, { 9, 10, 11, 12, 13, 14, 15, 16 });
    add (RowSlot::button, { 1, 2, 3, 4, 5, 6, 7, 8 });
    add (RowSlot::button, { 52, 51, 50, 49 });
    add (RowSlot::button, { 57, 56, 55, 54 });
    add (RowSlot::button, { 58, 59, 61, 60, 63, 62 });
    add (RowSlot::fixedNote, { 47, 48 });
    add (RowSlot::button, { 49, 49, 49, 49, 49, 49, 49, 49, 49 });
    add (RowSlot::button, { 33, 34, 35, 36, 37, 38, 39, 40 });
    add (RowSlot::button, { 64 });
    add (RowSlot::fixedRecord, { 67, 68, 69, 70 });
    add (RowSlot::knob, { 65, 66, 67, 68, 69, 70, 71, 72 });
    add (RowSlot::jog, { 74, 73 });
    add (RowSlot::button, { 41, 42, 43, 44, 45, 46, 47, 48 });
    add (RowSlot::button, { 53 });
    add (RowSlot::fader, { 77, 78, 79, 80, 81, 82, 83, 84 });
    add (RowSlot::master, { 85 });

    jassert (n == order.size());
    return order;
}
} // namespace

const std::array<RowEntry, numRowBlocks>& rowBlockOrder()
{
    static const auto order = makeRowBlockOrder();
    return order;
}

int streamPositionOf (int controlId)
{
    const auto& order = rowBlockOrder();

    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto slot = order[i].slot;

        // Fixed rows hold device rows, and some numbers are also control ids: 47 is a fixed note
        // at position 47, but button 47 stands at 87.
        if (order[i].id == controlId && slot != RowSlot::fixedNote && slot != RowSlot::fixedRecord)
            return (int) i + 1;
    }

    return 0;
}

std::vector<juce::MidiMessage> messagesOfPayload (const std::array<uint8_t, 6>& p)
{
    const uint8_t status = p[1];

    // Only channel messages pass, status 0x80 to 0xef.
    if (status < 0x80 || status >= 0xf0)
        return {};

    std::vector<juce::MidiMessage> messages { juce::MidiMessage (status, p[2] & 0x7f, p[3] & 0x7f) };

    // B0 0F 01 2F 41 in p[1] to p[5] gives B0 0F 01 and B0 2F 41.
    if (p[4] != 0)
        messages.emplace_back (status, p[4] & 0x7f, p[5] & 0x7f);

    return messages;
}
} // namespace protocol
