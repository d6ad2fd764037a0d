#include "model/ChoiceLists.h"

#include "model/NameTables.h"

namespace model
{

using namespace catalogue;

namespace choices
{
namespace
{
names::FunctionGroup groupOf (int mode)
{
    switch (mode)
    {
        case logic:
            return names::logicGroup;
        case abletonLive:
        case proTools:
            return names::abletonGroup;
        case samplitude:
            return names::samplitudeGroup;
        case reaper:
            return names::reaperGroup;
        case studioOne:
            return names::studioOneGroup;
        case reason:
            return names::reasonGroup;
        case bitwig:
            return names::bitwigGroup;
        case sonar:
            return names::sonarGroup;
        case audition:
            return names::auditionGroup;
        default:
            return names::nuendoGroup;
    }
}

bool isKind (int kind) { return kind >= button && kind <= masterFader; }

int huiChoiceCount (int kind, JogFunction jog)
{
    switch (kind)
    {
        case button:
            return 101;
        case knob:
            return 8;
        case jogWheel:
            return jog.page == 0 ? 1 : 4;
        case fader:
            return 16;
        case masterFader:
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
    switch (indexOfTypeCode (typeCode))
    {
        case 1:
            return names::ccName (value);
        case 2:
            return pitchName;
        default:
            return names::noteName (value);
    }
}

template <typename ValueOf>
int firstPositionOf (int count, int value, ValueOf valueOf)
{
    for (int i = 0; i < count; ++i)
        if (valueOf (i) == value)
            return i;

    return -1;
}
} // namespace

const char* functionName (int mode, int note)
{
    return names::functionName (groupOf (mode), note);
}

int huiChoiceValue (int kind, int position, JogFunction jog)
{
    switch (kind)
    {
        case button:
            return 18 + position;
        case knob:
            return 9 + position;
        case jogWheel:
            return jog.page == 0 ? huiJogWheelRow : huiJogFunctions[(size_t) position];
        case fader:
            return position < 8 ? position : 9 + (position - 8);
        case masterFader:
            return position == 0 ? 8 : 17;
        default:
            return 0;
    }
}

//==============================================================================
int choiceCount (int mode, int kind, JogFunction jog)
{
    if (isHuiMode (mode))
        return huiChoiceCount (kind, jog);

    switch (kind)
    {
        case knob:
            return 8;
        case jogWheel:
            return jog.page == 0 ? 1 : 128;
        case fader:
            return 16;
        case masterFader:
            return 2;
        default:
            return 128;
    }
}

int choiceValue (int mode, int kind, int position, JogFunction jog)
{
    if (isHuiMode (mode))
        return huiChoiceValue (kind, position, jog);

    switch (kind)
    {
        case button:
            return position;
        case knob:
            return 16 + position;
        case jogWheel:
            return jog.page == 0 ? 60 : position;
        case fader:
            return position < 8 ? 0 : 16 + (position - 8);
        case masterFader:
            return position == 0 ? 0 : 60;
        default:
            return 0;
    }
}

const char* choiceName (int mode, int kind, int position, JogFunction jog)
{
    if (isHuiMode (mode))
        return isKind (kind) ? names::huiName (huiChoiceValue (kind, position, jog)) : "";

    switch (kind)
    {
        case button:
            return functionName (mode, position);
        case knob:
            return mode == userDefined ? "" : names::panNames[(size_t) position];
        case jogWheel:
            return jog.page == 0 ? names::jogWheelName : functionName (mode, position);
        case fader:
            return names::faderNames[(size_t) position];
        case masterFader:
            return names::masterNames[(size_t) position];
        default:
            return "";
    }
}

//==============================================================================
int messageChoiceCount (int mode, int kind, JogFunction jog)
{
    return isHuiMode (mode) ? huiChoiceCount (kind, jog) : 128;
}

int messageChoiceValue (int mode, int kind, int position, JogFunction jog)
{
    if (isHuiMode (mode))
        return huiChoiceValue (kind, position, jog);

    return isKind (kind) ? position : 0;
}

const char* messageChoiceName (int mode, int kind, int position, int typeCode, JogFunction jog)
{
    if (isHuiMode (mode))
        return isKind (kind) ? names::huiName (huiChoiceValue (kind, position, jog)) : "";

    if (! isKind (kind))
        return "";

    if (kind == button)
        return mode == userDefined ? typeName (typeCode, position) : functionName (mode, position);

    return indexOfTypeCode (typeCode) == 0 ? functionName (mode, position) : typeName (typeCode, position);
}

//==============================================================================
int indexOfChoice (int mode, int kind, int value, JogFunction jog)
{
    return firstPositionOf (choiceCount (mode, kind, jog), value, [=] (int i)
                            { return choiceValue (mode, kind, i, jog); });
}

int indexOfMessageChoice (int mode, int kind, int value, JogFunction jog)
{
    return firstPositionOf (messageChoiceCount (mode, kind, jog), value, [=] (int i)
                            { return messageChoiceValue (mode, kind, i, jog); });
}

} // namespace choices

} // namespace model
