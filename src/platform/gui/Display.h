#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class ComponentPeer;
}

namespace platform
{
/** Why the program cannot open a window here, or an empty string when it can. On Linux: no X
    display named in DISPLAY, or one that cannot be opened. As with every X client, an unset
    DISPLAY means no display (the framework would otherwise try ":0.0", another session's).
*/
juce::String displayProblem();

/** True when the native window is on the screen: mapped, and so is every window around it (on
    X11 the window manager's frame), so that what is drawn into it is seen; and the window system
    gives it the size that the peer holds for it (while a window manager takes a new window in,
    the two can differ for a moment). Asks the X server, a round trip. On other systems, whether
    the window's component is showing.
*/
bool isOnScreen (juce::ComponentPeer& peer);
} // namespace platform
