#include "model/SurfaceMessages.h"
#include "EditedMaps.h"
#include "TestSupport.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace model
{

using namespace catalogue;
using namespace surfaceMessages;
using testsupport::editStrip3Mute;
using Unit = MappingSession::Unit;

namespace
{
juce::MidiMessage message (const char* hex)
{
    const auto bytes = testsupport::hexBytes (hex);
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

juce::String hexOf (const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray texts;
    for (auto& m : messages)
        texts.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 1).toUpperCase());
    return texts.joinIntoString (" | ");
}

struct Case
{
    CtMode mode;
    Unit unit;
    int jogPage;
    int id;
    const char* sends; // what the control sends, messages apart by " | "; empty for nothing
};

// Strip and master, buttons, knobs, faders and the jog wheel; the MCP defaults of nuendo and HUI's
// zone and port pairs; the Vantel X has no master section.
const Case cases[] = {
    { CtMode::nuendo, Unit::m, 0, 19, "90 12 7F" }, // Strip 3 mute
    { CtMode::nuendo, Unit::m, 0, 67, "B0 12 40" }, // Strip 3 knob
    { CtMode::nuendo, Unit::m, 0, 79, "E2 00 00" }, // Strip 3 fader
    { CtMode::nuendo, Unit::m, 0, 60, "90 5E 7F" }, // Play
    { CtMode::nuendo, Unit::m, 0, 85, "E8 00 00" }, // Master fader
    { CtMode::nuendo, Unit::m, 0, 73, "B0 3C 40" }, // Jog wheel left, page 0
    { CtMode::nuendo, Unit::m, 1, 73, "90 62 40" }, // page 1: a pair of functions
    { CtMode::nuendo, Unit::m, 1, 74, "90 63 40" },
    { CtMode::nuendo, Unit::m, 0, 75, "" },         // Jog page 1 sends nothing
    { CtMode::nuendo, Unit::m, 0, 47, "90 6E 7F" }, // Strip 7 and 8 fader touch: rows of their own, not the fixed note rows
    { CtMode::nuendo, Unit::m, 0, 48, "90 6F 7F" }, // whose device rows carry the same numbers
    { CtMode::nuendo, Unit::m, 0, 64, "90 65 7F" }, // Scrub, the last button
    { CtMode::nuendo, Unit::x, 0, 19, "90 12 7F" },
    { CtMode::nuendo, Unit::x, 0, 79, "E2 00 00" },
    { CtMode::nuendo, Unit::x, 0, 60, "" }, // no Play on the X
    { CtMode::nuendo, Unit::x, 0, 85, "" },
    { CtMode::nuendo, Unit::x, 0, 1, "90 00 7F" },  // the first and the last control of each kind the X has,
    { CtMode::nuendo, Unit::x, 0, 48, "90 6F 7F" }, // and the M's controls just past them
    { CtMode::nuendo, Unit::x, 0, 49, "" },
    { CtMode::nuendo, Unit::x, 0, 65, "B0 10 40" },
    { CtMode::nuendo, Unit::x, 0, 72, "B0 17 40" },
    { CtMode::nuendo, Unit::x, 0, 73, "" },
    { CtMode::nuendo, Unit::x, 0, 77, "E0 00 00" },
    { CtMode::nuendo, Unit::x, 0, 84, "E7 00 00" },
    { CtMode::proTools, Unit::m, 0, 19, "B0 0F 02 | B0 2F 42" }, // zone 2 (strip 3), port 2 (mute)
    { CtMode::proTools, Unit::m, 0, 67, "B0 42 40" },            // V-pot 3
    { CtMode::proTools, Unit::m, 0, 79, "B0 02 00 | B0 22 00" }, // fader 3, high then low byte
    { CtMode::proTools, Unit::m, 0, 85, "B0 08 00 | B0 28 00" },
    { CtMode::proTools, Unit::x, 0, 19, "B0 0F 02 | B0 2F 42" },
    { CtMode::userDefined, Unit::m, 0, 19, "B4 14 7F" }, // edited
    { CtMode::userDefined, Unit::x, 0, 19, "B4 14 7F" },
};
} // namespace

