#include "sim/SimulatedInput.h"

#include "platform/FollowedFile.h"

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
    platform::FollowedFile followed (file);
    std::string pending;
    bool skipping = false;
    char buffer[1024];

    while (! threadShouldExit())
    {
        const auto n = followed.read (buffer, sizeof (buffer));

        if (n == 0)
        {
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
}
} // namespace sim
