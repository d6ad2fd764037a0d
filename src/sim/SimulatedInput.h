#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace sim
{
/** Follows a file or a FIFO as `tail -f` does, on a thread of its own, and hands each complete line
    (without its line end) to a callback on that thread.

    It reads the file from its beginning, then waits for more: a file that does not exist yet is
    opened when it appears; a FIFO is opened without waiting for a writer, and when its writer
    closes, the next writer's lines follow. A line without its line end waits for it. Going stops
    the thread: it never blocks in an open or a read, so it stops within a poll's time.
*/
class InputFollower final : private juce::Thread
{
public:
    using LineCallback = std::function<void (const juce::String& line)>;

    static constexpr int pollMs = 20;

    /** A longer line is handed on as its first 64 characters followed by " ... (too long)". */
    static constexpr int maxLineLength = 4096;

    InputFollower (const juce::File& file, LineCallback onLine);
    ~InputFollower() override;

private:
    void run() override;

    const juce::File file;
    const LineCallback onLine;
};

} // namespace sim
