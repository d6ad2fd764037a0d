#pragma once

#include "model/Catalogue.h"

namespace model
{

/** The choices the editor's lists offer for a control, and their names.

    Function choices name each value by what it does in the mode's DAW; message choices list raw
    note, controller or pitch-bend values (HUI rows in HUI mode). Positions are never asked for
    outside 0 to count - 1.
*/
namespace choices
{
/** The name of note n (0 to 127) in the mode's DAW. */
const char* functionName (catalogue::CtMode mode, int note);

/** The HUI table row of the position-th HUI choice of a kind. */
int huiChoiceValue (catalogue::ControlKind kind, int position, catalogue::JogFunction jog);

// The jog wheel's choices depend on the jog page shown; those of other kinds do not.
int choiceCount (catalogue::CtMode mode, catalogue::ControlKind kind, catalogue::JogFunction jog);
int choiceValue (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog);
const char* choiceName (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog);

int messageChoiceCount (catalogue::CtMode mode, catalogue::ControlKind kind, catalogue::JogFunction jog);
int messageChoiceValue (catalogue::CtMode mode, catalogue::ControlKind kind, int position, catalogue::JogFunction jog);
const char* messageChoiceName (catalogue::CtMode mode, catalogue::ControlKind kind, int position, int typeCode, catalogue::JogFunction jog);

/** The first position whose value equals value, or -1. */
int indexOfChoice (catalogue::CtMode mode, catalogue::ControlKind kind, int value, catalogue::JogFunction jog);
int indexOfMessageChoice (catalogue::CtMode mode, catalogue::ControlKind kind, int value, catalogue::JogFunction jog);

} // namespace choices

} // namespace model
