/*
 * Translates between the ways a control, a mode or a message type is written: control ids to
 * kinds, strip rows and device rows, modes to ids, names and tables, type codes to indices and
 * names. The functions keep no state and read only constant arrays, so they can be called in any
 * order. Input outside a lookup's range gets a fixed fallback, not an error.
 */
#include "model/Catalogue.h"

#include <iterator>

namespace model
{

namespace catalogue
{
namespace
{
// Entries must stand in the order of CtMode's numbers, because the lookups index the array by
// modeNumber; an entry out of place would give its mode another one's name and table.
struct ModeNames
{
    const char* id;
    const char* displayName;
    TableId table;
};

// The table of pro-tools answers channel and type lookups; its transfer and defaults use huiTable.
constexpr ModeNames modeNames[numModes] = {
    { "nuendo", "MCP", TableId::mcp },
    { "logic", "Logic Pro", TableId::logic },
    { "pro-tools", "HUI", TableId::mcp },
    { "user-defined", "User Defined (MCP)", TableId::userDefined },
    { "ableton-live", "Ableton Live", TableId::ableton },
    { "cubase", "Cubase", TableId::mcp },
    { "samplitude", "Samplitude", TableId::samplitude },
    { "reaper", "Reaper", TableId::reaper },
    { "studio-one", "Studio One", TableId::studioOne },
    { "reason", "Reason", TableId::reason },
    { "bitwig", "Bitwig", TableId::bitwig },
    { "sonar", "Sonar", TableId::sonar },
    { "audition", "Audition", TableId::audition },
};

// Indexed by the value of ControlKind, so both must keep the same order.
constexpr const char* kindNames[] = { "button", "knob", "jog-wheel", "fader", "master-fader" };

} // namespace

//==============================================================================
ControlKind controlKindOf (int id)
{
    if (isKnob (id))
        return ControlKind::knob;
    if (isJogControl (id))
        return ControlKind::jogWheel;
    if (isFader (id))
        return ControlKind::fader;
    if (id == masterFaderId)
        return ControlKind::masterFader;
    // Ids outside 1 to 85 end here too, so a caller that may hold one checks the range itself, as
    // indexInKind does.
    return ControlKind::button;
}

// Integer division drops the place within the row: id 13 gives 12 / 8 * 8 = 8, and 8 + 5 leads
// back to 13, the control of strip 5.
std::optional<int> stripRowOf (int id)
{
    // The strips' buttons lie in rows of one kind each: all the records, then all the solos, ...
    if (id >= 1 && id <= lastStripButtonId)
        return (id - 1) / numStripControls * numStripControls;

    if (isKnob (id))
        return firstKnobId - 1;

    if (isFader (id))
        return firstFaderId - 1;

    return std::nullopt;
}

int indexInKind (int id, JogFunction jog)
{
    // Without this check id 86 would pass as a button with index 85.
    if (id < 1 || id > numControls)
        return -1;

    switch (controlKindOf (id))
    {
        case ControlKind::button:
            return id - 1;
        case ControlKind::knob:
            return id - firstKnobId;
        case ControlKind::jogWheel:
            // The wheel is 0 and the pairs follow from 2: page 1 gives 2 and 3, page 2 gives 4 and
            // 5, so 1 stays unused. Here the side comes from jog, not from the id.
            return jog.page == 0 ? 0 : jog.side + 2 * jog.page;
        case ControlKind::fader:
            return id - firstFaderId;
        case ControlKind::masterFader:
            return 0;
    }

    return -1;
}

juce::String kindName (ControlKind kind)
{
    const auto number = static_cast<size_t> (kind);
    // A negative kind becomes a huge unsigned number, so one comparison rejects both ends.
    return number < std::size (kindNames) ? kindNames[number] : "";
}

juce::String modeIdString (CtMode mode)
{
    // modeOfNumber casts without a check, so a CtMode can hold a number that has no entry.
    return isMode (modeNumber (mode)) ? modeNames[(size_t) modeNumber (mode)].id : "";
}

juce::String modeDisplayName (CtMode mode)
{
    return isMode (modeNumber (mode)) ? modeNames[(size_t) modeNumber (mode)].displayName : "";
}

CtMode modeFromId (const juce::String& text)
{
    const auto trimmed = text.trim();

    for (auto mode : allModes)
        if (trimmed == modeNames[(size_t) modeNumber (mode)].id)
            return mode;

    // Unknown or empty text means Cubase; the comparison is case-sensitive.
    return CtMode::cubase;
}

//==============================================================================
int typeCodeOfIndex (int index)
{
    constexpr int codes[] = { noteCode, controllerCode, pitchBendCode };
    return index >= 0 && index < 3 ? codes[index] : noteCode;
}

int indexOfTypeCode (int code)
{
    switch (code)
    {
        case controllerCode:
            return 1;
        case pitchBendCode:
            return 2;
        default:
            return 0;
    }
}

// An unknown code gives an empty name here, whereas indexOfTypeCode treats it as a note.
juce::String typeNameOfCode (int code)
{
    switch (code)
    {
        case noteCode:
            return "note";
        case controllerCode:
            return "cc";
        case pitchBendCode:
            return "pitch";
        default:
            return {};
    }
}

// Returns the index that typeCodeOfIndex takes, not the code: "cc" gives 1, which stands for code
// 11.
int msgTypeFromName (const juce::String& name)
{
    if (name == "cc")
        return 1;
    if (name == "pitch")
        return 2;
    return 0;
}

//==============================================================================
int recordRowOf (int id, JogFunction jog)
{
    constexpr int rows49to64[] = { 36, 35, 34, 33, 89, 40, 39, 38, 37, 41, 42, 44, 43, 46, 45, 66 };
    constexpr int jogRows[3][2] = { { 79, 80 }, { 69, 70 }, { 67, 68 } };

    if (id >= 1 && id <= 8)
        return id + 24;
    if (id >= 9 && id <= 16)
        return id + 8;
    if (id >= 17 && id <= 24)
        return id - 8;
    if (id >= 25 && id <= 32)
        return id - 24;
    if (id >= 33 && id <= 40)
        return id + 25;
    if (id >= 41 && id <= 48)
        return id + 40;
    if (id >= 49 && id <= 64)
        return rows49to64[id - 49];
    if (id >= 65 && id <= 72)
        return id + 6;
    if (isJogSide (id))
        return jogRows[juce::jlimit (0, 2, jog.page)][id - jogLeftId];
    // The id picks the side and jog.side is ignored: id 74 on page 1 reads row 70. The clamp keeps
    // a bad page inside the array.
    if (isJogPageSwitch (id))
        return id - 28;
    if (id >= 77 && id <= 85)
        return id + 13;

    // Anything else, such as the id 0 of a control that a loaded map lacks, reads the unused row 0.
    return 0;
}

TableId tableIdOf (CtMode mode)
{
    return isMode (modeNumber (mode)) ? modeNames[(size_t) modeNumber (mode)].table : TableId::mcp;
}
} // namespace catalogue

} // namespace model
