/*
 * Checks copying one control's message and pasting it to a single control or across the eight
 * channel strips. A message lives in two places, the record tables and the control's record in the
 * map, and a paste has to change both together. The tests therefore take a snapshot of all maps
 * and tables, act, and compare: a refusal must leave the snapshot equal, and one undo must bring
 * it back after a paste. The fixture works in the user-defined mode, while the test of refusals
 * builds its own sessions.
 */
#include "model/Clipboard.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;

/** For the failures' texts: type code, channel and data byte. */
static std::ostream& operator<< (std::ostream& s, const Clipboard::Message& m)
{
    // gtest prints values through argument-dependent lookup, which would not find this operator
    // inside the anonymous namespace below.
    return s << m.typeCode << "/" << m.channel << "/" << m.data;
}

namespace
{
using Message = Clipboard::Message;

// The refusals are compared word for word, so a text changed in the model has to change here too.
const juce::String userDefinedOnly = "Messages can be changed in the User Defined mode only";
const juce::String noStrip = "Only the controls of a channel strip have one in every strip";
const juce::String lacks = "This map lacks the control";
const juce::String pageButtons = "The jog page buttons only switch the page";

class ClipboardModel : public testing::Test
{
protected:
    // Pasting is refused in the other modes tried below, so the fixture needs this mode before a
    // test can paste.
    ClipboardModel() { session.setMode (CtMode::userDefined); }

    /** What the control sends: its row of the record tables. */
    Message sent (int id)
    {
        const auto& r = session.getRecords();
        // Mode and jog function are read at the time of the call, so for a jog side the answer
        // depends on the page shown just then.
        const auto mode = session.getCurrentMode();
        const auto jog = session.getJog();
        return { r.typeCodeOf (mode, id, jog), r.channelOf (mode, id, jog), r.dataOf (mode, id, jog) };
    }

    /** The control's record in the map, as a file saves it. */
    Message recorded (int id)
    {
        const auto record = session.getCurrentMap().getControlById (id);
        // The record holds the type as a name, which goes through its index to the type code, so
        // that the result compares directly with what sent() returns.
        return { typeCodeOfIndex (msgTypeFromName (record[ids::type].toString())), (int) record[ids::chan], (int) record[ids::value] };
    }

    /** Gives a control a message as the lists do: its row of the tables and its record. */
    void give (int id, Message m)
    {
        // The tables are written for the jog function in force, so a test has to set the page it
        // means before calling this.
        const auto jog = session.getJog();
        auto& records = session.getRecords();
        records.setType (CtMode::userDefined, id, jog, m.typeCode);
        records.setChannel (CtMode::userDefined, id, jog, m.channel);
        records.setData (CtMode::userDefined, id, jog, m.data);
        auto record = session.getCurrentMap().getControlById (id);
        // Without an undo manager these writes add no undo step. The later canUndo() checks rely
        // on that to count the paste alone.
        record.setProperty (ids::type, typeNameOfCode (m.typeCode), nullptr);
        record.setProperty (ids::chan, m.channel, nullptr);
        record.setProperty (ids::value, m.data, nullptr);
    }

    /** Every map and every table, to see that nothing changed. */
    std::pair<juce::String, RecordTables> everything() { return { session.getRoot().toXmlString(), session.getRecords() }; }

    // The clipboard is built on the session, and members are constructed in the order of
    // declaration, so the session has to come first.
    MappingSession session { MappingSession::Settings::untouched };
    Clipboard clipboard { session };
};
} // namespace

