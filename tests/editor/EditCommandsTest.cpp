/*
 * Drives the whole editor as a user would, by keys, lists, toolbar buttons and control menus, and
 * checks undo, redo, unsaved changes, copy and paste, and the status line. Most checks of undo and
 * of refused commands take a snapshot of the session before a step and compare it with one taken
 * afterwards, so a change outside the control under test is noticed too. Edits go through the
 * lists to the selected control, so a test switches to the user-defined mode and clicks a control
 * before it edits. Where a test changes the model directly, it refreshes the bindings itself
 * before it reads the picture or the status line.
 */
#include "EditorFixture.h"
#include "editor/SurfaceLayout.h"
#include "model/Identifiers.h"

namespace editor
{

using namespace model::catalogue;

namespace
{
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
// Redo answers to two keys. The first test presses the Y key for its second step and this one for
// the others, so both are covered.
const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress redoKeyY ('y', juce::ModifierKeys::commandModifier, 0);

/** What a step must put back: every map, the current mode and the record tables. */
struct Snapshot
{
    // The maps are kept as XML text, so one string comparison covers every element and attribute.
    juce::String maps;
    CtMode mode;
    // Compared apart from the maps because the two can differ: a fader's data byte, for one, is in
    // its record and not in the map.
    model::RecordTables records;

    bool operator== (const Snapshot& o) const { return maps == o.maps && mode == o.mode && records == o.records; }
};
} // namespace

// Adds to the editor fixture a way to compare whole session states. Selection and jog page are not
// part of a snapshot, so tests that care about them check them on their own.
class EditCommandsTest : public EditorTest
{
protected:
    // Works on a deep copy of the tree, so taking a snapshot neither alters the session nor adds
    // an undo step, and can be done between any two steps.
    Snapshot snapshot()
    {
        // "current" names the mode, which the snapshot holds apart.
        auto maps = model().getRoot().createCopy();
        // The null pointer is the undo manager: the removal is recorded nowhere.
        maps.removeProperty (model::ids::current, nullptr);
        return { maps.toXmlString(), model().getCurrentMode(), model().getRecords() };
    }

    /** The picture and the lists show the session: the mode list and one control's text. */
    void expectShown (int id)
    {
        // The list holds the modes in the order of the enum, so a mode's number is its index:
        // nuendo 0, logic 1, user-defined 3.
        EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), (int) model().getCurrentMode());
        // The label is read before the refresh. Had the undo left an old text standing, the
        // refresh would change it and the comparison would fail; reading it only afterwards would
        // hide that.
        const auto label = control (id).getLabel()->getText();
        editor->refreshBindings();
        EXPECT_EQ (control (id).getLabel()->getText(), label) << "the label showed the map already";
    }

    // Hands the key straight to the editor, so no component needs the keyboard focus.
    void press (const juce::KeyPress& key) { editor->keyPressed (key); }

    // Items are chosen by numbers from 1, indexes count from 0: item 4 is index 3, the
    // user-defined mode. Messages can be changed in this mode only, so it comes before any edit.
    void useUserDefined() { choose (editor->getLists().getModeBox(), 4); }
};