TEST (SurfaceMessages, EachControlSendsItsRowAndThatMessageNamesIt)
{
    for (const auto& c : cases)
    {
        MappingSession session (MappingSession::Settings::untouched);
        session.setMode (c.mode);
        if (c.mode == CtMode::userDefined)
            editStrip3Mute (session);
        session.setUnit (c.unit);
        session.setJog ({ c.jogPage, 0 });

        const MessageTable table (session);
        const auto sent = table.messagesOf (c.id);
        SCOPED_TRACE (juce::String (modeIdString (c.mode)) + (c.unit == Unit::x ? " X" : " M") + " page " + juce::String (c.jogPage) + " id " + juce::String (c.id));
        EXPECT_EQ (hexOf (sent), c.sends);
        EXPECT_EQ (hexOf (messagesOf (session, c.id)), c.sends);

        if (sent.empty())
            continue;

        // The last message names the control after the one before it, whatever its value.
        const auto& last = sent.back();
        const auto before = sent.size() == 2 ? sent[0] : juce::MidiMessage();
        const auto* b = last.getRawData();
        juce::MidiMessage otherValue;
        if ((b[0] & 0xf0) == 0xe0)
            otherValue = juce::MidiMessage (b[0], 0x15, 0x6a);
        else if (sent.size() == 2 && b[1] == 0x2f)
            otherValue = juce::MidiMessage (b[0], b[1], b[2] & 0x0f); // a HUI switch's release
        else
            otherValue = juce::MidiMessage (b[0], b[1], b[2] == 0 ? 0x21 : 0);

        const int expected = c.id == 74 && c.jogPage == 0 ? 73 : c.id;
        EXPECT_EQ (table.controlSending (otherValue, before), expected);
        EXPECT_EQ (controlSending (session, otherValue, before), expected);
    }
}

TEST (SurfaceMessages, EveryControlIsNamedByWhatItSendsUnlessALowerIdSendsTheSame)
{
    for (auto mode : { CtMode::nuendo, CtMode::logic, CtMode::proTools })
    {
        MappingSession session (MappingSession::Settings::untouched);
        session.setMode (mode);
        const MessageTable table (session);
        int numNamed = 0;

        for (int id = 1; id <= numControls; ++id)
        {
            const auto sent = table.messagesOf (id);
            if (sent.empty())
                continue;

            const int named = table.controlSending (sent.back(), sent.size() == 2 ? sent[0] : juce::MidiMessage());
            EXPECT_TRUE (named == id || (named > 0 && named < id && hexOf (table.messagesOf (named)) == hexOf (sent)))
                << modeIdString (mode) << " id " << id << " sends " << hexOf (sent) << ", named " << named;
            numNamed += named == id ? 1 : 0;
        }

        // Most controls send a message of their own.
        EXPECT_GT (numNamed, 60) << modeIdString (mode);
    }
}

TEST (SurfaceMessages, MessagesNoControlSendsGiveNone)
{
    MappingSession session (MappingSession::Settings::untouched);
    const MessageTable table (session);

    for (auto hex : { "90 7F 7F", "B5 01 00", "EF 00 40", "A0 11 10", "C0 05", "F8", "FA", "FC", "FE", "FF", "F0 1D 03 00 75 00 01 7F F7" })
        EXPECT_EQ (table.controlSending (message (hex)), 0) << hex;

    // A HUI port names a control only after its zone; a zone alone names none.
    session.setMode (CtMode::proTools);
    const MessageTable hui (session);
    EXPECT_EQ (hui.controlSending (message ("B0 2F 42")), 0);
    EXPECT_EQ (hui.controlSending (message ("B0 0F 02")), 0);
    EXPECT_NE (hui.controlSending (message ("B0 2F 43"), message ("B0 0F 02")), 19); // another port of strip 3
}

TEST (SurfaceMessages, OfTwoControlsSendingOneMessageTheLowestIdHasIt)
{
    MappingSession session (MappingSession::Settings::untouched);
    editStrip3Mute (session);
    auto& records = session.getRecords();

    // Strip 5 mute (21) made to send what strip 3 mute sends.
    records.setType (CtMode::userDefined, 21, session.getJog(), controllerCode);
    records.setChannel (CtMode::userDefined, 21, session.getJog(), 5);
    records.setData (CtMode::userDefined, 21, session.getJog(), 20);
    session.getCurrentMap().getControlById (21).setProperty (ids::value, 20, nullptr);

    const MessageTable table (session);
    EXPECT_EQ (hexOf (table.messagesOf (21)), "B4 14 7F");
    EXPECT_EQ (table.controlSending (message ("B4 14 00")), 19);

    // The two jog controls share the wheel's controller on page 0.
    EXPECT_EQ (table.controlSending (message ("B0 3C 41")), 73);
}

