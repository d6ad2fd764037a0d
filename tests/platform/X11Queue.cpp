// The tests reach the display the same way the watch does.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/X11Queue.h"

namespace x11queue
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Xlib ignores the value returned; what counts is that the handler returns at all, since Xlib's
// default one ends the program.
int noteError (::Display*, XErrorEvent*) { return 0; }
} // namespace

bool haveDisplay()
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return false;

    juce::X11Symbols::getInstance()->xSetErrorHandler (noteError);
    return true;
}

bool queueKeyPressUnseen (juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    const auto handle = (::Window) peer->getNativeHandle();

    // Held to the end, so that another thread taking the same lock cannot read the event between
    // the sync and the count.
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    XEvent event {};
    event.xkey.type = 2; // KeyPress, a name the framework takes back for its own class
    event.xkey.display = display;
    event.xkey.window = handle;
    event.xkey.root = x11.xRootWindow (display, x11.xDefaultScreen (display));
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    // A key event carries a keycode, not a letter, and the code for A depends on the server's
    // keyboard mapping.
    event.xkey.keycode = x11.xKeysymToKeycode (display, XK_a);

    x11.xSendEvent (display, handle, False, KeyPressMask, &event);
    // False keeps the queued events; True would discard the key press just read.
    x11.xSync (display, False);
    return x11.xEventsQueued (display, QueuedAlready) > 0;
}
#else
bool haveDisplay()
{
    return false;
}

bool queueKeyPressUnseen (juce::Component&)
{
    return false;
}
#endif
} // namespace x11queue
