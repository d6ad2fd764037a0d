#pragma once

#include "platform/MidiService.h"
#include "ui/PortPicker.h"

namespace editor
{

/** The ports the editor sends a mapping to: the output ports that belong to a surface. */
namespace surfacePorts
{
/** True when the name, ignoring case, holds "Vantel", or both "orvel" and "midi". */
bool isAcceptedDeviceName (const juce::String& name);

/** The system's output port names in its order, without duplicates or blank names, that are accepted. */
juce::StringArray listAcceptedOutputDevices (platform::MidiService& midi);

/** What "Select your device" says while no surface is there to choose. */
inline constexpr const char* noSurfaceText = "No Vantel M or Vantel X found.\n\nConnect the surface with its USB cable and switch it on; it appears here by itself.";

/** The "Select your device" dialog's picker: the accepted outputs, following the ports as they
    come and go, Connect only for one of them, and while there is none, noSurfaceText. The service
    must outlive the picker.
*/
ui::PortPicker::Options pickerOptions (platform::MidiService& midi);
} // namespace surfacePorts

} // namespace editor
