#include "model/ControlTexts.h"

#include "model/ChoiceLists.h"
#include "model/NameTables.h"

namespace model
{

namespace controlTexts
{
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
        const int index = choices::indexOfChoice (mode, kind, value, jog);
        return index >= 0 ? choices::choiceName (mode, kind, index, jog) : "";
    }

    switch (records.typeCodeOf (mode, id, jog))
    {
        case catalogue::noteCode:
            return juce::isPositiveAndBelow (value, 128) ? juce::String (names::noteName (value)) : juce::String();
        case catalogue::controllerCode:
            return "CC" + juce::String (value);
        case catalogue::pitchBendCode:
            return "PB." + juce::String (records.channelOf (mode, id, jog));
        default:
            return "ErrMidiMsgType";
    }
}

juce::String describeMessage (const juce::String& label, catalogue::CtMode mode, int id, const RecordTables& records, catalogue::JogFunction jog)
{
    if (label.isEmpty() || catalogue::isHuiMode (mode))
        return label;

    const auto channel = ", channel " + juce::String (records.channelOf (mode, id, jog));

    switch (records.typeCodeOf (mode, id, jog))
    {
        case catalogue::noteCode:
            return "Note " + label.trim() + channel;
        case catalogue::controllerCode:
            return "Controller " + label.fromFirstOccurrenceOf ("CC", false, false) + channel;
        case catalogue::pitchBendCode:
            return "Pitch bend" + channel;
        default:
            return label;
    }
}
} // namespace controlTexts

} // namespace model
