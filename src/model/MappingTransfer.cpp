/*
 * Turns a map into the bytes of one transfer, then those bytes into MIDI messages. build takes the
 * mode from the map and fills the payloads by stream position; buildPayload looks up what that
 * position carries and hands it to the HUI or the MCP encoder. The message functions at the end
 * take finished bytes and know nothing of maps. No state is kept here, so the result depends only
 * on the arguments and the fixed tables.
 */
#include "model/MappingTransfer.h"

#include "model/ChoiceLists.h"
#include "model/Identifiers.h"
#include "protocol/DeviceMessages.h"
#include "protocol/SurfaceRows.h"

namespace model
{

namespace transfer
{
namespace
{
static_assert (numBlocks == protocol::numRowBlocks);

using protocol::RowEntry;
using protocol::RowSlot;

// Goes through text, so a value held as a number or as a string reads alike; a missing control or
// value gives 0.
int valueOf (const ControlMap& map, int id)
{
    return map.getControlById (id).getProperty (ids::value).toString().getIntValue();
}

Payload mcpPayload (const ControlMap& map, catalogue::CtMode mode, RowEntry entry, const RecordTables& records, catalogue::JogFunction jog)
{
    const auto& table = records.table (mode);
    auto rec = [&] (int row)
    { return table[(size_t) row]; };
    // Keeps the record's first three bytes and replaces the rest, so a record's own later bytes
    // are not sent.
    auto withTail = [] (const catalogue::Record& r, uint8_t b3)
    { return Payload { r[0], r[1], r[2], b3, 0, 0 }; };

    switch (entry.slot)
    {
        case RowSlot::button:
            // A button whose value is 0 (or that the map lacks) sends note 0 on channel 1.
            if (valueOf (map, entry.id) == 0)
                return { 0x09, 0x90, 0x00, 0x7f, 0x00, 0x00 };
            return withTail (rec (catalogue::recordRowOf (entry.id, jog)), 0x7f);

        // For the fixed slots entry.id is itself the record row, so it skips recordRowOf.
        case RowSlot::fixedNote:
            return { 0x09, 0x90, rec (entry.id)[2], 0x7f, 0x00, 0x00 };

        case RowSlot::fixedRecord:
            return withTail (rec (entry.id), 0x7f);

        case RowSlot::knob:
        case RowSlot::jog:
            return withTail (rec (catalogue::recordRowOf (entry.id, jog)), 0x40);

        case RowSlot::fader:
        case RowSlot::master:
            return withTail (rec (catalogue::recordRowOf (entry.id, jog)), 0x00);
    }

    return {};
}

Payload huiPayload (const ControlMap& map, RowEntry entry, const catalogue::HuiTable& huiTable, catalogue::JogFunction jog)
{
    // The row that huiNames calls "(nil)".
    constexpr int nilRow = 18;

    // A hand-edited file may hold any value; anything outside the table sends the "(nil)" row.
    auto huiRow = [&]
    {
        const int v = valueOf (map, entry.id);
        return juce::isPositiveAndBelow (v, catalogue::numHuiRows) ? v : nilRow;
    };

    auto H = [&huiTable] (int row)
    { return huiTable[(size_t) row]; };

    switch (entry.slot)
    {
        case RowSlot::button:
        {
            const auto h = H (huiRow());
            return { 0x0b, 0xb0, 0x0f, h[1], 0x2f, h[2] };
        }

        case RowSlot::fixedNote:
            return { 0x0b, 0xb0, 0x0f, H (88)[1], 0x2f, H (88)[2] };

        case RowSlot::fixedRecord:
        {
            // Rows 67 to 70 carry the HUI jog functions.
            constexpr int rows[] = { 90, 86, 87, 89 };
            // The id must lie in 67 to 70, as it indexes rows unchecked: 67 takes HUI row 90, 70
            // takes row 89.
            return { 0x0b, 0xb0, 0x0f, 0x0d, 0x2f, H (rows[entry.id - 67])[2] };
        }

        case RowSlot::knob:
            return { 0x0b, 0xb0, (uint8_t) (0x40 | (H (huiRow())[0] & 0x0f)), 0x40, 0x00, 0x00 };

        case RowSlot::jog:
            return { 0x0b, 0xb0, 0x0f, 0x0d, 0x2f, 0x00 };

        case RowSlot::fader:
        {
            const int v = huiRow();
            const auto h = H (v);

            // Choices from the ninth on are sent in the knob's form.
            if (choices::indexOfChoice (catalogue::CtMode::proTools, catalogue::ControlKind::fader, v, jog) >= 8)
                return { 0x0b, 0xb0, (uint8_t) (0x40 | (h[0] & 0x0f)), 0x40, 0x00, 0x00 };

            // The low nibble n gives the controller pair n and n + 0x20: 3 gives 0x03 and 0x23.
            // The master below is the same pair for 8.
            return { 0x0b, 0xb0, (uint8_t) (h[2] & 0x0f), 0x00, (uint8_t) (0x20 | (h[2] & 0x0f)), 0x00 };
        }

        case RowSlot::master:
            return { 0x0b, 0xb0, 0x08, 0x00, 0x28, 0x00 };
    }

    return {};
}
} // namespace

Header buildHeader (int modelId, catalogue::CtMode mode)
{
    // Mode numbers are sent from 1 up: number 0 goes out as 1.
    return protocol::makerMessage (modelId, (uint8_t) (catalogue::isHuiMode (mode) ? 1 : 0), (uint8_t) (catalogue::modeNumber (mode) + 1), 0x7f);
}

// The position counts from 1 and is not checked; 0 would wrap round to a huge index.
Payload buildPayload (const ControlMap& map, catalogue::CtMode mode, int position, const RecordTables& records, catalogue::JogFunction jog)
{
    const auto entry = protocol::rowBlockOrder()[(size_t) position - 1];
    return catalogue::isHuiMode (mode) ? huiPayload (map, entry, records.hui(), jog) : mcpPayload (map, mode, entry, records, jog);
}

Transfer build (const ControlMap& map, int modelId, const RecordTables& records, catalogue::JogFunction jog)
{
    const auto mode = map.getMode();
    Transfer t {};
    t.header = buildHeader (modelId, mode);

    for (int position = 1; position <= numBlocks; ++position)
        t.payloads[(size_t) position - 1] = buildPayload (map, mode, position, records, jog);

    return t;
}

juce::MidiMessage headerMessage (const Header& header)
{
    return juce::MidiMessage (header.data(), (int) header.size());
}

juce::MidiBuffer blockMessages (const Payload& payload)
{
    juce::MidiBuffer buffer;

    // All six events share time 0; the buffer keeps such events in the order added, which is the
    // payload's byte order.
    for (auto byte : payload)
        buffer.addEvent (protocol::nibbleMessage (byte), 0);

    return buffer;
}

juce::MidiMessage closingMessage()
{
    return protocol::transferEndMessage();
}
} // namespace transfer

} // namespace model