// Three edits give four states. states[0] is the map before the first edit and states[i] the map
// after edit i, so undo walks the vector down and redo walks it up.
TEST_F (EditCommandsTest, EachEditInTheListsIsOneStepBackAndForth)
{
    useUserDefined();
    click (control (30));
    const auto label = control (30).getLabel()->getText();

    std::vector<Snapshot> states { snapshot() };
    choose (editor->getLists().getMsgTypeBox(), 2); // CC
    states.push_back (snapshot());
    choose (editor->getLists().getChannelBox(), 7);
    states.push_back (snapshot());
    choose (editor->getLists().getMessageBox(), 75); // controller 74
    states.push_back (snapshot());
    ASSERT_EQ (control (30).getLabel()->getText(), "CC74");

    // With i at 3 the undo takes back the third edit and must give states[2]; the last pass, with
    // i at 1, must give states[0].
    for (int i = 3; i > 0; --i)
    {
        press (undoKey);
        EXPECT_TRUE (snapshot() == states[(size_t) i - 1]) << "undo to state " << i - 1;
        expectShown (30);
    }

    // Three undos for three choices leave nothing over, which also shows that the switch to the
    // user-defined mode was no step.
    EXPECT_FALSE (model().canUndo());
    EXPECT_EQ (control (30).getLabel()->getText(), label);
    EXPECT_EQ (editor->getLists().getMsgTypeBox().getText(), "1) Note") << "the lists show the selected control again";

    for (int i = 1; i <= 3; ++i)
    {
        press (i == 2 ? redoKeyY : redoKey);
        EXPECT_TRUE (snapshot() == states[(size_t) i]) << "redo to state " << i;
    }

    EXPECT_EQ (control (30).getLabel()->getText(), "CC74");
    EXPECT_EQ (editor->getLists().getChannelBox().getText(), "7");
    EXPECT_FALSE (model().canRedo());
}

// A step without a change would make the user's next undo seem to do nothing.
TEST_F (EditCommandsTest, ChoosingWhatIsChosenAlreadyLeavesNoStep)
{
    useUserDefined();
    click (control (30));
    choose (editor->getLists().getChannelBox(), 1); // the channel it has
    EXPECT_FALSE (model().canUndo());
    EXPECT_FALSE (model().hasUnsavedChanges());
}

// Goes two steps back and two forward over an edit in one mode and a reset in another, so each
// step must carry its mode along with the tables.
TEST_F (EditCommandsTest, UndoingAResetPutsBackEveryTableItWiped)
{
    useUserDefined();
    click (control (12));
    choose (editor->getLists().getChannelBox(), 5);
    // Holds the user-defined mode with channel 5. It is compared only after the first redo, which
    // must bring back the mode as well as the edit.
    const auto edited = snapshot();

    // A reset of logic refills every MCP table, the user-defined one too.
    choose (editor->getLists().getModeBox(), 2);
    // Taken after the switch to logic, so the undo of the reset has to stay in logic.
    const auto beforeReset = snapshot();
    press (juce::KeyPress ('r'));
    // Shows that the reset did wipe the edit; otherwise the check after the undo would pass
    // without proving anything. The mode is passed in, so the user-defined table can be read while
    // logic is current.
    ASSERT_NE (model().getRecords().channelOf (CtMode::userDefined, 12, model().getJog()), 5);

    press (undoKey);
    EXPECT_TRUE (snapshot() == beforeReset);
    EXPECT_EQ (model().getRecords().channelOf (CtMode::userDefined, 12, model().getJog()), 5);

    // The next step back is the edit in the user-defined mode: that mode comes back with it.
    press (undoKey);
    EXPECT_EQ (model().getCurrentMode(), CtMode::userDefined);
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), 3);
    // Channel 1 is what control 12 had before the edit to channel 5.
    EXPECT_EQ (model().getRecords().channelOf (CtMode::userDefined, 12, model().getJog()), 1);

    press (redoKey);
    EXPECT_TRUE (snapshot() == edited);
    EXPECT_EQ (editor->getLists().getChannelBox().getText(), "5");

    press (redoKey);
    EXPECT_EQ (model().getCurrentMode(), CtMode::logic) << "redo goes to the mode the reset left";
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), 1);
    EXPECT_NE (model().getRecords().channelOf (CtMode::userDefined, 12, model().getJog()), 5);
}

