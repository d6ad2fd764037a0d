/*
 * Works out which controls of a mapping could have sent a MIDI message, and puts messages into
 * words for a monitor. A MessageTable takes each control's one or two messages from the session's
 * transfer, and received messages are compared with them in all but their value. Duplicates come
 * from the same matching, by feeding each control's own messages back into the table. A control
 * that sends a pair is recognised only at the second message, so callers must pass the message
 * that came before.
 */
#include "model/SurfaceMessages.h"

#include "model/ControlTexts.h"
#include "model/NameTables.h"
#include "protocol/SurfaceRows.h"

#include <algorithm>
#include <set>

namespace model
{

namespace surfaceMessages
{
namespace
{
// In the second message of a pair, this controller's value carries an identifying number in its
// low nibble, so sameButValue compares that part as well.
constexpr int huiPortController = 0x2f;
// The ids of the wheel's two sides. On jog page 0 they count as one control, reported under the
// left id.
constexpr int jogWheelLeft = 73, jogWheelRight = 74;

bool isChannelMessage (const juce::MidiMessage& m)
{
    // Status bytes 0x80 to 0xEF. System messages and data without a status never match a control.
    return m.getRawDataSize() >= 1 && m.getRawData()[0] >= 0x80 && m.getRawData()[0] < 0xf0;
}

/** Whether two messages are the same but for their value part; see the header for which part that is. */
bool sameButValue (const juce::MidiMessage& sent, const juce::MidiMessage& received, bool isPairEnd)
{
    if (! isChannelMessage (sent) || ! isChannelMessage (received))
        return false;

    const auto* a = sent.getRawData();
    const auto* b = received.getRawData();

    // Note on and note off of one note are one key's press and release.
    auto kind = [] (uint8_t status)
    { return (status & 0xf0) == 0x80 ? (uint8_t) (0x90 | (status & 0x0f)) : status; };

    // The low nibble is part of the comparison, so the channels must agree: 0x83 counts as 0x93
    // but not as 0x94.
    if (kind (a[0]) != kind (b[0]))
        return false;

    switch (a[0] & 0xf0)
    {
        case 0xe0: // pitch bend: the channel alone
        case 0xd0: // channel pressure
        case 0xc0: // program: the number is the value
            return true;
        default:
            break;
    }

    // For notes, controllers and aftertouch the second byte says which one it is and the third is
    // the value. A sent 90 10 7F thus matches 90 10 00 and 80 10 40, but not 90 11 7F.
    if (sent.getRawDataSize() < 2 || received.getRawDataSize() < 2 || a[1] != b[1])
        return false;

    // Only the low nibble of the value identifies the control here. A sent B0 2F 43 matches B0 2F
    // 03, but not B0 2F 44.
    if (isPairEnd && (a[0] & 0xf0) == 0xb0 && a[1] == huiPortController)
        return sent.getRawDataSize() >= 3 && received.getRawDataSize() >= 3 && (a[2] & 0x0f) == (b[2] & 0x0f);

    return true;
}

bool sameBytes (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    // The sizes are compared first, so that memcmp never reads past the shorter message.
    return a.getRawDataSize() == b.getRawDataSize() && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
}

juce::String channelText (const juce::MidiMessage& m) { return ", channel " + juce::String (m.getChannel()); }
} // namespace

bool unitHasControl (MappingSession::Unit unit, int id)
{
    // isPositiveAndNotGreaterThan accepts 0, which is no control, so 0 is turned away separately.
    if (! juce::isPositiveAndNotGreaterThan (id, catalogue::numControls) || id == 0)
        return false;

    if (unit == MappingSession::Unit::m)
        return true;

    return id <= catalogue::lastStripButtonId || catalogue::isKnob (id) || catalogue::isFader (id);
}

MessageTable::MessageTable (const MappingSession& session)
{
    // The table is a snapshot. Edits made to the session afterwards do not show until a new table
    // is built.
    const auto transfer = session.buildTransfer();

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        const int position = protocol::streamPositionOf (id);

        // Stream positions count from 1 and payloads from 0. A control without a position, or one
        // the unit lacks, keeps an empty list and so matches nothing.
        if (position > 0 && unitHasControl (session.getUnit(), id))
            messages[(size_t) id] = protocol::messagesOfPayload (transfer.payloads[(size_t) position - 1]);
    }