TEST (SurfaceMessages, MonitorLinesSayWhatAMessageIsAndWhose)
{
    MappingSession session (MappingSession::Settings::untouched);
    const MessageTable table (session);
    const juce::Time at (2026, 11, 17, 8, 5, 9, 42, true);

    struct Line
    {
        const char* hex;
        const char* text;
    };

    const Line lines[] = {
        { "90 12 7F", "08:05:09.042  90 12 7F  Note on F#(0) (18), channel 1, velocity 127  Strip 3 mute" },
        { "80 12 00", "08:05:09.042  80 12 00  Note off F#(0) (18), channel 1, velocity 0  Strip 3 mute" },
        { "B0 12 41", "08:05:09.042  B0 12 41  Controller 18, channel 1, value 65  Strip 3 knob" },
        { "E8 00 40", "08:05:09.042  E8 00 40  Pitch bend, channel 9, value 8192  Master fader" },
        { "C3 05", "08:05:09.042  C3 05  Program 5, channel 4  no control sends this" },
        { "F8", "08:05:09.042  F8  Clock  no control sends this" },
        { "FE", "08:05:09.042  FE  Active sensing  no control sends this" },
        { "F0 7E 7F 06 01 F7", "08:05:09.042  F0 7E 7F 06 01 F7  System exclusive, 6 bytes  no control sends this" },
    };

    for (auto& l : lines)
        EXPECT_EQ (monitorLine (message (l.hex), at, table).toText(), l.text);
}

namespace
{
/** Control id made to send a message in the user-defined mode, as an edit in the lists or a paste
    leaves it; id 0 edits nothing.
*/
struct Edit
{
    int id = 0;
    int typeCode = 0, channel = 1, data = 0;
};

void apply (MappingSession& session, const Edit& edit)
{
    if (edit.id == 0)
        return;

    auto& records = session.getRecords();
    records.setType (CtMode::userDefined, edit.id, session.getJog(), edit.typeCode);
    records.setChannel (CtMode::userDefined, edit.id, session.getJog(), edit.channel);
    records.setData (CtMode::userDefined, edit.id, session.getJog(), edit.data);
    session.getCurrentMap().getControlById (edit.id).setProperty (ids::value, edit.data, nullptr);
}

/** Every duplicate with its others: "1>49 49>1". */
juce::String duplicatesText (const Duplicates& duplicates)
{
    juce::StringArray texts;

    for (int id = 1; id <= numControls; ++id)
    {
        juce::StringArray others;
        for (const int other : duplicates.othersOf (id))
            others.add (juce::String (other));

        if (! others.isEmpty())
            texts.add (juce::String (id) + ">" + others.joinIntoString (","));
    }

    return texts.joinIntoString (" ");
}
} // namespace