// The load replaces a map that is not on show and switches the mode too; a single undo has to
// reverse both.
TEST_F (EditCommandsTest, UndoingALoadPutsBackTheMapAndTheModeItReplaced)
{
    useUserDefined();
    click (control (12));
    choose (editor->getLists().getMsgTypeBox(), 2);
    choose (editor->getLists().getMessageBox(), 75);
    const auto file = temp.folder.getChildFile ("user.kelo");
    // The answer to the file prompt is queued before the click that asks for it, and again before
    // the load.
    prompts->files.push_back (file);
    click (editor->getToolbar().getSaveButton());
    ASSERT_TRUE (file.existsAsFile());

    // Edited again after the save, then a switch to nuendo, then the file loaded over the edit.
    choose (editor->getLists().getMessageBox(), 11);
    choose (editor->getLists().getModeBox(), 1);
    // Holds nuendo as the mode and the unsaved 10 in the user-defined map.
    const auto beforeLoad = snapshot();
    prompts->files.push_back (file);
    click (editor->getToolbar().getLoadButton());
    ASSERT_EQ (model().getCurrentMode(), CtMode::userDefined);
    ASSERT_EQ (control (12).getLabel()->getText(), "CC74");
    const auto loaded = snapshot();

    press (undoKey);
    EXPECT_TRUE (snapshot() == beforeLoad);
    EXPECT_EQ (model().getCurrentMode(), CtMode::nuendo);
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), 0);

    press (redoKey);
    EXPECT_TRUE (snapshot() == loaded);
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), 3);
    EXPECT_EQ (control (12).getLabel()->getText(), "CC74");
}

// A click on a jog page button selects the jog control of the side in use, so the edit lands in
// that page's row of the table and not in the wheel's.
TEST_F (EditCommandsTest, TheJogPagesOwnRowsComeBack)
{
    useUserDefined();
    click (control (75)); // page 1, side 0
    ASSERT_EQ (selectedControl(), &control (73));
    const auto before = snapshot();
    choose (editor->getLists().getMessageBox(), 11);
    // Row 69 holds the message of page 1, side 0, and column 2 its data byte. Item 11 of the list
    // is data byte 10.
    ASSERT_EQ (model().getRecords().table (CtMode::userDefined)[69][2], 10);

    press (undoKey);
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[69][2], before.records.table (CtMode::userDefined)[69][2]);
    EXPECT_EQ (control (73).getValue(), before.records.table (CtMode::userDefined)[69][2]) << "the panel shows the row put back";
}

// Unsaved is judged by comparing with the map last saved, not by counting edits: an undo past the
// save makes the map changed, and the redo makes it unchanged again.
TEST_F (EditCommandsTest, UnsavedChangesFollowEditsSavesAndSteps)
{
    int reports = 0;
    // Counts the reports. The edit gives 1, the save 2, the undo 3 and the redo 4, one for each
    // time the answer flips.
    model().onUnsavedChangesChanged = [&]
    { ++reports; };

    useUserDefined();
    EXPECT_FALSE (model().hasUnsavedChanges()) << "a mode switch changes no map";
    click (control (30));
    choose (editor->getLists().getChannelBox(), 3);
    EXPECT_TRUE (model().hasUnsavedChanges());
    EXPECT_EQ (model().getUnsavedModes(), juce::Array<CtMode> { CtMode::userDefined });
    EXPECT_EQ (reports, 1);

    const auto file = temp.folder.getChildFile ("a.kelo");
    prompts->files.push_back (file);
    click (editor->getToolbar().getSaveButton());
    EXPECT_FALSE (model().hasUnsavedChanges());
    EXPECT_EQ (reports, 2);

    press (undoKey);
    EXPECT_TRUE (model().hasUnsavedChanges()) << "the map differs from the one saved";
    press (redoKey);
    EXPECT_FALSE (model().hasUnsavedChanges()) << "back at the map saved";
    EXPECT_EQ (reports, 4);

    // Sending counts as saving; a load leaves the loaded map unchanged.
    choose (editor->getLists().getChannelBox(), 4);
    // Names the output that the send button sends to.
    model().setOutputDeviceName ("Vantel M");
    click (editor->getToolbar().getSendButton());
    EXPECT_FALSE (model().hasUnsavedChanges());

    choose (editor->getLists().getModeBox(), 2);
    press (juce::KeyPress ('r'));
    EXPECT_EQ (model().getUnsavedModes(), juce::Array<CtMode> { CtMode::userDefined }) << "logic's reset wiped the user-defined table, and left logic's map as it was";
    prompts->files.push_back (file);
    click (editor->getToolbar().getLoadButton());
    EXPECT_FALSE (model().hasUnsavedChanges()) << "the user-defined map is now the file's, and loading it changed no other";
}

