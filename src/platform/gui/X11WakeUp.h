#pragma once

#include <memory>

namespace platform
{
/** Keeps X11 input from waiting in Xlib's queue.

    The framework's Linux event loop runs its X11 handler only when the display connection's
    socket has data. Any request that waits for a reply (the tooltip's pointer query does one
    every 123 ms) also reads whatever events have arrived into Xlib's own queue, and those then
    sit there until the next event reaches the socket: a key pressed at that moment is handled
    only when the user moves the mouse or presses another key. While an X11WakeUp exists, it
    checks that queue a few times a second and, when events wait there, sends the program a
    harmless message of its own so that the handler runs and takes them all.

    Does nothing on other systems or without a display.
*/
class X11WakeUp
{
public:
    X11WakeUp();
    ~X11WakeUp();

    X11WakeUp (const X11WakeUp&) = delete;
    X11WakeUp& operator= (const X11WakeUp&) = delete;

    /** How often the queue is checked. */
    static constexpr int intervalMs = 40;

private:
    class Watch;
    std::unique_ptr<Watch> watch;
};
} // namespace platform