TEST_F (ClipboardModel, RefusesSayingWhyAndChangesNothing)
{
    struct Case
    {
        const char* what;
        CtMode mode;
        bool copyFirst; // a message copied (in the user-defined mode) before the mode is set
        int removed;    // a control taken out of the map, or 0
        int id;
        // The expected reasons for refusing a copy, a paste and a paste to every strip; an empty
        // text means that the action is allowed.
        juce::String whyNoCopy, whyNoPaste, whyNoRow;
    };

    // The rows also fix which reason wins: a jog page button missing from the map is reported as
    // missing, not as a page button. The master fader shows that a control without a strip may
    // still be copied and pasted singly.
    const Case cases[] = {
        { "nothing copied yet", CtMode::userDefined, false, 0, 3, "", "Nothing copied yet", "Nothing copied yet" },
        { "the master fader has no strip", CtMode::userDefined, true, 0, masterFaderId, "", "", noStrip },
        { "the lock, just past the strips' buttons", CtMode::userDefined, true, 0, lockId, "", "", noStrip },
        { "the wide button, just before the knobs", CtMode::userDefined, true, 0, firstKnobId - 1, "", "", noStrip },
        { "a jog side has no strip", CtMode::userDefined, true, 0, jogLeftId, "", "", noStrip },
        { "a jog page button", CtMode::userDefined, true, 0, jogPage1Id, pageButtons, pageButtons, pageButtons },
        { "a control the map lacks", CtMode::userDefined, true, 5, 5, lacks, lacks, lacks },
        { "a jog page button the map lacks", CtMode::userDefined, true, jogPage2Id, jogPage2Id, lacks, lacks, lacks },
        { "no control at all", CtMode::userDefined, true, 0, 0, lacks, lacks, lacks },
        { "MCP: copy, but no paste", CtMode::nuendo, true, 0, 3, "", userDefinedOnly, userDefinedOnly },
        { "HUI: neither", CtMode::proTools, true, 0, 3, "HUI functions are no messages to copy", userDefinedOnly, userDefinedOnly },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row gets its own session, because the mode set and the control removed here would
        // otherwise carry over to the next row.
        MappingSession fresh { MappingSession::Settings::untouched };
        Clipboard board { fresh };
        fresh.setMode (CtMode::userDefined);

        if (c.copyFirst)
            ASSERT_TRUE (board.copy (1).wasOk());

        const auto copied = board.getCopied();
        fresh.setMode (c.mode);

        // Removing without an undo manager keeps the undo history empty, which the last check of
        // the loop depends on.
        if (c.removed != 0)
            fresh.getCurrentMap().getTree().getChildWithName (ids::controls).removeChild (fresh.getCurrentMap().getControlById (c.removed), nullptr);

        EXPECT_EQ (board.whyNoCopy (c.id), c.whyNoCopy);
        EXPECT_EQ (board.whyNoPaste (c.id), c.whyNoPaste);
        EXPECT_EQ (board.whyNoPasteToEveryStrip (c.id), c.whyNoRow);

        // Taken after the mode change and the removal, so that a difference can come only from the
        // clipboard calls below.
        const auto before = std::make_pair (fresh.getRoot().toXmlString(), fresh.getRecords());

        // Copying is tried only where it is refused. In the first row a copy would succeed, and
        // the pastes after it would no longer fail for want of a message.
        if (c.whyNoCopy.isNotEmpty())
        {
            EXPECT_EQ (board.copy (c.id).getErrorMessage(), c.whyNoCopy);
            EXPECT_TRUE (board.getCopied() == copied) << "a refused copy keeps what was copied";
        }

        // An allowed paste, as on the master fader, is left out because it would change the state
        // being compared.
        if (c.whyNoPaste.isNotEmpty())
            EXPECT_EQ (board.paste (c.id).getErrorMessage(), c.whyNoPaste);

        // This needs no condition, as each row expects a refusal here.
        EXPECT_EQ (board.pasteToEveryStrip (c.id).getErrorMessage(), c.whyNoRow);
        EXPECT_TRUE (std::make_pair (fresh.getRoot().toXmlString(), fresh.getRecords()) == before);
        EXPECT_FALSE (fresh.canUndo());
    }
}

