// The controls marked on the picture because another control sends their message, and what the
// status line says of them and of a mode that the Control Mode list does not offer.

#include "EditorFixture.h"
#include "ui/PortPicker.h"

namespace editor
{

using namespace model::catalogue;

namespace
{
const juce::KeyPress copyKey ('c', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress pasteKey ('v', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

/** The ids of the controls marked, apart by spaces. */
juce::String marked (ContentComponent& editor)
{
    juce::StringArray ids;

    for (int id = 1; id <= numControls; ++id)
        if (auto* control = editor.getControl (id); control != nullptr && control->isMarkedShared())
            ids.add (juce::String (id));

    return ids.joinIntoString (" ");
}

/** Whether the control's button shows the mark in its top right corner, as it paints itself. */
bool showsMark (MappableButton& control)
{
    const auto image = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (image.getWidth() - 4, 3) == juce::Colour (MappableButton::sharedMarkColour);
}

/** The default map of a mode, saved as the editor saves it. */
juce::File savedDefaultMap (const juce::File& folder, CtMode mode)
{
    model::MappingSession session (model::MappingSession::Settings::untouched);
    session.useDefaultMap (mode);
    const auto file = folder.getChildFile (modeIdString (mode) + ".kelo");
    EXPECT_TRUE (session.saveToFile (file).wasOk());
    EXPECT_TRUE (file.loadFileAsString().contains ("mode=\"" + modeIdString (mode) + "\""));
    return file;
}
} // namespace

TEST_F (EditorTest, TheMarksAndTheStatusLineFollowEditsPasteUndoModeUnitAndJogPage)
{
    auto& status = editor->getStatusLine();
    auto press = [this] (const juce::KeyPress& key)
    {
        editor->keyPressed (key);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    // The default map: the lock sends strip 1 record's note. The lock cannot be selected.
    EXPECT_EQ (marked (*editor), "1 49");
    EXPECT_EQ (status.getNoteText(), "");
    for (const int id : { 1, 49, 2, 60, 73, 85 })
        EXPECT_EQ (showsMark (control (id)), id == 1 || id == 49) << id;
    click (control (1));
    EXPECT_TRUE (showsMark (control (1))) << "selected too";
    EXPECT_EQ (status.getNoteText(), "also sent by Lock");
    EXPECT_EQ (status.getSelectionText(), control (1).getTitle() + ": " + control (1).getDescription()) << "the selection's row as before";
    EXPECT_EQ (control (1).getHelpText(), "Its message is also sent by Lock");
    click (control (2));
    EXPECT_EQ (status.getNoteText(), "");
    EXPECT_EQ (control (2).getHelpText(), "");

    // The Vantel X has no lock.
    click (control (1));
    press (juce::KeyPress ('x'));
    EXPECT_EQ (marked (*editor), "");
    EXPECT_EQ (status.getNoteText(), "");
    press (juce::KeyPress ('m'));
    EXPECT_EQ (marked (*editor), "1 49");
    EXPECT_EQ (status.getNoteText(), "also sent by Lock");

    // A paste of strip 3 mute's message to strip 5 mute.
    choose (editor->getLists().getModeBox(), 4);
    click (control (19));
    press (copyKey);
    click (control (21));
    press (pasteKey);
    EXPECT_EQ (marked (*editor), "1 19 21 49");
    EXPECT_EQ (status.getNoteText(), "also sent by Strip 3 mute");

    // An edit in the lists makes it another message; undo puts the duplicate back.
    choose (editor->getLists().getChannelBox(), 2);
    EXPECT_EQ (marked (*editor), "1 49");
    EXPECT_EQ (status.getNoteText(), "");
    press (undoKey);
    EXPECT_EQ (marked (*editor), "1 19 21 49");

    // Play given the note of the jog wheel's first function on page 1 shares it on that page only.
    click (control (60));
    const int note98 = editor->getLists().getMessageBox().itemValues.indexOf (98);
    ASSERT_GE (note98, 0);
    choose (editor->getLists().getMessageBox(), note98 + 1);
    EXPECT_EQ (marked (*editor), "1 19 21 49");
    click (control (75));
    EXPECT_EQ (marked (*editor), "1 19 21 49 60 73");
    EXPECT_TRUE (showsMark (control (73)));
    EXPECT_EQ (status.getNoteText(), "also sent by Play; jog page 1 is sent") << "page 1 shows its left function";
    click (control (75));
    EXPECT_EQ (marked (*editor), "1 19 21 49");

    // HUI mode: the lock and the master fader touch send one zone and port.
    choose (editor->getLists().getModeBox(), 3);
    EXPECT_EQ (marked (*editor), "49 53");
    click (control (53));
    EXPECT_EQ (status.getNoteText(), "also sent by Lock");
}

TEST_F (EditorTest, AFileOfAModeTheListLacksIsNamedInTheStatusLine)
{
    auto& status = editor->getStatusLine();

    struct Case
    {
        CtMode mode;
        const char* note; // with nothing selected
    };

    const Case cases[] = {
        { CtMode::cubase, "Control Mode: Cubase (from the file; not in the list)" },
        { CtMode::logic, "" },
        { CtMode::studioOne, "Control Mode: Studio One (from the file; not in the list)" },
        { CtMode::userDefined, "" },
        { CtMode::audition, "Control Mode: Audition (from the file; not in the list)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (modeIdString (c.mode));
        prompts->files.push_back (savedDefaultMap (temp.folder, c.mode));
        click (editor->getToolbar().getLoadButton());
        ASSERT_TRUE (prompts->messages.isEmpty()) << prompts->messages.joinIntoString ("\n");
        ASSERT_EQ (model().getCurrentMode(), c.mode);

        const bool listed = juce::String (c.note).isEmpty();
        EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), listed ? (int) c.mode : -1) << "the list stays empty for a mode it lacks";
        EXPECT_EQ (editor->getLists().getModeBox().getText(), listed ? editor->getLists().getModeBox().getItemText ((int) c.mode) : juce::String());
        EXPECT_EQ (status.getNoteText(), c.note);
        EXPECT_EQ (marked (*editor), "1 49") << "the file's map is marked";
    }

    // With a duplicate selected the note says both; undoing the load back to a listed mode says
    // nothing of the mode.
    click (control (1));
    EXPECT_EQ (status.getNoteText(), "also sent by Lock; Control Mode: Audition (from the file; not in the list)");
    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (model().getCurrentMode(), CtMode::userDefined);
    EXPECT_EQ (status.getNoteText(), "also sent by Lock");

    // The Vantel X says so too.
    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    editor->setVariant (true);
    EXPECT_EQ (model().getCurrentMode(), CtMode::studioOne);
    EXPECT_EQ (status.getNoteText(), "Control Mode: Studio One (from the file; not in the list)");
}

TEST_F (EditorTest, TheMonitorNamesEveryControlThatSendsWhatTheSurfaceSent)
{
    connectToFirstSurface();
    auto& connection = editor->getSurfaceRouter().getConnection();
    ASSERT_EQ (connection.getState(), model::SurfaceConnection::State::listening);

    struct Case
    {
        bool x;
        const char* hex;
        const char* control;
        int selected;
    };

    // Strip 1 record's note, which the lock sends too; and on the Vantel X, which has no lock.
    const Case cases[] = {
        { false, "90 00 7F", "Strip 1 record, Lock", 1 },
        { false, "90 12 7F", "Strip 3 mute", 19 },
        { true, "90 00 7F", "Strip 1 record", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hex);
        editor->setVariant (c.x);
        click (control (2));
        const auto bytes = testsupport::hexBytes (c.hex);
        ASSERT_TRUE (midi->sendFromSurface ("Vantel M", juce::MidiMessage (bytes.data(), (int) bytes.size())));
        connection.deliverWaiting();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        ASSERT_NE (editor->getSurfaceRouter().findMonitorWindow(), nullptr);
        auto& monitor = editor->getSurfaceRouter().findMonitorWindow()->getMonitor();
        EXPECT_EQ (monitor.getLine (monitor.getNumLines() - 1).control, c.control);
        EXPECT_TRUE (monitor.getText().endsWith (juce::String (c.control) + "\n"));
        EXPECT_EQ (selectedControl(), &control (c.selected)) << "the first of them is selected";
    }
}

} // namespace editor
