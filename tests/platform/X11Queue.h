#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the tests need of the X11 connection, kept apart from GoogleTest, whose names the X11
    headers' macros (None, Bool) would break.
*/
namespace x11queue
{
/** True when the program has an X display. Like the application, the tests then only note the
    server's errors instead of ending on the first: a bare X server without a window manager
    lacks atoms the framework asks for.
*/
bool haveDisplay();

/** Sends the window's peer a key press of the letter A, then waits for a reply from the server.
    That reads the key press into Xlib's queue without the event loop's handler seeing it: the
    state a reply-waiting call elsewhere leaves behind. Returns whether the key is in the queue.
*/
bool queueKeyPressUnseen (juce::Component& window);
} // namespace x11queue
