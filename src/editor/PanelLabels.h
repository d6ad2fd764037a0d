#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor
{

namespace panels
{
/** A Label as both panels make them: centred, not editable, black text, which changes only through
    setText (it does not follow its text as a Value).
*/
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float fontHeight, bool legendBackground);

/** The text colours that the mixer's channel numbers and knob texts use. */
void useClearEditorColours (juce::Label& label);
} // namespace panels

} // namespace editor