TEST_F (ClipboardModel, APasteWritesTheTablesAndTheRecordAsOneStep)
{
    struct Case
    {
        const char* what;
        int source;
        Message message;
        int page; // the jog page shown while pasting
        int target;
        std::vector<int> changed; // the controls that take the message
    };

    // With the wheel showing, the two jog sides share a message, so pasting to the right one
    // changes the left one too. On page 1 the sides are separate, and the left one changes alone.
    const Case cases[] = {
        { "a button to a button", 30, { controllerCode, 7, 74 }, 0, 3, { 3 } },
        { "a fader's data byte, from its table", 77, { pitchBendCode, 5, 9 }, 0, 12, { 12 } },
        { "to a fader", 30, { controllerCode, 7, 74 }, 0, 80, { 80 } },
        { "on the wheel both jog sides", 30, { controllerCode, 7, 74 }, 0, jogRightId, { jogRightId, jogLeftId } },
        { "on a page the jog side alone", 30, { controllerCode, 7, 74 }, 1, jogLeftId, { jogLeftId } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The source is filled and copied with the default jog function whatever page the row
        // before left behind; the row's own page comes in just before the paste.
        session.setJog ({});
        give (c.source, c.message);
        ASSERT_TRUE (clipboard.copy (c.source).wasOk());
        EXPECT_TRUE (clipboard.getCopied() == c.message) << *clipboard.getCopied();

        session.setJog ({ c.page, 0 });
        const auto before = everything();
        // For a target that is no jog side this value goes unused, since the check below asks
        // isJogSide() first.
        const auto other = sent (c.target == jogLeftId ? jogRightId : jogLeftId);
        ASSERT_TRUE (clipboard.paste (c.target).wasOk());

        for (int id : c.changed)
        {
            EXPECT_EQ (sent (id), c.message) << id;
            EXPECT_EQ (recorded (id), c.message) << id;
        }

        if (c.changed.size() == 1 && isJogSide (c.target))
            EXPECT_EQ (sent (c.target == jogLeftId ? jogRightId : jogLeftId), other) << "the other side keeps its message";

        // One undo has to restore tables and map alike, and an empty history afterwards proves
        // that the paste was a single step.
        ASSERT_TRUE (session.undo());
        EXPECT_TRUE (everything() == before) << "one step takes the paste back";
        EXPECT_FALSE (session.canUndo());
    }
}

TEST_F (ClipboardModel, APasteToEveryStripStepsAsTheDefaultsStep)
{
    struct Case
    {
        const char* what;
        int target;
        Message copied;
        int first; // that control of strip 1
        std::array<Message, 8> expected;
    };

    // The copied message goes to the target's strip unchanged, and the others differ by their
    // distance from it. Control 19 is the mute of strip 3, so note 60 becomes 60 - 2 = 58 on strip
    // 1 and 60 + 5 = 65 on strip 8. Pitch bends step the channel instead and keep the data byte.
    const Case cases[] = {
        { "knobs: controller numbers step", 65, { controllerCode, 3, 20 }, 65, { { { controllerCode, 3, 20 }, { controllerCode, 3, 21 }, { controllerCode, 3, 22 }, { controllerCode, 3, 23 }, { controllerCode, 3, 24 }, { controllerCode, 3, 25 }, { controllerCode, 3, 26 }, { controllerCode, 3, 27 } } } },
        { "mutes from strip 3: notes step around it", 19, { noteCode, 2, 60 }, 17, { { { noteCode, 2, 58 }, { noteCode, 2, 59 }, { noteCode, 2, 60 }, { noteCode, 2, 61 }, { noteCode, 2, 62 }, { noteCode, 2, 63 }, { noteCode, 2, 64 }, { noteCode, 2, 65 } } } },
        { "faders from strip 8: channels step down", 84, { pitchBendCode, 16, 0 }, 77, { { { pitchBendCode, 9, 0 }, { pitchBendCode, 10, 0 }, { pitchBendCode, 11, 0 }, { pitchBendCode, 12, 0 }, { pitchBendCode, 13, 0 }, { pitchBendCode, 14, 0 }, { pitchBendCode, 15, 0 }, { pitchBendCode, 16, 0 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        give (1, c.copied);
        ASSERT_TRUE (clipboard.copy (1).wasOk());
        const auto before = everything();

        ASSERT_TRUE (clipboard.pasteToEveryStrip (c.target).wasOk());

        for (int strip = 1; strip <= 8; ++strip)
        {
            // The controls of a row have consecutive ids: with 17 as the first, strip 3 is 17 + 3
            // - 1 = 19.
            EXPECT_EQ (sent (c.first + strip - 1), c.expected[(size_t) strip - 1]) << "strip " << strip;
            EXPECT_EQ (recorded (c.first + strip - 1), c.expected[(size_t) strip - 1]) << "strip " << strip;
        }

        ASSERT_TRUE (session.undo());
        EXPECT_TRUE (everything() == before) << "one step takes the whole row back";
    }
}

TEST_F (ClipboardModel, AStripLeavingItsRangeChangesNothing)
{
    struct Case
    {
        int target;
        Message copied;
        const char* error;
    };

    // The error names the lowest strip that does not fit. From strip 1 with data byte 125, strip 3
    // still gets 127 and strip 4 would need 128; strips 5 to 8 go unmentioned. From strip 8 on
    // channel 7, strip 1 would need 7 - 7 = 0.
    const Case cases[] = {
        { 77, { pitchBendCode, 10, 0 }, "Strip 8 would need channel 17, and channels go from 1 to 16" },
        { 84, { pitchBendCode, 7, 0 }, "Strip 1 would need channel 0, and channels go from 1 to 16" },
        { 65, { controllerCode, 1, 125 }, "Strip 4 would need data byte 128, and data bytes go from 0 to 127" },
        { 24, { noteCode, 1, 3 }, "Strip 1 would need data byte -4, and data bytes go from 0 to 127" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        give (1, c.copied);
        ASSERT_TRUE (clipboard.copy (1).wasOk());
        const auto before = everything();

        EXPECT_EQ (clipboard.pasteToEveryStrip (c.target).getErrorMessage(), c.error);
        // Nothing is written even for strips that would fit, such as 1 to 3 in the third row: the
        // row is pasted whole or not at all.
        EXPECT_TRUE (everything() == before);
        EXPECT_FALSE (session.canUndo());
    }
}

} // namespace model
