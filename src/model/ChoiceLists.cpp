/*
 * Turns a control mode, a control kind and a list position into the value and name shown there,
 * and a value back into its position. HUI mode branches off first and takes its counts and table
 * rows from one shared pair of functions, for function and message choices alike. Count, value and
 * name are separate switches over the same positions, so a change to one has to be matched in the
 * others. The index functions search the value functions over the count.
 */
#include "model/ChoiceLists.h"

#include "model/NameTables.h"

namespace model
{

namespace choices
{
namespace
{
// Some modes share a group: proTools takes ableton's, while cubase, userDefined and unlisted modes
// take nuendo's.
names::FunctionGroup groupOf (catalogue::CtMode mode)
{
    switch (mode)
    {
        case catalogue::CtMode::logic:
            return names::FunctionGroup::logic;
        case catalogue::CtMode::abletonLive:
        case catalogue::CtMode::proTools:
            return names::FunctionGroup::ableton;
        case catalogue::CtMode::samplitude:
            return names::FunctionGroup::samplitude;
        case catalogue::CtMode::reaper:
            return names::FunctionGroup::reaper;
        case catalogue::CtMode::studioOne:
            return names::FunctionGroup::studioOne;
        case catalogue::CtMode::reason:
            return names::FunctionGroup::reason;
        case catalogue::CtMode::bitwig:
            return names::FunctionGroup::bitwig;
        case catalogue::CtMode::sonar:
            return names::FunctionGroup::sonar;
        case catalogue::CtMode::audition:
            return names::FunctionGroup::audition;
        case catalogue::CtMode::nuendo:
        case catalogue::CtMode::userDefined:
        case catalogue::CtMode::cubase:
        default:
            return names::FunctionGroup::nuendo;
    }
}

// Tests the number itself, since an enum can hold a value that matches no enumerator; anything
// above masterFader is refused.
bool isKind (catalogue::ControlKind kind)
{
    const auto number = static_cast<int> (kind);
    return number >= 0 && number <= static_cast<int> (catalogue::ControlKind::masterFader);
}

// These counts bound the positions that huiChoiceValue turns into rows: 101 buttons give rows 18
// to 118, 8 knobs rows 9 to 16.
int huiChoiceCount (catalogue::ControlKind kind, catalogue::JogFunction jog)
{
    switch (kind)
    {
        case catalogue::ControlKind::button:
            return 101;
        case catalogue::ControlKind::knob:
            return 8;
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? 1 : 4;
        case catalogue::ControlKind::fader:
            return 16;
        case catalogue::ControlKind::masterFader:
            return 2;
        default:
            return 0;
    }
}

/** Every pitch-bend value goes by one name. */
constexpr const char* pitchName = "---";

/** The name of value v in the table of a message type. */
const char* typeName (int typeCode, int value)
{
    // An index other than 1 and 2 reads as a note.
    switch (catalogue::indexOfTypeCode (typeCode))
    {
        case 1:
            return names::ccName (value);
        case 2:
            return pitchName;
        default:
            return names::noteName (value);
    }
}

// Searches from position 0, so the lowest position wins among duplicates, and a count of 0 gives
// -1.
template <typename ValueOf>
int firstPositionOf (int count, int value, ValueOf valueOf)
{
    for (int i = 0; i < count; ++i)
        if (valueOf (i) == value)
            return i;

    return -1;
}
} // namespace

const char* functionName (catalogue::CtMode mode, int note)
{
    return names::functionName (groupOf (mode), note);
}

int huiChoiceValue (catalogue::ControlKind kind, int position, catalogue::JogFunction jog)
{
    switch (kind)
    {
        case catalogue::ControlKind::button:
            return 18 + position;
        case catalogue::ControlKind::knob:
            return 9 + position;
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? catalogue::huiJogWheelRow : catalogue::huiJogFunctions[(size_t) position];
        case catalogue::ControlKind::fader:
            // Row 8 is left out because the master fader has it: position 7 gives row 7, position
            // 8 gives row 9, position 15 gives row 16.
            return position < 8 ? position : 9 + (position - 8);
        case catalogue::ControlKind::masterFader:
            // The two rows that the fader formula does not reach, one after each run of eight.
            return position == 0 ? 8 : 17;
        default:
            return 0;
    }
}

//==============================================================================
int choiceCount (catalogue::CtMode mode, catalogue::ControlKind kind, catalogue::JogFunction jog)
{
    if (catalogue::isHuiMode (mode))
        return huiChoiceCount (kind, jog);

    switch (kind)
    {
        case catalogue::ControlKind::knob:
            return 8;
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? 1 : 128;
        case catalogue::ControlKind::fader:
            return 16;
        case catalogue::ControlKind::masterFader:
            return 2;
        case catalogue::ControlKind::button:
        default:
            return 128;
    }
}

int choiceValue (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog)
{
    if (catalogue::isHuiMode (mode))
        return huiChoiceValue (kind, position, jog);

    switch (kind)
    {
        case catalogue::ControlKind::button:
            return position;
        case catalogue::ControlKind::knob:
            return 16 + position;
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? 60 : position;
        case catalogue::ControlKind::fader:
            // The first eight positions all give 0, so indexOfChoice finds position 0 for any of
            // them; positions 8 to 15 give 16 to 23.
            return position < 8 ? 0 : 16 + (position - 8);
        case catalogue::ControlKind::masterFader:
            return position == 0 ? 0 : 60;
        default:
            return 0;
    }
}

const char* choiceName (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog)
{
    // huiChoiceValue gives 0 for an unknown kind, which is also the first fader's row, so the kind
    // is checked before a name is looked up.
    if (catalogue::isHuiMode (mode))
        return isKind (kind) ? names::huiName (huiChoiceValue (kind, position, jog)) : "";

    switch (kind)
    {
        case catalogue::ControlKind::button:
            return functionName (mode, position);
        case catalogue::ControlKind::knob:
            // The user-defined mode still counts eight knob positions and gives them values, but
            // leaves their names empty.
            return mode == catalogue::CtMode::userDefined ? "" : names::panNames[(size_t) position];
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? names::jogWheelName : functionName (mode, position);
        case catalogue::ControlKind::fader:
            return names::faderNames[(size_t) position];
        case catalogue::ControlKind::masterFader:
            return names::masterNames[(size_t) position];
        default:
            return "";
    }
}

//==============================================================================
int messageChoiceCount (catalogue::CtMode mode, catalogue::ControlKind kind, catalogue::JogFunction jog)
{
    return catalogue::isHuiMode (mode) ? huiChoiceCount (kind, jog) : 128;
}

int messageChoiceValue (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog)
{
    if (catalogue::isHuiMode (mode))
        return huiChoiceValue (kind, position, jog);

    // Outside HUI mode the position is itself the value, so position 74 stands for 74 whatever the
    // kind.
    return isKind (kind) ? position : 0;
}

const char* messageChoiceName (catalogue::CtMode mode, catalogue::ControlKind kind, int position, int typeCode, catalogue::JogFunction jog)
{
    if (catalogue::isHuiMode (mode))
        return isKind (kind) ? names::huiName (huiChoiceValue (kind, position, jog)) : "";

    if (! isKind (kind))
        return "";

    // Buttons follow the message type in the user-defined mode only; elsewhere position 60 gets
    // the DAW's function name even if typeCode says controller.
    if (kind == catalogue::ControlKind::button)
        return mode == catalogue::CtMode::userDefined ? typeName (typeCode, position) : functionName (mode, position);

    // The other kinds go by type in every non-HUI mode: index 0 takes the function name, the rest
    // take theirs from typeName.
    return catalogue::indexOfTypeCode (typeCode) == 0 ? functionName (mode, position) : typeName (typeCode, position);
}

//==============================================================================
int indexOfChoice (catalogue::CtMode mode, catalogue::ControlKind kind, int value, catalogue::JogFunction jog)
{
    // A result of -1 is a normal outcome: a knob outside HUI mode has values 16 to 23, so 24 is
    // not found.
    return firstPositionOf (choiceCount (mode, kind, jog), value, [=] (int i)
                            { return choiceValue (mode, kind, i, jog); });
}

int indexOfMessageChoice (catalogue::CtMode mode, catalogue::ControlKind kind, int value, catalogue::JogFunction jog)
{
    return firstPositionOf (messageChoiceCount (mode, kind, jog), value, [=] (int i)
                            { return messageChoiceValue (mode, kind, i, jog); });
}

} // namespace choices

} // namespace model
