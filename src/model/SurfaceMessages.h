#pragma once

#include "model/MappingSession.h"

#include <array>
#include <vector>

namespace model
{

/** What the surface sends when a control is touched, and which control a message from the surface
    comes from, under a session's current map, unit and jog page.

    Both read the row payloads that a transfer of the current map carries (MappingSession's
    buildTransfer): the surface sends what it was sent, so there is no second table. A row payload
    names one message, or two for the HUI pairs (a zone select then a port, or a fader's high then
    low byte); see protocol/SurfaceRows.h.

    Which control a message belongs to ignores the message's value part: a note's velocity, a
    controller's value, a pitch bend's amount. The one exception is the second message of a HUI
    pair, a port message (controller 0x2F), whose low nibble is the port and so names the control;
    only its press bit (0x40) is ignored. A HUI pair's second message names a control only after its
    first; the first alone names none.

    Several controls can send the same message (in nuendo's default map the lock sends what strip
    1's record button sends; a paste makes more): the message then belongs to each of them, and the
    one with the lowest id stands first. On jog page 0 the two jog controls are the wheel itself,
    one control sending one message: the wheel's message is the left jog control's alone.

    Only the controls of the unit shown send: on the Vantel X, the eight strips (ids 1 to 48,
    knobs 65 to 72, faders 77 to 84); the master section's controls exist only on the Vantel M.
    The jog page buttons (75 and 76) send nothing: the surface turns its pages itself.
*/
namespace surfaceMessages
{
/** Whether the unit has the control: the Vantel M has all 85, the Vantel X its strips. */
bool unitHasControl (MappingSession::Unit unit, int id);

class Duplicates;

/** The messages of all 85 controls at one moment; build a new one after the map, the mode, the
    records, the jog page or the unit change. Finding a control is a lookup, cheap enough for every
    message of a flood.
*/
class MessageTable
{
public:
    /** No control sends anything. */
    MessageTable() = default;

    explicit MessageTable (const MappingSession& session);

    /** What the control sends when touched, with the values of its row (a button's 0x7F, a knob's
        0x40); empty for a control that sends nothing and for ids outside 1..85.
    */
    const std::vector<juce::MidiMessage>& messagesOf (int id) const;

    /** Every control (1..85) whose message this is, lowest id first; none when no control sends
        it. previous is the message that came before it from the same surface; only HUI pairs need
        it. Real-time and System Exclusive messages belong to none.
    */
    std::vector<int> controlsSending (const juce::MidiMessage& message, const juce::MidiMessage& previous = {}) const;

    /** The first of controlsSending, 0 when none. */
    int controlSending (const juce::MidiMessage& message, const juce::MidiMessage& previous = {}) const;

private:
    friend Duplicates findDuplicates (const MessageTable&);

    std::array<std::vector<juce::MidiMessage>, catalogue::numControls + 1> messages;
    bool jogWheelIsOneControl = false; // jog page 0
};

/** For each control, the other controls that send the same message: those that the monitor names
    beside it when it is touched, and those that it is named beside. Empty for a control whose
    message is its own, or that sends nothing.
*/
class Duplicates
{
public:
    /** The other controls that send what control id sends, lowest id first. */
    const std::vector<int>& othersOf (int id) const;

    bool isDuplicate (int id) const { return ! othersOf (id).empty(); }

private:
    friend Duplicates findDuplicates (const MessageTable&);
    std::array<std::vector<int>, catalogue::numControls + 1> others;
};

/** The controls that send the same message as another under the table's map, unit and jog page,
    compared as the surface sends them and the monitor reads them (see MessageTable). On jog page 0
    the right jog control shows the wheel as the left one does, and has the left one's others.
*/
Duplicates findDuplicates (const MessageTable& table);

/** Builds the table of the session's current map, unit and jog page first. */
Duplicates findDuplicates (const MappingSession& session);

/** The controls' names, apart by ", ": "Strip 1 record, Lock"; empty for none. */
juce::String controlNames (const std::vector<int>& ids);

/** What control id sends when touched (see MessageTable::messagesOf). */
std::vector<juce::MidiMessage> messagesOf (const MappingSession& session, int id);

/** The control whose message this is, 0 when none (see MessageTable::controlSending). Builds a
    table each call: keep a MessageTable for many messages.
*/
int controlSending (const MappingSession& session, const juce::MidiMessage& message, const juce::MidiMessage& previous = {});

/** Clock, start, continue, stop, active sensing, reset and the other one-byte system messages. */
bool isRealTime (const juce::MidiMessage& message);

/** A message in words: "Note on C#(4), channel 1, velocity 127", "Controller 16, channel 1, value
    65", "Pitch bend, channel 2, value 8192", "Program 5, channel 1", "Clock".
*/
juce::String describe (const juce::MidiMessage& message);

/** The text for "no control sends this message". */
constexpr const char* noControlText = "no control sends this";

/** One line of the monitor: when it arrived, its bytes, what it is, whose it is. */
struct MonitorLine
{
    juce::String time;           // "HH:MM:SS.mmm", local time
    juce::String bytes;          // "90 3C 7F", upper-case hexadecimal
    juce::String meaning;        // describe()
    int controlId = 0;           // the first of controlIds, 0 for none
    std::vector<int> controlIds; // every control that sends it, lowest id first
    juce::String control;        // their names ("Strip 3 mute", "Strip 1 record, Lock"), or noControlText

    /** The four texts, two spaces apart. */
    juce::String toText() const;
};

MonitorLine monitorLine (const juce::MidiMessage& message, juce::Time arrival, const MessageTable& table, const juce::MidiMessage& previous = {});

} // namespace surfaceMessages

} // namespace model
