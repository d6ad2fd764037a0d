#pragma once

#include "devices/SurfaceDirectory.h"
#include "ui/PortPicker.h"

#include <vector>

namespace editor
{

/** The devices the editor sends a mapping to: every surface with an output, those it knows first. */
namespace surfacePorts
{
/** True when the name, ignoring case, holds "Vantel", or both "orvel" and "midi". */
bool isAcceptedDeviceName (const juce::String& name);

/** Whether the editor knows the surface for one of its units: by its product, by the user's word
    for its port, or by its name.
*/
bool isKnownSurface (const devices::Surface& surface);

/** The surfaces a map can go to (those with an output, firmware loaders left out), the known ones
    first, then the other ports, each group in the system's order.
*/
std::vector<devices::Surface> listSurfaces (const devices::SurfaceDirectory& directory);

/** Their selectors, as the dialog offers them. */
juce::StringArray listSelectors (const devices::SurfaceDirectory& directory);

/** What "Select your device" says while there is no port at all. */
inline constexpr const char* noSurfaceText = "No MIDI device found: no Vantel M or Vantel X either.\n\nConnect the surface with its USB cable and switch it on; it appears here by itself.";

/** What it says above the list while it offers ports but none it knows. */
juce::String describeOffered (const devices::SurfaceDirectory& directory, const juce::StringArray& selectors);

/** The "Select your device" dialog's picker: the surfaces of listSelectors, following the ports as
    they come and go, with the one of that selector chosen at first (the one connected now), and
    while there is none, noSurfaceText. The directory must outlive the picker.
*/
ui::PortPicker::Options pickerOptions (const devices::SurfaceDirectory& directory, const juce::String& connected);
} // namespace surfacePorts

} // namespace editor
