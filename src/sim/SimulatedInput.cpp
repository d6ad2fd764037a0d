/*
 * Reads simulated input line by line from a file that may still be growing. InputFollower's thread
 * collects the bytes it reads, cuts them at line ends and hands the lines as text to onLine, on
 * that same thread. InputLine::parse is separate and keeps no state: it sorts one line into a
 * touch, a plug or unplug, a MIDI message or an unreadable line with its reason.
 */
#include "sim/SimulatedInput.h"

#include "platform/FollowedFile.h"

#include <optional>

namespace sim
{
namespace
{
/** The message that a line of hexadecimal bytes spells, when it spells exactly one complete message. */
std::optional<juce::MidiMessage> messageOfHexLine (const juce::StringArray& tokens)
{
    std::vector<uint8_t> bytes;

    for (auto& t : tokens)
    {
        if (t.length() > 2 || ! t.containsOnly ("0123456789abcdefABCDEF"))
            return std::nullopt;
        bytes.push_back ((uint8_t) t.getHexValue32());
    }

    // The first byte must be a status byte, so running status is refused, and F7 can only end a
    // SysEx.
    if (bytes.empty() || bytes[0] < 0x80 || bytes[0] == 0xf7)
        return std::nullopt;

    const bool isSysEx = bytes[0] == 0xf0;
    // A SysEx has no fixed length to compare with; the F7 at its end is checked instead.
    const size_t expected = isSysEx ? bytes.size() : (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]);

    if (bytes.size() != expected || (isSysEx && (bytes.size() < 2 || bytes.back() != 0xf7)))
        return std::nullopt;

    // Whatever follows the first byte must be a data byte, except the F7 that closes a SysEx.
    for (size_t i = 1; i < bytes.size() - (isSysEx ? 1 : 0); ++i)
        if (bytes[i] >= 0x80)
            return std::nullopt;

    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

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

InputLine InputLine::parse (const juce::String& line)
{
    const auto text = line.trim();
    InputLine read;

    if (text.isEmpty() || text.startsWith ("#"))
        return read;

    const auto tokens = juce::StringArray::fromTokens (text, " \t", {});
    auto unreadableFor = [&read] (const char* why)
    {
        read.kind = unreadable;
        read.why = why;
        return read;
    };

    if (tokens.size() == 1 && (tokens[0] == "unplug" || tokens[0] == "plug"))
    {
        read.kind = tokens[0] == "plug" ? plug : unplug;
        return read;
    }

    if (tokens.size() == 2 && tokens[0] == "touch")
    {
        // Two digits at most: 0 to 99 pass, without a check that such a control exists.
        if (! tokens[1].containsOnly ("0123456789") || tokens[1].length() > 2)
            return unreadableFor ("not a control id");

        read.kind = touch;
        read.controlId = tokens[1].getIntValue();
        return read;
    }

    if (const auto message = messageOfHexLine (tokens))
    {
        // Qualified because the local message hides the enumerator.
        read.kind = InputLine::message;
        read.midi = *message;
        return read;
    }

    return unreadableFor ("not a complete message in hexadecimal bytes, nor touch N, unplug or plug");
}

InputFollower::InputFollower (const juce::File& f, LineCallback callback)
    : juce::Thread ("Kelo simulated input")
    , file (f)
    , onLine (std::move (callback))
{
    startThread();
}

InputFollower::~InputFollower()
{
    // Ends the wait in run early; a call of onLine still has to return within the 2000 ms.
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

        // An unfinished line stays in pending until later reads complete it.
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

            // These are the last bytes of the line reported as too long; the next line is read
            // normally again.
            if (skipping)
            {
                skipping = false;
                continue;
            }

            // Lets files with CRLF line ends read the same.
            if (! line.empty() && line.back() == '\r')
                line.pop_back();

            onLine (asciiText (line));
        }
    }
}
} // namespace sim
