#pragma once

#include "model/MappingSession.h"

#include <vector>

namespace model
{

/** What two maps send that differs: the mode that a transfer's header names, and for each control
    of the unit the messages the surface sends when it is touched (see surfaceMessages), so that
    two maps compare as what a send of each would leave on the surface, whatever their files say
    (a button of value 0 sends note 0 on channel 1; a fixed mode sends its own tables).

    Both sessions are read under their own unit and jog page; the command line and the editor give
    them the same ones.
*/
namespace mapComparison
{
/** One control whose messages differ, with each side's in the words of the status line. */
struct ControlDifference
{
    int id = 0;
    juce::String ours, theirs;
    std::vector<juce::MidiMessage> ourMessages, theirMessages;
};

struct Comparison
{
    catalogue::CtMode ourMode = catalogue::CtMode::nuendo, theirMode = catalogue::CtMode::nuendo;
    std::vector<ControlDifference> controls; // lowest id first

    bool modesDiffer() const { return ourMode != theirMode; }
    bool same() const { return ! modesDiffer() && controls.empty(); }

    /** The difference of that control, or nullptr when it sends the same on both sides. */
    const ControlDifference* find (int id) const;
};

Comparison compare (const MappingSession& ours, const MappingSession& theirs);

/** What the control sends under the session, in words: "Note A#(0), channel 1" in the MCP modes,
    the function's name in HUI mode (as the editor shows it), the bytes where there are no such
    words, "nothing" for a control that sends nothing.
*/
juce::String describeSent (const MappingSession& session, int id);

/** The bytes of messages in hexadecimal, "B0 0F 0D, B0 2F 40". */
juce::String bytesText (const std::vector<juce::MidiMessage>& messages);

/** The mode as "logic (Logic Pro)": the name mapping files carry, then the editor's. */
juce::String modeText (catalogue::CtMode mode);

/** The lines of kelo diff: the mode when it differs, then one line a control, "Strip 5 record:
    Note A#(0), channel 1 → Controller 64, channel 2"; none when both send the same.
*/
juce::StringArray lines (const Comparison& comparison);

} // namespace mapComparison

} // namespace model