    jogWheelIsOneControl = session.getJog().page == 0;
}

const std::vector<juce::MidiMessage>& MessageTable::messagesOf (int id) const
{
    // Static, so that the returned reference stays valid. Id 0 passes the range check but its list
    // is never filled, so it gives an empty list too.
    static const std::vector<juce::MidiMessage> none;
    return juce::isPositiveAndNotGreaterThan (id, catalogue::numControls) ? messages[(size_t) id] : none;
}

std::vector<int> MessageTable::controlsSending (const juce::MidiMessage& message, const juce::MidiMessage& previous) const
{
    std::vector<int> ids;

    if (! isChannelMessage (message))
        return ids;

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        // Leaving out the right side makes a turn of the wheel name one control and not two.
        if (jogWheelIsOneControl && id == jogWheelRight)
            continue;

        const auto& sent = messages[(size_t) id];

        // A control with one message is matched on that alone. One with two needs the previous
        // message to equal its first byte for byte, and then the second to match but for its
        // value. The first message of a pair therefore does not name its control when it arrives,
        // and a list of any other length never matches.
        if ((sent.size() == 1 && sameButValue (sent[0], message, false))
            || (sent.size() == 2 && sameBytes (sent[0], previous) && sameButValue (sent[1], message, true)))
            ids.push_back (id);
    }

    return ids;
}

int MessageTable::controlSending (const juce::MidiMessage& message, const juce::MidiMessage& previous) const
{
    const auto ids = controlsSending (message, previous);
    // The ids are collected in ascending order, so when several controls match, the lowest is
    // returned. 0 means none.
    return ids.empty() ? 0 : ids.front();
}

const std::vector<int>& Duplicates::othersOf (int id) const
{
    static const std::vector<int> none;
    return juce::isPositiveAndNotGreaterThan (id, catalogue::numControls) ? others[(size_t) id] : none;
}

Duplicates findDuplicates (const MessageTable& table)
{
    // Each control touched as the surface sends it: whoever the monitor names with it shares its
    // message. Both are marked, as the pair of a HUI control is named after its first message
    // while a control of one message may match the pair's second one alone.
    std::array<std::set<int>, catalogue::numControls + 1> shared;

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        const auto& sent = table.messagesOf (id);
        // Replays what the surface would send: the control's last message, with the first of a
        // pair as the one before it. A control with a single message needs no predecessor, so a
        // default message fills the place.
        const auto named = sent.empty() ? std::vector<int>() : table.controlsSending (sent.back(), sent.size() == 2 ? sent[0] : juce::MidiMessage());

        if (std::find (named.begin(), named.end(), id) == named.end())
            continue; // sends nothing, or is the wheel's other side

        for (const int other : named)
        {
            if (other != id)
            {
                // Two controls that name each other are entered twice. The sets keep one entry and
                // also put the ids in ascending order.
                shared[(size_t) id].insert (other);
                shared[(size_t) other].insert (id);
            }
        }
    }

    Duplicates duplicates;

    for (int id = 1; id <= catalogue::numControls; ++id)
        duplicates.others[(size_t) id].assign (shared[(size_t) id].begin(), shared[(size_t) id].end());

    // controlsSending never names the right side, so the loop above gave it no entries. It takes
    // over the left side's list to show the same duplicates.
    if (table.jogWheelIsOneControl)
        duplicates.others[jogWheelRight] = duplicates.others[jogWheelLeft];

    return duplicates;
}

// This and the two overloads below build a whole transfer on each call. To look up many messages,
// keep one MessageTable and ask that.
std::vector<juce::MidiMessage> messagesOf (const MappingSession& session, int id)
{
    return MessageTable (session).messagesOf (id);
}

int controlSending (const MappingSession& session, const juce::MidiMessage& message, const juce::MidiMessage& previous)
{
    return MessageTable (session).controlSending (message, previous);
}

Duplicates findDuplicates (const MappingSession& session)
{
    return findDuplicates (MessageTable (session));
}

