/*
 * Compares two mapping sessions by the bytes their controls send, and puts the differences into
 * words. compare builds a message table for each session, walks the control ids and keeps those
 * whose bytes differ; lines then turns that result into text. describe chooses the wording for
 * both compare and describeSent, and falls back on bytesText where it finds no words.
 */
#include "model/MapComparison.h"

#include "model/ControlTexts.h"
#include "model/Identifiers.h"
#include "model/SurfaceMessages.h"

#include <cstring>

namespace model
{

namespace mapComparison
{
namespace
{
// Order counts: the same messages in another order are a difference. Timestamps are not looked at.
bool sameMessages (const std::vector<juce::MidiMessage>& a, const std::vector<juce::MidiMessage>& b)
{
    if (a.size() != b.size())
        return false;

    // The lengths are compared first, so that memcmp never reads past the end of the shorter
    // message.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].getRawDataSize() != b[i].getRawDataSize() || std::memcmp (a[i].getRawData(), b[i].getRawData(), (size_t) a[i].getRawDataSize()) != 0)
            return false;

    return true;
}

// The messages must be those of this id under this session: in HUI mode the label comes from the
// session's map, not from the bytes.
juce::String describe (const MappingSession& session, int id, const std::vector<juce::MidiMessage>& messages)
{
    if (messages.empty())
        return "nothing";

    const auto mode = session.getCurrentMode();

    // A HUI control is known by its function's name; what it sends is a pair of zone and port.
    if (catalogue::isHuiMode (mode))
    {
        const auto control = session.getCurrentMap().getControlById (id);
        const auto label = control.isValid() ? controlTexts::messageLabel (mode, catalogue::controlKindOf (id), id, control[ids::value].toString().getIntValue(), session.getRecords(), session.getJog())
                                             : juce::String();
        return label.isNotEmpty() ? label : bytesText (messages);
    }

    // Only a lone message is put into words; a pair such as B0 0F 0D, B0 2F 40 is shown as bytes.
    const auto words = messages.size() == 1 ? controlTexts::describeSent (messages.front()) : juce::String();
    return words.isNotEmpty() ? words : bytesText (messages);
}
} // namespace

// The pointer leads into controls, so it holds only while the comparison lives and that vector is
// unchanged.
const ControlDifference* Comparison::find (int id) const
{
    for (const auto& difference : controls)
        if (difference.id == id)
            return &difference;

    return nullptr;
}

Comparison compare (const MappingSession& ours, const MappingSession& theirs)
{
    const surfaceMessages::MessageTable ourTable (ours), theirTable (theirs);
    Comparison comparison;
    comparison.ourMode = ours.getCurrentMode();
    comparison.theirMode = theirs.getCurrentMode();

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        const auto& a = ourTable.messagesOf (id);
        const auto& b = theirTable.messagesOf (id);

        if (sameMessages (a, b))
            continue;

        // The messages are copied, since both tables end with this function while the result
        // outlives it.
        ControlDifference difference { id, describe (ours, id, a), describe (theirs, id, b), a, b };

        // Words alike for different bytes (a HUI function's name on two rows): the bytes tell them apart.
        if (difference.ours == difference.theirs)
        {
            difference.ours << " (" << bytesText (a) << ")";
            difference.theirs << " (" << bytesText (b) << ")";
        }

        comparison.controls.push_back (std::move (difference));
    }

    return comparison;
}

juce::String describeSent (const MappingSession& session, int id)
{
    return describe (session, id, surfaceMessages::messagesOf (session, id));
}

juce::String bytesText (const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray texts;

    // A group size of 1 puts a space between bytes, so 0xB0, 0x0F, 0x0D reads "B0 0F 0D".
    for (const auto& m : messages)
        texts.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 1).toUpperCase());

    return texts.joinIntoString (", ");
}

juce::String modeText (catalogue::CtMode mode)
{
    return catalogue::modeIdString (mode) + " (" + catalogue::modeDisplayName (mode) + ")";
}

juce::StringArray lines (const Comparison& comparison)
{
    // The arrow is three bytes of UTF-8, which a juce::String must be told, as it takes a plain
    // char pointer for ASCII.
    const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    juce::StringArray result;

    if (comparison.modesDiffer())
        result.add ("Mode: " + modeText (comparison.ourMode) + arrow + modeText (comparison.theirMode));

    for (const auto& difference : comparison.controls)
        result.add (controlTexts::controlName (difference.id) + ": " + difference.ours + arrow + difference.theirs);

    return result;
}
} // namespace mapComparison

} // namespace model
