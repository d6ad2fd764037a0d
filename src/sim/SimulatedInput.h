#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace sim
{
/** One line of what a surface is told to do (KELO_SIM_INPUT, or the sequencer stand-in's input),
    read but not yet done.

    Hexadecimal bytes ("90 3C 7F") are one complete message to send; "touch N" touches control N;
    "unplug" and "plug" pull and put back the cable. Blank lines and lines beginning with "#" are
    nothing to do. Anything else is unreadable, with the reason why.
*/
struct InputLine
{
    enum Kind
    {
        nothing,
        message,
        touch,
        unplug,
        plug,
        unreadable
    };

    Kind kind = nothing;

    /** The message a line of bytes spells. */
    juce::MidiMessage midi;

    /** The control a touch names: any number of one or two digits, checked when it is touched. */
    int controlId = 0;

    /** For an unreadable line, in words for the log. */
    juce::String why;

    static InputLine parse (const juce::String& line);
};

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