juce::String controlNames (const std::vector<int>& ids)
{
    juce::StringArray names;

    for (const int id : ids)
        names.add (controlTexts::controlName (id));

    return names.joinIntoString (", ");
}

bool isRealTime (const juce::MidiMessage& message)
{
    // The size matters as well as the status: a longer message that starts with FF is not
    // real-time.
    return message.getRawDataSize() == 1 && message.getRawData()[0] >= 0xf8;
}

juce::String describe (const juce::MidiMessage& m)
{
    const int size = m.getRawDataSize();
    const auto* d = m.getRawData();

    if (size < 1)
        return "Empty message";

    // Tested before the other system messages, since their range from 0xF0 up includes this status
    // too.
    if (m.isSysEx())
        return "System exclusive, " + juce::String (size) + " bytes";

    if (d[0] >= 0xf0)
    {
        switch (d[0])
        {
            case 0xf8:
                return "Clock";
            case 0xfa:
                return "Start";
            case 0xfb:
                return "Continue";
            case 0xfc:
                return "Stop";
            case 0xfe:
                return "Active sensing";
            case 0xff:
                return "Reset";
            case 0xf1:
                return "Time code quarter frame";
            case 0xf2:
                return "Song position";
            case 0xf3:
                return "Song select";
            case 0xf6:
                return "Tune request";
            default:
                return "System message";
        }
    }

    // From here on the status is that of a channel message, so the channel and value readers below
    // apply.
    if (d[0] < 0x80)
        return "Data without status";

    auto note = [&]
    { return juce::String (names::noteName (m.getNoteNumber())).trim() + " (" + juce::String (m.getNoteNumber()) + ")"; };

    // True asks JUCE to count velocity 0 as a note on, and false below keeps it out of the note
    // offs. The text thus follows the status byte received: 90 3C 00 reads as a note on with
    // velocity 0.
    if (m.isNoteOn (true))
        return "Note on " + note() + channelText (m) + ", velocity " + juce::String (m.getVelocity());
    if (m.isNoteOff (false))
        return "Note off " + note() + channelText (m) + ", velocity " + juce::String (m.getVelocity());
    if (m.isController())
        return "Controller " + juce::String (m.getControllerNumber()) + channelText (m) + ", value " + juce::String (m.getControllerValue());
    // The value is the 14-bit one from 0 to 16383, with 8192 at the centre.
    if (m.isPitchWheel())
        return "Pitch bend" + channelText (m) + ", value " + juce::String (m.getPitchWheelValue());
    if (m.isProgramChange())
        return "Program " + juce::String (m.getProgramChangeNumber()) + channelText (m);
    if (m.isChannelPressure())
        return "Channel pressure" + channelText (m) + ", value " + juce::String (m.getChannelPressureValue());
    if (m.isAftertouch())
        return "Aftertouch " + note() + channelText (m) + ", value " + juce::String (m.getAfterTouchValue());

    return "Unknown message";
}

juce::String MonitorLine::toText() const
{
    return time + "  " + bytes + "  " + meaning + "  " + control;
}

MonitorLine monitorLine (const juce::MidiMessage& message, juce::Time arrival, const MessageTable& table, const juce::MidiMessage& previous)
{
    MonitorLine line;
    // The format string stops at whole seconds, so the milliseconds are added by hand. Padding
    // turns 7 into 007 and keeps the columns aligned.
    line.time = arrival.formatted ("%H:%M:%S.") + juce::String (arrival.getMilliseconds()).paddedLeft ('0', 3);
    // Grouping by one byte puts a space between bytes, as in 90 3C 7F.
    line.bytes = juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
    line.meaning = describe (message);
    // previous must be the message that came just before this one, or controls that send a pair go
    // unnamed.
    line.controlIds = table.controlsSending (message, previous);
    // The single id is the lowest match, or 0 for none, while controlIds and the text keep every
    // match.
    line.controlId = line.controlIds.empty() ? 0 : line.controlIds.front();
    line.control = line.controlIds.empty() ? juce::String (noControlText) : controlNames (line.controlIds);
    return line;
}
} // namespace surfaceMessages

} // namespace model