//==============================================================================
namespace
{
const juce::KeyPress copyKey ('c', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress pasteKey ('v', juce::ModifierKeys::commandModifier, 0);

/** A control's message as the record table holds it. */
struct Sent
{
    // The type is a code such as noteCode, not the item number of the type list. Channels count
    // from 1 to 16 and data bytes from 0 to 127.
    int type, channel, data;

    bool operator== (const Sent& o) const { return type == o.type && channel == o.channel && data == o.data; }
};

// GoogleTest finds this operator through the namespace of Sent, so it has to stay beside it.
// Without it a failed comparison would print the raw bytes of the struct.
std::ostream& operator<< (std::ostream& out, const Sent& s)
{
    return out << "{" << s.type << ", " << s.channel << ", " << s.data << "}";
}

} // namespace

// Adds the view of single messages that the copy and paste tests need, on top of the whole
// snapshots.
class ClipboardTest : public EditCommandsTest
{
protected:
    // Reads the record for the current mode and jog page. The same jog control can therefore give
    // another message once a page is chosen.
    Sent sent (int id)
    {
        const auto& r = model().getRecords();
        const auto mode = model().getCurrentMode();
        const auto jog = model().getJog();
        return { r.typeCodeOf (mode, id, jog), r.channelOf (mode, id, jog), r.dataOf (mode, id, jog) };
    }

