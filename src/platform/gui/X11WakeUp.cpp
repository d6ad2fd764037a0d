// The framework's X11 declarations are meant for its own modules; this file needs the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/gui/X11WakeUp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
class X11WakeUp::Watch final : private juce::Timer
{
public:
    Watch() { startTimer (intervalMs); }
    ~Watch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

        if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
            return;

        auto* display = windowSystem->getDisplay();
        auto& x11 = *juce::X11Symbols::getInstance();
        const auto window = anyWindowOfOurs();

        if (window == 0)
            return;

        juce::XWindowSystemUtilities::ScopedXLock xLock;

        // QueuedAlready only looks at the queue; it neither reads nor writes the connection.
        if (x11.xEventsQueued (display, QueuedAlready) == 0)
            return;

        // A client message of no known type: the server sends it back through the socket, which
        // wakes the event loop, and the window ignores it.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = None;
        event.xclient.format = 32;
        x11.xSendEvent (display, window, False, NoEventMask, &event);
        x11.xFlush (display);
    }

    static ::Window anyWindowOfOurs()
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                return (::Window) peer->getNativeHandle();

        return 0;
    }
};
#else
class X11WakeUp::Watch
{
};
#endif

X11WakeUp::X11WakeUp()
    : watch (std::make_unique<Watch>())
{
}

X11WakeUp::~X11WakeUp() = default;
} // namespace platform
