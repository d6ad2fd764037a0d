#pragma once

#include <juce_core/juce_core.h>

namespace devices
{
/** Windows' classic MIDI API cuts a port's name at this many characters. */
constexpr int cutNameLength = 31;

/** The name with what tells its direction taken out: Windows' "MIDIIN2 (X)" and "MIDIOUT2 (X)"
    both give "MIDI2 (X)", and a word "In", "Out", "Input" or "Output" (in any case) goes.
*/
juce::String pairingKey (const juce::String& name);

/** Whether an input and an output of different names belong to one device by their names alone:
    their keys are the same (letter case counts), or, where one was cut to cutNameLength characters, one key begins the
    other.
*/
bool namesPair (const juce::String& inputName, const juce::String& outputName);

/** Whether the name is a firmware loader's, also where Windows cut it short
    ("MIDIOUT2 (Orvel firmware upgrad").
*/
bool isLoaderPortName (const juce::String& name);

} // namespace devices
