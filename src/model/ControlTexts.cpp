/*
 * Names controls and puts MIDI messages into words. messageLabel makes the short label from the
 * map's value and the record tables, and describeMessage takes that label apart again to build the
 * longer wording. describeSent starts from raw MIDI bytes instead, and both end in inWords, so a
 * mapped message and a sent one are worded alike.
 */
#include "model/ControlTexts.h"

#include "model/ChoiceLists.h"
#include "model/NameTables.h"

namespace model
{

namespace controlTexts
{
namespace
{
/** The words of a message of that type: its number as the label gives it (a note's name, a
    controller's number), then its channel.
*/
juce::String inWords (int typeCode, const juce::String& number, int channel)
{
    const auto onChannel = ", channel " + juce::String (channel);

    switch (typeCode)
    {
        case catalogue::noteCode:
            return "Note " + number + onChannel;
        case catalogue::controllerCode:
            return "Controller " + number + onChannel;
        case catalogue::pitchBendCode:
            return "Pitch bend" + onChannel;
        default:
            // Empty tells describeMessage to fall back on the label.
            return {};
    }
}
} // namespace

juce::String controlName (int id)
{
    constexpr int numStrips = 8;

    // The strip elements in the order of their id ranges: 1-8 record, 9-16 solo, and so on.
    static const std::pair<int, const char*> stripNames[] = {
        { 0, "record" },
        { 8, "solo" },
        { 16, "mute" },
        { 24, "select" },
        { 32, "knob push" },
        { 40, "fader touch" },
        { 64, "knob" },
        { 76, "fader" },
    };

    // Each range starts just after its base: id 11 is above 8 and not above 16, so it gives "Strip
    // 3 solo". The ranges leave out 49 to 64, 73 to 76 and 85, which the panel table covers.
    for (auto [idBase, name] : stripNames)
        if (id > idBase && id <= idBase + numStrips)
            return "Strip " + juce::String (id - idBase) + " " + name;

    static const std::pair<int, const char*> panelNames[] = {
        { 49, "Lock" },
        { 50, "Master solo" },
        { 51, "Master mute" },
        { 52, "Master select" },
        { 53, "Master fader touch" },
        { 54, "Channel left" },
        { 55, "Channel right" },
        { 56, "Bank left" },
        { 57, "Bank right" },
        { 58, "Rewind" },
        { 59, "Fast forward" },
        { 60, "Play" },
        { 61, "Stop" },
        { 62, "Record" },
        { 63, "Loop" },
        { 64, "Scrub" },
        { 73, "Jog wheel left" },
        { 74, "Jog wheel right" },
        { 75, "Jog page 1" },
        { 76, "Jog page 2" },
        { 85, "Master fader" },
    };

    for (auto [panelId, name] : panelNames)
        if (id == panelId)
            return name;

    return {};
}

juce::String messageLabel (catalogue::CtMode mode, catalogue::ControlKind kind, int id, int value, const RecordTables& records, catalogue::JogFunction jog)
{
    if (catalogue::isHuiMode (mode))
    {
        // The name is found through the position; a value that is not among the choices gives -1
        // and an empty label.
        const int index = choices::indexOfChoice (mode, kind, value, jog);
        return index >= 0 ? choices::choiceName (mode, kind, index, jog) : "";
    }

    switch (records.typeCodeOf (mode, id, jog))
    {
        case catalogue::noteCode:
            // The value comes from the map and may lie outside 0 to 127, so it is checked before
            // the lookup.
            return juce::isPositiveAndBelow (value, 128) ? juce::String (names::noteName (value)) : juce::String();
        case catalogue::controllerCode:
            return "CC" + juce::String (value);
        case catalogue::pitchBendCode:
            // Pitch bend shows its channel; the value plays no part.
            return "PB." + juce::String (records.channelOf (mode, id, jog));
        default:
            return "ErrMidiMsgType";
    }
}

juce::String describeMessage (const juce::String& label, catalogue::CtMode mode, int id, const RecordTables& records, catalogue::JogFunction jog)
{
    if (label.isEmpty() || catalogue::isHuiMode (mode))
        return label;

    const auto code = records.typeCodeOf (mode, id, jog);
    // A controller's number is what follows "CC", so "CC74" gives "74"; the prefix has to stay the
    // one messageLabel writes.
    const auto words = inWords (code, code == catalogue::controllerCode ? label.fromFirstOccurrenceOf ("CC", false, false) : label.trim(), records.channelOf (mode, id, jog));
    return words.isNotEmpty() ? words : label;
}

juce::String describeSent (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();

    // Only channel messages pass: status bytes from 0xf0 up carry no channel, and a byte below
    // 0x80 is no status.
    if (message.getRawDataSize() < 1 || data[0] < 0x80 || data[0] >= 0xf0)
        return {};

    // The upper four bits are the type: the bytes 0xb1 0x40 give code 11 and number 64, on channel
    // 2.
    const int code = data[0] >> 4;
    const int number = message.getRawDataSize() >= 2 ? data[1] : 0;
    return inWords (code, code == catalogue::noteCode ? juce::String (names::noteName (number)).trim() : juce::String (number), message.getChannel());
}
} // namespace controlTexts

} // namespace model
