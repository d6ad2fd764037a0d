#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
/** Shows a dialog of ours in front of the window it belongs to: centred over the owner's window,
    and named to the window system as that window's dialog (on X11 its WM_TRANSIENT_FOR), so
    that clicking the owner never buries it. The owner may be any component of the owning window,
    or nullptr for a dialog of no window (it is then centred on the screen). The dialog is put on
    the desktop when it is not there yet; call this before it is first shown, and before its
    window is mapped: the framework maps a window on the desktop that is brought to the front, as
    when it takes a native title bar there, so such a dialog is best made off the desktop.
*/
void showOver (juce::TopLevelWindow& dialog, juce::Component* owner);

} // namespace platform
