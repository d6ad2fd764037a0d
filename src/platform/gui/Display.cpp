// The framework's X11 declarations are meant for its own modules; this file needs the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/gui/Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace platform
{
juce::String displayProblem()
{
#if JUCE_LINUX || JUCE_BSD
    // An unset DISPLAY gives a null pointer, which juce::String turns into an empty string, so
    // unset and empty end in the same message.
    const juce::String name (std::getenv ("DISPLAY"));

    if (name.isEmpty())
        return "cannot open the X display: DISPLAY is not set";

    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return "cannot open the X display \"" + name + "\"";
#endif

    return {};
}

bool isOnScreen (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    // Asking must not open a connection as a side effect: with no window system yet, there is no
    // window on the screen either.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(), (::Window) peer.getNativeHandle(), &attributes) == 0
        || attributes.map_state != IsViewable)
        return false;

    // X reports physical pixels while the peer keeps logical ones: at a scale of 2, bounds of 400
    // by 300 must match attributes of 800 by 600.
    const auto size = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());
    return attributes.width == size.getWidth() && attributes.height == size.getHeight();
#else
    return peer.getComponent().isShowing();
#endif
}
} // namespace platform