TEST (SurfaceMessages, DuplicatesAreTheControlsThatSendWhatAnotherSends)
{
    struct DuplicateCase
    {
        const char* what;
        CtMode mode;
        Unit unit;
        int jogPage;
        Edit edit;
        const char* duplicates;
    };

    const DuplicateCase duplicateCases[] = {
        { "the defaults: the lock sends strip 1 record's note", CtMode::nuendo, Unit::m, 0, {}, "1>49 49>1" },
        { "in every MCP mode", CtMode::logic, Unit::m, 0, {}, "1>49 49>1" },
        { "the X has no lock", CtMode::nuendo, Unit::x, 0, {}, "" },
        { "strip 5 mute given strip 3 mute's message", CtMode::userDefined, Unit::m, 0, { 21, noteCode, 1, 0x12 }, "1>49 19>21 21>19 49>1" },
        { "strip 2 solo given strip 1 record's note, on the X", CtMode::userDefined, Unit::x, 0, { 10, noteCode, 1, 0x00 }, "1>10 10>1" },
        { "another channel is another message", CtMode::userDefined, Unit::m, 0, { 21, noteCode, 2, 0x12 }, "1>49 49>1" },
        { "a controller of that number is not the note but strip 3 knob's", CtMode::userDefined, Unit::m, 0, { 21, controllerCode, 1, 0x12 }, "1>49 21>67 49>1 67>21" },
        { "two faders on one pitch bend", CtMode::userDefined, Unit::m, 0, { 78, pitchBendCode, 1, 0 }, "1>49 49>1 77>78 78>77" },
        // Jog page 1's left function is note 98; Play given it shares it on page 1 only.
        { "the jog wheel's page 1", CtMode::userDefined, Unit::m, 1, { 60, noteCode, 1, 98 }, "1>49 49>1 60>73 73>60" },
        { "not on page 2", CtMode::userDefined, Unit::m, 2, { 60, noteCode, 1, 98 }, "1>49 49>1" },
        // On page 0 the two jog controls are the one wheel: no duplicates of each other, and the
        // right one shows what the left one shares.
        { "the wheel itself", CtMode::nuendo, Unit::m, 0, {}, "1>49 49>1" },
        { "the wheel's controller on Play", CtMode::userDefined, Unit::m, 0, { 60, controllerCode, 1, 0x3c }, "1>49 49>1 60>73 73>60 74>60" },
        // HUI: the lock and the master fader touch send one zone and port; so do the two jog
        // controls on pages 1 and 2.
        { "HUI", CtMode::proTools, Unit::m, 0, {}, "49>53 53>49" },
        { "HUI, page 1", CtMode::proTools, Unit::m, 1, {}, "49>53 53>49 73>74 74>73" },
        { "HUI on the X", CtMode::proTools, Unit::x, 2, {}, "" },
    };

    for (const auto& c : duplicateCases)
    {
        SCOPED_TRACE (c.what);
        MappingSession session (MappingSession::Settings::untouched);
        session.setMode (c.mode);
        session.setUnit (c.unit);
        session.setJog ({ c.jogPage, 0 });
        apply (session, c.edit);

        const MessageTable table (session);
        const auto duplicates = findDuplicates (table);
        EXPECT_EQ (duplicatesText (duplicates), c.duplicates);
        EXPECT_EQ (duplicatesText (findDuplicates (session)), c.duplicates);

        // The marks agree with the monitor: a touch of a control names it with its others.
        for (int id = 1; id <= numControls; ++id)
        {
            const auto& sent = table.messagesOf (id);
            if (sent.empty() || (c.jogPage == 0 && id == 74))
                continue;

            auto named = table.controlsSending (sent.back(), sent.size() == 2 ? sent[0] : juce::MidiMessage());
            ASSERT_FALSE (named.empty()) << id;
            EXPECT_EQ (named.front(), table.controlSending (sent.back(), sent.size() == 2 ? sent[0] : juce::MidiMessage()));
            named.erase (std::remove (named.begin(), named.end(), id), named.end());
            EXPECT_EQ (named, duplicates.othersOf (id)) << id;
        }
    }
}

TEST (SurfaceMessages, TheMonitorNamesEveryControlThatSendsAMessage)
{
    MappingSession session (MappingSession::Settings::untouched);
    session.setMode (CtMode::userDefined);
    apply (session, { 21, noteCode, 1, 0x12 }); // strip 5 mute sends strip 3 mute's note
    const juce::Time at (2026, 11, 17, 8, 5, 9, 42, true);

    struct Named
    {
        Unit unit;
        const char* hex;
        std::vector<int> ids;
        const char* control;
    };

    const Named cases[] = {
        { Unit::m, "90 00 7F", { 1, 49 }, "Strip 1 record, Lock" },
        { Unit::m, "80 00 00", { 1, 49 }, "Strip 1 record, Lock" },
        { Unit::x, "90 00 7F", { 1 }, "Strip 1 record" },
        { Unit::m, "90 12 00", { 19, 21 }, "Strip 3 mute, Strip 5 mute" },
        { Unit::m, "90 13 7F", { 20 }, "Strip 4 mute" },
        { Unit::m, "C0 00", {}, "no control sends this" },
    };

    for (const auto& c : cases)
    {
        session.setUnit (c.unit);
        const MessageTable table (session);
        const auto line = monitorLine (message (c.hex), at, table);
        EXPECT_EQ (line.controlIds, c.ids) << c.hex;
        EXPECT_EQ (line.controlId, c.ids.empty() ? 0 : c.ids.front()) << c.hex;
        EXPECT_EQ (line.control, c.control) << c.hex;
        EXPECT_EQ (line.toText().fromLastOccurrenceOf ("  ", false, false), c.control) << c.hex;
    }

    EXPECT_EQ (controlNames ({}), "");
    EXPECT_EQ (controlNames ({ 85, 60, 1 }), "Master fader, Play, Strip 1 record") << "in the order given";
}

} // namespace model
