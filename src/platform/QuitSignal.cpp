/*
 * Turns SIGTERM into an ordinary call on the message loop, through a pipe that the signal handler
 * writes to and the loop watches. The loop's callback is registered before the handler is
 * installed, so a signal caught by the handler already has a reader.
 */
#include "platform/QuitSignal.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
int signalPipe[2] = { -1, -1 };

// Only async-signal-safe work here: one byte into the pipe wakes the message loop.
void quitSignalHandler (int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (signalPipe[1], &byte, 1);
}
} // namespace

void onQuitSignal (std::function<void()> onQuit)
{
    if (signalPipe[0] < 0 && ::pipe (signalPipe) != 0)
        return;

    // Neither end may block: the handler could otherwise hang on a full pipe, and the draining
    // loop below on an empty one.
    for (int fd : signalPipe)
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [quit = std::move (onQuit)] (int fd)
                                              {
                                                  // Signals that arrived together are drained together
                                                  // and give one call.
                                                  char buffer[16];
                                                  while (::read (fd, buffer, sizeof (buffer)) > 0)
                                                  {
                                                  }
                                                  quit(); });

    struct sigaction action
    {
    };
    action.sa_handler = quitSignalHandler;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGTERM, &action, nullptr);
}
#else
void onQuitSignal (std::function<void()>)
{
}
#endif
} // namespace platform
