#pragma once

#include "model/RecordTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace model
{

/** The words for a control and for the message it sends: what the editor shows on a control, and
    what screen readers hear for it. The editor's buttons and the command line's "show" take them
    from here, so both say the same.
*/
namespace controlTexts
{
/** What a person calls the control: "Strip 1 select", "Master fader", "Play"; empty for no control. */
juce::String controlName (int id);

/** The message as the editor shows it on the control: in HUI mode the function's name, in the MCP
    modes the message ("CC16", "PB.1", "C#(4)"); empty for a HUI value without a name. The value is
    the control's "value" in the map; the type and channel come from the mode's record table.
*/
juce::String messageLabel (catalogue::CtMode mode, catalogue::ControlKind kind, int id, int value, const RecordTables& records, catalogue::JogFunction jog);

/** The message in words, for screen readers: "Note C#(4), channel 1", "Controller 74, channel 5";
    in HUI mode, and for an empty label, the label itself.
*/
juce::String describeMessage (const juce::String& label, catalogue::CtMode mode, int id, const RecordTables& records, catalogue::JogFunction jog);

/** A message that a control sends, in the words of describeMessage: "Note A#(0), channel 1",
    "Controller 64, channel 2", "Pitch bend, channel 2"; empty for a message of another kind.
*/
juce::String describeSent (const juce::MidiMessage& message);

} // namespace controlTexts

} // namespace model
