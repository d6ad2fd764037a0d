#include "sim/SimulatedInput.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sim
{
namespace
{
/** The lines are ASCII; any other byte (or a broken UTF-8 sequence) reads as '?'. */
juce::String asciiText (const std::string& bytes)
{
    std::string text (bytes);
    for (auto& c : text)
        if ((unsigned char) c >= 0x80 || c == 0)
            c = '?';
    return juce::String (text.c_str());
}
} // namespace

InputFollower::InputFollower (const juce::File& f, LineCallback callback)
    : juce::Thread ("Kelo simulated input")
    , file (f)
    , onLine (std::move (callback))
{
    startThread();
}

InputFollower::~InputFollower()
{
    stopThread (2000);
}

void InputFollower::run()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    const auto path = file.getFullPathName();
    int fd = -1;
    std::string pending;
    bool skipping = false;
    char buffer[1024];

    while (! threadShouldExit())
    {
        if (fd < 0)
        {
            // Without O_NONBLOCK, opening a FIFO would wait for a writer and could not be stopped.
            fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK);

            if (fd < 0)
            {
                wait (pollMs);
                continue;
            }
        }

        const auto n = ::read (fd, buffer, sizeof (buffer));

        if (n <= 0)
        {
            // The end of the file, or a FIFO without a writer (or none yet): wait for more.
            wait (pollMs);
            continue;
        }

        pending.append (buffer, (size_t) n);

        for (;;)
        {
            const auto end = pending.find ('\n');

            if (end == std::string::npos)
            {
                // A line too long to be one of ours is reported once, shortened, and then skipped
                // up to its end.
                if (pending.size() > (size_t) maxLineLength)
                {
                    if (! skipping)
                        onLine (asciiText (pending.substr (0, 64)) + " ... (too long)");

                    skipping = true;
                    pending.clear();
                }
                break;
            }

            auto line = pending.substr (0, end);
            pending.erase (0, end + 1);

            if (skipping)
            {
                skipping = false;
                continue;
            }

            if (! line.empty() && line.back() == '\r')
                line.pop_back();

            onLine (asciiText (line));
        }
    }

    if (fd >= 0)
        ::close (fd);
#else
    juce::ignoreUnused (file, onLine);
#endif
}
} // namespace sim