    /** Gives the selected control a message through the three lists, as the user does. */
    void setThroughLists (int id, int typeItem, int channel, int data)
    {
        // The click comes first because the lists edit whichever control is selected.
        click (control (id));
        choose (editor->getLists().getMsgTypeBox(), typeItem);
        choose (editor->getLists().getChannelBox(), channel);
        // Data bytes count from 0 and items from 1, so data 74 is item 75.
        choose (editor->getLists().getMessageBox(), data + 1);
    }
};

// Follows a paste into all the places that must agree: the record, the map's own element, the
// label and the lists.
TEST_F (ClipboardTest, CtrlCAndCtrlVCopyAMessageAsOneStep)
{
    useUserDefined();
    setThroughLists (30, 2, 7, 74); // CC 74 on channel 7
    const Sent cc74 { controllerCode, 7, 74 };
    ASSERT_EQ (sent (30), cc74);
    press (copyKey);

    click (control (3));
    const auto before = snapshot();
    press (pasteKey);
    EXPECT_EQ (sent (3), cc74);
    // The map spells the type as text where the record holds a code, so both forms are checked.
    EXPECT_EQ (model().getCurrentMap().getControlById (3)[model::ids::type].toString(), "cc");
    EXPECT_EQ ((int) model().getCurrentMap().getControlById (3)[model::ids::value], 74);
    EXPECT_EQ (control (3).getLabel()->getText(), "CC74");
    EXPECT_EQ (editor->getLists().getChannelBox().getText(), "7") << "the lists show the message pasted";

    press (undoKey);
    EXPECT_TRUE (snapshot() == before) << "one step takes the whole paste back";

    // Onto a fader: the data byte lives in its record only.
    click (control (77));
    press (pasteKey);
    EXPECT_EQ (sent (77), cc74);
}

// A message is copied first, so the refusals below come from the mode and not from an empty
// clipboard.
TEST_F (ClipboardTest, PasteIsRefusedOutsideTheUserDefinedMode)
{
    useUserDefined();
    click (control (30));
    press (copyKey);

    for (int item : { 1, 2, 3 })
    {
        choose (editor->getLists().getModeBox(), item);
        const auto before = snapshot();
        click (control (3));
        press (pasteKey);
        EXPECT_TRUE (snapshot() == before) << "mode item " << item;
        // The key press gives no reason to read, so the two commands are also called directly for
        // their error text.
        EXPECT_EQ (editor->pasteMessage (control (3)).getErrorMessage(), "Messages can be changed in the User Defined mode only");
        EXPECT_EQ (editor->pasteToEveryStrip (control (3)).getErrorMessage(), "Messages can be changed in the User Defined mode only");

        // The menu keeps its entries, off, and says why; copying stays open where there are messages.
        const bool hui = item == 3;
        // An entry in brackets is one that is off. In HUI mode two reasons follow, one for copying
        // and one for changing.
        EXPECT_EQ (entries (editor->makeControlMenu (control (3))),
                   hui ? juce::StringArray ({ "(Copy)", "(Paste)", "(Paste to this control of every strip)", "(HUI functions are no messages to copy)", "(Messages can be changed in the User Defined mode only)" })
                       : juce::StringArray ({ "Copy", "(Paste)", "(Paste to this control of every strip)", "(Messages can be changed in the User Defined mode only)" }))
            << "mode item " << item;
    }

    // Neither the refused pastes nor the mode switches may leave a step.
    EXPECT_FALSE (model().canUndo());
}

// The menu is built anew for each check, as its entries depend on what has been copied and on the
// control it is opened on.
TEST_F (ClipboardTest, TheMenuSaysWhyItsEntriesAreOff)
{
    useUserDefined();
    EXPECT_EQ (entries (editor->makeControlMenu (control (3))),
               juce::StringArray ({ "Copy", "(Paste)", "(Paste to this control of every strip)", "(Nothing copied yet)" }));

    chooseEntry (editor->makeControlMenu (control (3)), "Copy");
    EXPECT_EQ (entries (editor->makeControlMenu (control (3))),
               juce::StringArray ({ "Copy", "Paste", "Paste to this control of every strip" }));
    // Control 85 belongs to no strip, so only the entry for every strip is off and a plain paste
    // stays open.
    EXPECT_EQ (entries (editor->makeControlMenu (control (85))),
               juce::StringArray ({ "Copy", "Paste", "(Paste to this control of every strip)", "(Only the controls of a channel strip have one in every strip)" }));
    EXPECT_EQ (entries (editor->makeControlMenu (control (75))),
               juce::StringArray ({ "(Copy)", "(Paste)", "(Paste to this control of every strip)", "(The jog page buttons only switch the page)" }));
}

// The target control keeps the copied message as it is, and the other strips step away from it by
// their distance. Mute 19 is strip 3 of the row that begins at 17: with note 60 copied, strip 1
// gets 60 - 2 = 58 and strip 8 gets 60 + 5 = 65.
TEST_F (ClipboardTest, PasteToEveryStripStepsAsTheDefaultsStep)
{
    struct Case
    {
        const char* what;
        // Where source and target differ, the source's own strip must not count: control 5 is in
        // strip 5, yet its note goes unchanged to the target's strip.
        int source; // the control whose message is set and copied
        Sent message;
        int target;                   // the control whose menu pastes to every strip
        int first;                    // that control of strip 1
        std::array<Sent, 8> expected; // strips 1 to 8
    };

    // The cases cover both ways of stepping, data bytes for notes and controllers and channels for
    // pitch bend, from the first, a middle and the last strip. The last case ends exactly on 127,
    // the highest data byte allowed.
    const Case cases[] = {
        { "knobs: controller numbers step", 65, { controllerCode, 3, 20 }, 65, 65, { { { controllerCode, 3, 20 }, { controllerCode, 3, 21 }, { controllerCode, 3, 22 }, { controllerCode, 3, 23 }, { controllerCode, 3, 24 }, { controllerCode, 3, 25 }, { controllerCode, 3, 26 }, { controllerCode, 3, 27 } } } },
        { "mutes from strip 3: notes step around it", 5, { noteCode, 2, 60 }, 19, 17, { { { noteCode, 2, 58 }, { noteCode, 2, 59 }, { noteCode, 2, 60 }, { noteCode, 2, 61 }, { noteCode, 2, 62 }, { noteCode, 2, 63 }, { noteCode, 2, 64 }, { noteCode, 2, 65 } } } },
        { "faders: channels step", 77, { pitchBendCode, 5, 0 }, 77, 77, { { { pitchBendCode, 5, 0 }, { pitchBendCode, 6, 0 }, { pitchBendCode, 7, 0 }, { pitchBendCode, 8, 0 }, { pitchBendCode, 9, 0 }, { pitchBendCode, 10, 0 }, { pitchBendCode, 11, 0 }, { pitchBendCode, 12, 0 } } } },
        { "fader touches from strip 8, the last row of buttons: notes step down", 5, { noteCode, 2, 60 }, 48, 41, { { { noteCode, 2, 53 }, { noteCode, 2, 54 }, { noteCode, 2, 55 }, { noteCode, 2, 56 }, { noteCode, 2, 57 }, { noteCode, 2, 58 }, { noteCode, 2, 59 }, { noteCode, 2, 60 } } } },
        { "records from strip 1, the first row of buttons: up to the last data byte", 5, { noteCode, 1, 120 }, 1, 1, { { { noteCode, 1, 120 }, { noteCode, 1, 121 }, { noteCode, 1, 122 }, { noteCode, 1, 123 }, { noteCode, 1, 124 }, { noteCode, 1, 125 }, { noteCode, 1, 126 }, { noteCode, 1, 127 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the default maps. The reset goes straight to the model, so the
        // mode list and the bindings are brought up to date by hand before the lists are used.
        model().resetMaps();
        editor->getLists().getModeBox().showMode (model().getCurrentMode());
        editor->refreshBindings();
        useUserDefined();
        // The index of a type code counts from 0 and the list's items from 1.
        setThroughLists (c.source, indexOfTypeCode (c.message.type) + 1, c.message.channel, c.message.data);
        ASSERT_EQ (sent (c.source), c.message);
        ASSERT_TRUE (editor->copyMessage (control (c.source)).wasOk());

        // Taken after the source has been edited, so the undo may take back the paste but not that
        // edit.
        const auto before = snapshot();
        chooseEntry (editor->makeControlMenu (control (c.target)), "Paste to this control of every strip");
        for (int strip = 1; strip <= 8; ++strip)
            EXPECT_EQ (sent (c.first + strip - 1), c.expected[(size_t) strip - 1]) << "strip " << strip;

        EXPECT_TRUE (prompts->messages.isEmpty());
        press (undoKey);
        EXPECT_TRUE (snapshot() == before) << "one step takes the whole row back";
    }
}

// Guards the edges of the row lookup, where an id one too low or one too high would be taken for a
// strip 0 or a strip 9.
TEST_F (ClipboardTest, ControlsJustPastTheStripRowsHaveNoRowToPasteTo)
{
    // Scrub's id stands just below the knobs', the first transport button's just past the fader
    // touches', the jog wheel's just past the knobs' and the master fader's just past the faders'.
    // A high note, which Scrub's row taken for the knobs' would step into range.
    useUserDefined();
    // With note 110, strip 0 would give the row 111 to 118 and strip 9 would give 102 to 109. All
    // of these are valid, so the range check could not hide a wrong row.
    setThroughLists (3, 1, 1, 110);
    ASSERT_TRUE (editor->copyMessage (control (3)).wasOk());
    const auto before = snapshot();

    for (int id : { 49, 64, 73, 85 })
    {
        EXPECT_EQ (entries (editor->makeControlMenu (control (id))),
                   juce::StringArray ({ "Copy", "Paste", "(Paste to this control of every strip)", "(Only the controls of a channel strip have one in every strip)" }))
            << id;
        EXPECT_EQ (editor->pasteToEveryStrip (control (id)).getErrorMessage(), "Only the controls of a channel strip have one in every strip") << id;
        EXPECT_TRUE (snapshot() == before) << id;
    }
}

// Needs no editor, as it only compares two tables.
TEST (PasteToEveryStrip, TheModelsStripRowsAreTheMixersRows)
{
    // The clipboard finds a control's row by its id, the mixer places it by its table.
    for (int id = 0; id <= numControls + 1; ++id)
    {
        // -1 stands for no row on both sides. The ids run from 0 to one past the last control, so
        // both ends outside the controls are tried. A base of 64 covers ids 65 to 72: the base
        // itself is not in the row.
        int row = -1;

        for (const auto& c : layout::stripControls)
            if (id > c.idBase && id <= c.idBase + layout::numStrips)
                row = c.idBase;

        EXPECT_EQ (stripRowOf (id).value_or (-1), row) << id;
    }
}

// On the wheel the two jog controls share one message, so a paste to either must reach both. On a
// page each side has its own.
TEST_F (ClipboardTest, OnTheWheelBothJogControlsTakeAPasteAndOnAPageTheOneChosenAlone)
{
    struct Case
    {
        const char* what;
        int pageSwitch; // clicked first; 0 for the wheel itself
        int target, other;
        bool together;
    };

    const Case cases[] = {
        { "the wheel, left", 0, 73, 74, true },
        { "the wheel, right", 0, 74, 73, true },
        { "page 1, left", 75, 73, 74, false },
        { "page 2, right", 76, 74, 73, false },
    };

    const Sent cc74 { controllerCode, 7, 74 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        model().resetMaps();
        editor->getLists().getModeBox().showMode (model().getCurrentMode());
        editor->refreshBindings();
        useUserDefined();
        setThroughLists (30, 2, 7, 74);
        ASSERT_TRUE (editor->copyMessage (control (30)).wasOk());

        // The page is chosen before the other control is read, because sent() looks up the row of
        // the page in force.
        if (c.pageSwitch != 0)
            click (control (c.pageSwitch));

        const auto otherBefore = sent (c.other);
        // If the other control held the copied message already, the last check could not tell a
        // paste from no paste.
        ASSERT_FALSE (otherBefore == cc74);
        ASSERT_TRUE (editor->pasteMessage (control (c.target)).wasOk());
        EXPECT_EQ (sent (c.target), cc74);
        EXPECT_EQ (sent (c.other), c.together ? cc74 : otherBefore);

        // Back to the wheel for the next case.
        if (c.pageSwitch != 0)
            click (control (c.pageSwitch));

        // A second click on the same page button returns to the wheel, page 0. A case that began
        // on a page would test the wrong rows.
        ASSERT_EQ (model().getJog().page, 0);
    }
}

// All or nothing: strips 1 to 7 would fit on channels 10 to 16, yet none of them may be written
// when strip 8 does not fit.
TEST_F (ClipboardTest, PasteToEveryStripThatWouldLeaveTheRangeChangesNothing)
{
    useUserDefined();
    setThroughLists (77, 3, 10, 0); // pitch bend on channel 10: strip 8 would need 17
    ASSERT_TRUE (editor->copyMessage (control (77)).wasOk());
    const auto before = snapshot();
    chooseEntry (editor->makeControlMenu (control (77)), "Paste to this control of every strip");
    EXPECT_TRUE (snapshot() == before);
    // The menu shows the error in a message with "Paste: " before it, while the direct call below
    // returns the bare text.
    EXPECT_EQ (prompts->messages, juce::StringArray ("Paste: Strip 8 would need channel 17, and channels go from 1 to 16"));

    // Strips 1 to 3 would get 125, 126 and 127, so strip 4 is the first to fail and is the one
    // named.
    setThroughLists (65, 2, 1, 125); // controller 125: strip 4 would need 128
    ASSERT_TRUE (editor->copyMessage (control (65)).wasOk());
    EXPECT_EQ (editor->pasteToEveryStrip (control (65)).getErrorMessage(), "Strip 4 would need data byte 128, and data bytes go from 0 to 127");
}

TEST_F (EditCommandsTest, TheStatusLineSaysWhetherTheMapChanged)
{
    auto& status = editor->getStatusLine();
    // A session just started counts as unchanged, though nothing has been saved, loaded or sent
    // yet.
    EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent");

    useUserDefined();
    click (control (12));
    choose (editor->getLists().getChannelBox(), 5);
    EXPECT_EQ (status.getChangeText(), "Map changed since saved, loaded or sent");

    // It speaks of the map shown: the MCP map, unchanged, while the user-defined one has changes.
    choose (editor->getLists().getModeBox(), 1);
    EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent");
    choose (editor->getLists().getModeBox(), 4);
    EXPECT_EQ (status.getChangeText(), "Map changed since saved, loaded or sent");

    press (undoKey);
    EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent");
}

// Saving and sending must both set the point that later edits are compared with, so the same walk
// is made for each.
TEST_F (EditCommandsTest, UndoingBackToTheMapAsSavedOrSentSaysItIsUnchanged)
{
    auto& status = editor->getStatusLine();
    model().setOutputDeviceName ("Vantel M");

    for (const auto* keep : { "saved", "sent" })
    {
        SCOPED_TRACE (keep);
        useUserDefined();
        click (control (12));
        choose (editor->getLists().getChannelBox(), 5);

        if (juce::String (keep) == "saved")
            ASSERT_TRUE (model().saveToFile (temp.folder.getChildFile ("kept.kelo")).wasOk());
        else
            click (editor->getToolbar().getSendButton());

        // The save is made on the model and not through the toolbar, so the status line is
        // refreshed by hand.
        editor->refreshBindings();
        EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent");
        choose (editor->getLists().getChannelBox(), 6);
        EXPECT_EQ (status.getChangeText(), "Map changed since saved, loaded or sent");
        // The undo goes from channel 6 to 5, the channel that was saved or sent.
        press (undoKey);
        EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent") << "back to the map as it was " << keep;
        press (redoKey);
        EXPECT_EQ (status.getChangeText(), "Map changed since saved, loaded or sent");
        // Ends the pass away from channel 5, so the next pass's choice of 5 is an edit again.
        choose (editor->getLists().getChannelBox(), 7);
    }
}

// Covers three ways in which what is sent differs from what the lists show: a button with the
// value 0, a jog page in force, and a file that a fixed mode does not follow.
TEST_F (ClipboardTest, TheStatusLineSaysWhatIsSentThatTheListsDoNotShow)
{
    auto& status = editor->getStatusLine();
    useUserDefined();

    // Select 1, a button: with the value 0 it is sent as note 0 on channel 1, whatever its type.
    setThroughLists (25, 2, 2, 0);
    EXPECT_TRUE (status.getSelectionText().contains ("Controller 0, channel 2")) << status.getSelectionText();
    EXPECT_TRUE (status.getNoteText().endsWith ("; sent as note 0 on channel 1 (off)")) << status.getNoteText();
    // Strip 1 record sends note 0 on channel 1 too. The controller 0 on channel 2 in the lists
    // would match nothing there, so the duplicate is found by the message sent.
    EXPECT_TRUE (status.getNoteText().startsWith ("also sent by Strip 1 record")) << "the marks know what is sent";
    // With the value 1 the button sends what the lists show, so the note must go away.
    setThroughLists (25, 2, 2, 1);
    EXPECT_EQ (status.getNoteText(), "");

    // The jog page restored at start changes what is sent.
    model().setJog ({ 1, 0 });
    editor->refreshBindings();
    EXPECT_EQ (status.getNoteText(), "jog page 1 is sent");
    // An empty jog state is the wheel, with no page chosen.
    model().setJog ({});
    editor->refreshBindings();
    EXPECT_EQ (status.getNoteText(), "");

    // A file of a fixed mode with other messages than the mode's own shows them, but the mode's own are sent.
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    // Written as text because the editor refuses to change messages in a fixed mode and so could
    // not make such a map itself.
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    prompts->files.push_back (logicFile);
    click (editor->getToolbar().getLoadButton());
    ASSERT_EQ (model().getCurrentMode(), model::catalogue::CtMode::logic);
    EXPECT_EQ (status.getNoteText(), "\"Logic Pro\" sends its own messages, not those of the file");
    model().useDefaultMap (model::catalogue::CtMode::logic);
    editor->refreshBindings();
    EXPECT_EQ (status.getNoteText(), "") << "the mode's own map sends what it shows";
}

} // namespace editor
