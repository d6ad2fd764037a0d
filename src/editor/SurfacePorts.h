#pragma once

#include "ui/PortPicker.h"

/** The ports the editor sends a mapping to: the output ports that belong to a surface. */
namespace surfacePorts
{
/** True when the name, ignoring case, holds "Vantel", or both "orvel" and "midi". */
bool isAcceptedDeviceName (const juce::String& name);

/** The system's output port names in its order, without duplicates or blank names, that are accepted. */
juce::StringArray listAcceptedOutputDevices();

/** The "Select your device" dialog's picker: the accepted outputs, and Connect only for one of them. */
PortPicker::Options pickerOptions();
} // namespace surfacePorts
