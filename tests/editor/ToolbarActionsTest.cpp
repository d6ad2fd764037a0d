/*
 * Drives loading, saving, recent files, drops and the question at quit through the editor's own
 * components, with scripted prompts in place of dialogs. A test queues in prompts->files what the
 * next file dialog gives, where nullopt is a cancelled one, then clicks or calls the editor and
 * looks at the messages, the model and the disk. A question stays open until prompts->answer gives
 * a button, counted from 0 in the order Save, Discard, Cancel. Drops, and files given while a
 * question or dialog is open, are taken up later, so those tests run the message loop before they
 * check the result.
 */
#include "EditorFixture.h"

namespace editor
{

using namespace model::catalogue;

/** The question at quit, and where the file dialogs start. */
class ToolbarActionsTest : public EditorTest
{
protected:
    // Leaves the user-defined map, entry 4 of the mode list, on show with an unsaved edit. The
    // control is clicked before the channel is chosen, because the choice applies to the selected
    // control. A failed ASSERT_TRUE returns from this helper only, not from the test that called
    // it.
    void editUserDefinedMap()
    {
        choose (editor->getLists().getModeBox(), 4);
        click (control (30));
        choose (editor->getLists().getChannelBox(), 3);
        ASSERT_TRUE (model().hasUnsavedChanges());
    }

    // The callback counts instead of ending the program, so a test can tell a quit that was held
    // back from one that came once or twice.
    void askToQuit()
    {
        editor->askToQuit ([this]
                           { ++quits; });
    }

    int quits = 0;
};

TEST_F (ToolbarActionsTest, WithoutChangesQuitAsksNothing)
{
    choose (editor->getLists().getModeBox(), 4); // a mode switch, no edit
    askToQuit();
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (prompts->messages.isEmpty());
}

TEST_F (ToolbarActionsTest, TheQuitQuestionsThreeAnswers)
{
    const auto file = temp.folder.getChildFile ("kept.kelo");

    struct Case
    {
        const char* answer;
        int button;
        std::optional<juce::File> saveAs; // what the save dialog gives, when it opens
        int quits;
        bool saved;
    };

    // A cancelled save dialog must stop the quit just as Cancel does, or the changes would be lost
    // without the user having agreed to it.
    for (const auto& c : { Case { "Cancel", 2, std::nullopt, 0, false },
                           Case { "Discard", 1, std::nullopt, 1, false },
                           Case { "Save, dialog cancelled", 0, std::nullopt, 0, false },
                           Case { "Save", 0, file, 1, true } })
    {
        SCOPED_TRACE (c.answer);
        // The cases share one editor, so the file, the maps, the prompts and the count are put
        // back first. The maps are reset in the model directly, so the mode list and the bindings
        // are brought into line by hand.
        file.deleteFile();
        model().resetMaps();
        editor->getLists().getModeBox().showMode (model().getCurrentMode());
        editor->refreshBindings();
        prompts->messages.clear();
        prompts->asked.clear();
        quits = 0;
        editUserDefinedMap();
        choose (editor->getLists().getModeBox(), 1); // the map with changes is not the one shown

        askToQuit();
        askToQuit(); // a second close while the question is open
        // The whole list is compared, so a second question from the second call would fail here.
        ASSERT_EQ (prompts->messages, juce::StringArray ("Quit: The map \"User Defined (MCP)\" has changes that were neither saved nor sent.\n\nSave the map \"User Defined (MCP)\" before quitting? [Save/Discard/Cancel]"));
        EXPECT_EQ (quits, 0) << "nothing quits before the answer";

        prompts->files.push_back (c.saveAs);
        ASSERT_TRUE (prompts->answer (c.button));
        EXPECT_EQ (quits, c.quits);
        EXPECT_EQ (file.existsAsFile(), c.saved);
        // The save dialog opens exactly when Save is pressed, also in the case where it is then
        // cancelled.
        EXPECT_EQ (prompts->asked.contains ("Save Mapping *.kelo"), c.button == 0);
        // Discard lets the quit go on but does not touch the model, which still reports the
        // changes.
        EXPECT_EQ (model().hasUnsavedChanges(), ! c.saved);

        if (c.saved)
        {
            EXPECT_TRUE (file.loadFileAsString().contains ("mode=\"user-defined\"")) << "the map saved is the one with the changes";
        }

        // Cancel and Discard open no dialog and leave their entry in the queue, where the save
        // dialog of a later case would find it.
        prompts->files.clear();
    }
}

TEST_F (ToolbarActionsTest, SavingOneMapAsksAboutTheNextBeforeQuitting)
{
    // A logic map loaded and the load undone: the logic map is no longer the file's.
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    prompts->files.push_back (logicFile);
    click (editor->getToolbar().getLoadButton());
    editor->undo();
    editUserDefinedMap();
    // Logic comes first in this array although the user-defined map is shown, which is why the
    // question below is checked to start with the shown one.
    ASSERT_EQ (model().getUnsavedModes(), juce::Array<CtMode> ({ CtMode::logic, CtMode::userDefined }));

    askToQuit();
    EXPECT_TRUE (prompts->messages[0].startsWith ("Quit: The maps \"Logic Pro\", \"User Defined (MCP)\" have changes that were neither saved nor sent.\n\nSave the map \"User Defined (MCP)\" before quitting?"))
        << "the map shown comes first: " << prompts->messages[0];
    // Only the first map gets a file: the second question is answered with Discard and opens no
    // dialog.
    prompts->files.push_back (temp.folder.getChildFile ("user.kelo"));
    ASSERT_TRUE (prompts->answer (0));
    EXPECT_EQ (quits, 0);
    ASSERT_TRUE (prompts->isAsking()) << "the logic map is asked about next";
    // The save took the user-defined map off the unsaved ones, so this question names the logic
    // map alone.
    EXPECT_TRUE (prompts->messages[1].startsWith ("Quit: The map \"Logic Pro\" has changes"));
    ASSERT_TRUE (prompts->answer (1));
    EXPECT_EQ (quits, 1);
}

//==============================================================================
TEST_F (ToolbarActionsTest, FileDialogsStartInTheFolderLastUsed)
{
    // Keeps the settings inside the test's own folder, where both sessions below find them. It is
    // declared first so that it outlives them.
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    const auto saves = temp.folder.getChildFile ("saves"), loads = temp.folder.getChildFile ("loads");
    saves.createDirectory();
    loads.createDirectory();

    {
        // This session and its view are gone by the end of the block, as after a run of the
        // program, so the next session can know the folder only from the settings.
        model::MappingSession first;
        auto view = std::make_unique<ContentComponent> (first, *midi, *prompts);
        EXPECT_EQ (first.getLastFolder(), juce::File()) << "none yet";

        prompts->files.push_back (saves.getChildFile ("a.kelo"));
        click (view->getToolbar().getSaveButton());
        // A cancelled dialog is enough here, since the test only wants to know where it started.
        prompts->files.push_back (std::nullopt);
        click (view->getToolbar().getLoadButton());
        EXPECT_EQ (prompts->startedAt, saves) << "load starts where the save went";

        loads.getChildFile ("b.kelo").replaceWithText ("not a map");
        prompts->files.push_back (loads.getChildFile ("b.kelo"));
        click (view->getToolbar().getLoadButton());
        prompts->files.push_back (std::nullopt);
        click (view->getToolbar().getSaveButton());
        EXPECT_EQ (prompts->startedAt, loads) << "even a load that failed used the folder";
    }

    // The settings keep it for the next run.
    model::MappingSession next;
    EXPECT_EQ (next.getLastFolder(), loads);

    // The same session gave this folder a moment ago, so whether it exists has to be checked at
    // each call and not just when the settings are read.
    loads.deleteRecursively();
    EXPECT_EQ (next.getLastFolder(), juce::File()) << "a folder that went is no start";
}

TEST_F (ToolbarActionsTest, TheLastEightFilesSavedOrLoadedAreOfferedLatestFirst)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    const auto maps = temp.folder.getChildFile ("maps");
    maps.createDirectory();
    auto fileNamed = [&] (int i)
    { return maps.getChildFile ("map" + juce::String (i) + ".kelo"); };
    // An entry reads as the file name, two spaces and the folder in brackets, so files of the same
    // name in different folders can be told apart.
    auto entryOf = [&] (int i)
    { return fileNamed (i).getFileName() + "  (" + maps.getFullPathName() + ")"; };

    {
        model::MappingSession first;
        auto view = std::make_unique<ContentComponent> (first, *midi, *prompts);
        auto& toolbar = view->getToolbar();
        EXPECT_EQ (entries (toolbar.makeRecentFilesMenu()), juce::StringArray ("(No recent files yet)"));

        // Nine saves, the first of the user-defined map, then a load of the first and a failed load.
        choose (view->getLists().getModeBox(), 4);
        // The mode list goes to entry 1 after each save, so map1.kelo alone holds the user-defined
        // map and the other eight hold the map of entry 1. The next run relies on this to see that
        // choosing an entry really loads its file.
        for (int i = 1; i <= 9; ++i)
        {
            prompts->files.push_back (fileNamed (i));
            click (toolbar.getSaveButton());
            choose (view->getLists().getModeBox(), 1);
        }

        prompts->files.push_back (fileNamed (1));
        click (toolbar.getLoadButton());
        maps.getChildFile ("bad.kelo").replaceWithText ("not a map");
        prompts->files.push_back (maps.getChildFile ("bad.kelo"));
        click (toolbar.getLoadButton());

        // Nine saves leave 9 down to 2, as only eight are kept. Loading map1 puts it back at the
        // top and pushes out 2, which leaves 1, then 9 down to 3.
        const juce::StringArray expected { "(Recent Files)", entryOf (1), entryOf (9), entryOf (8), entryOf (7), entryOf (6), entryOf (5), entryOf (4), entryOf (3), "Clear Recent Files" };
        EXPECT_EQ (entries (toolbar.makeRecentFilesMenu()), expected) << "a failed load is not kept, and the oldest went";
    }

    // The next run offers them; choosing one loads it as Load File does.
    model::MappingSession next;
    auto view = std::make_unique<ContentComponent> (next, *midi, *prompts);
    auto& toolbar = view->getToolbar();
    // The failed load in the first run left a message, which would spoil the check for none below.
    prompts->messages.clear();
    ASSERT_EQ (next.getRecentFiles().getFirst(), fileNamed (1));
    // Starts from another mode, so the switch to the user-defined map can only come from the file
    // chosen.
    choose (view->getLists().getModeBox(), 1);
    ASSERT_EQ (next.getCurrentMode(), CtMode::nuendo);
    chooseEntry (toolbar.makeRecentFilesMenu(), entryOf (1));
    EXPECT_EQ (next.getCurrentMode(), CtMode::userDefined) << "map1.kelo holds the user-defined map";
    EXPECT_EQ (view->getLists().getModeBox().getSelectedId(), 4);
    EXPECT_TRUE (prompts->messages.isEmpty()) << prompts->messages.joinIntoString ("|");

    // One that has gone is taken off the list, saying so, and nothing else changes.
    fileNamed (5).deleteFile();
    const auto before = next.getRoot().createCopy();
    chooseEntry (toolbar.makeRecentFilesMenu(), entryOf (5));
    EXPECT_EQ (prompts->messages, juce::StringArray ("Load Mapping: " + fileNamed (5).getFullPathName().quoted() + " is no longer there (moved, renamed or deleted), so it has been taken off the recent files."));
    EXPECT_TRUE (next.getRoot().isEquivalentTo (before));
    EXPECT_FALSE (entries (toolbar.makeRecentFilesMenu()).contains (entryOf (5)));
    // Eight less the one that had gone; the others stay although one of them failed to load.
    EXPECT_EQ (next.getRecentFiles().size(), 7);

    chooseEntry (toolbar.makeRecentFilesMenu(), "Clear Recent Files");
    EXPECT_EQ (entries (toolbar.makeRecentFilesMenu()), juce::StringArray ("(No recent files yet)"));
}

TEST_F (ToolbarActionsTest, ARightClickOnLoadFileAsksForItsMenuAndPressesNothing)
{
    ASSERT_NE (editor->getToolbar().getLoadButton().onPopupMenu, nullptr);

    // A button of its own, for the toolbar's would show a real menu.
    CommandButton button;
    // The button is in no window, so it gets its size and visibility by hand.
    button.setSize (94, 23);
    button.setVisible (true);
    int menus = 0, clicks = 0;
    button.onPopupMenu = [&]
    { ++menus; };
    button.onClick = [&]
    { ++clicks; };

    auto eventOf = [&] (juce::ModifierKeys::Flags mouseButton)
    {
        const juce::Point<float> centre (40.0f, 10.0f);
        // The event names the button as its own source, at a point within its 94 by 23 pixels, and
        // is handed straight to mouseDown and mouseUp without passing through a window.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys (mouseButton), 1.0f, 0, 0, 0, 0, &button, &button, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false);
    };

    const auto right = eventOf (juce::ModifierKeys::rightButtonModifier);
    button.mouseDown (right);
    EXPECT_FALSE (button.isDown());
    button.mouseUp (right);
    // Runs pending messages, so that a menu or a click that is delivered late is counted as well.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (clicks, 0);

    button.mouseDown (eventOf (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (button.isDown()) << "the left button presses it as before";
    EXPECT_EQ (menus, 1);
}

TEST_F (ToolbarActionsTest, AFailedLoadSaysWhyOnASecondLine)
{
    const auto folder = temp.folder;

    // One byte over the limit and all zeros. That is no XML either, so the expected reason also
    // shows that the size is checked before the content is parsed.
    juce::MemoryBlock large;
    large.setSize (1024 * 1024 + 1, true);
    folder.getChildFile ("large.kelo").replaceWithData (large.getData(), large.getSize());
    folder.getChildFile ("text.kelo").replaceWithText ("studio settings");
    folder.getChildFile ("empty.kelo").create();
    // This one has a map in it and is refused for its document type declaration, whereas the
    // playlist below is plain XML that merely holds no map. The two get different reasons.
    folder.getChildFile ("doctype.kelo").replaceWithText ("<!DOCTYPE map [<!ENTITY e \"x\">]><map><controls/></map>");
    folder.getChildFile ("songs.kelo").replaceWithText ("<playlist><song/></playlist>");
    folder.getChildFile ("folder.kelo").createDirectory();

    struct Case
    {
        const char* name;
        const char* reason;
    };

    // No file is made for missing.kelo; every other name was created above.
    for (auto c : { Case { "missing.kelo", "The file does not exist." },
                    Case { "folder.kelo", "That is a folder, not a file." },
                    Case { "large.kelo", "The file is too large for a mapping file (more than 1 MB)." },
                    Case { "text.kelo", "The file is not XML, or XML of a kind that mapping files do not use." },
                    Case { "empty.kelo", "The file is not XML, or XML of a kind that mapping files do not use." },
                    Case { "doctype.kelo", "The file is not XML, or XML of a kind that mapping files do not use." },
                    Case { "songs.kelo", "The file holds no mapping." } })
    {
        prompts->messages.clear();
        const auto before = model().getRoot().createCopy();
        prompts->files.push_back (folder.getChildFile (c.name));
        click (editor->getToolbar().getLoadButton());
        EXPECT_EQ (prompts->messages, juce::StringArray ("Load Mapping: Could not load mapping data\n" + juce::String (c.reason))) << c.name;
        EXPECT_TRUE (model().getRoot().isEquivalentTo (before)) << c.name;
    }

    // Checked after all seven loads, so none of them may have added an undo step.
    EXPECT_FALSE (model().canUndo()) << "a failed load is no step";
}

//==============================================================================
TEST_F (ToolbarActionsTest, AFileFromOutsideAsksFirstOnlyWhenTheMapShownHasChanges)
{
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    const auto kept = temp.folder.getChildFile ("kept.kelo");

    struct Case
    {
        const char* name;
        bool edited;                      // the map shown has changes neither saved nor sent
        std::optional<int> button;        // the question's answer, when it is asked
        std::optional<juce::File> saveAs; // what the save dialog gives, when it opens
        bool loaded, saved;
    };

    for (const auto& c : { Case { "no changes", false, std::nullopt, std::nullopt, true, false },
                           Case { "Cancel", true, 2, std::nullopt, false, false },
                           Case { "Discard", true, 1, std::nullopt, true, false },
                           Case { "Save, dialog cancelled", true, 0, std::nullopt, false, false },
                           Case { "Save", true, 0, kept, true, true } })
    {
        SCOPED_TRACE (c.name);
        kept.deleteFile();
        // One editor serves all the cases, so the last one's map and edits are cleared here and
        // the lists are made to match the model again.
        model().resetMaps();
        editor->getLists().getModeBox().showMode (model().getCurrentMode());
        editor->refreshBindings();
        // Chosen in the unedited case too, so that a file which was not loaded always leaves the
        // user-defined map as the current one.
        choose (editor->getLists().getModeBox(), 4);
        prompts->messages.clear();
        prompts->asked.clear();

        if (c.edited)
            editUserDefinedMap();

        editor->openFile (logicFile);
        // With a question open this must not ask again. Without changes it loads the same file a
        // second time, again without a question.
        editor->openFile (logicFile); // a second file while the question is open

        if (c.button.has_value())
        {
            ASSERT_EQ (prompts->messages, juce::StringArray ("Load Mapping: The map \"User Defined (MCP)\" has changes that were neither saved nor sent.\n\nSave the map \"User Defined (MCP)\" before loading \"logic.kelo\"? [Save/Discard/Cancel]")) << prompts->messages.joinIntoString ("|");
            EXPECT_EQ (model().getCurrentMode(), CtMode::userDefined) << "nothing loads before the answer";
            // The queue is not cleared between these cases, so a file is queued only where the
            // save dialog will open and use it up.
            if (*c.button == 0)
                prompts->files.push_back (c.saveAs);

            // The save and the load both happen inside this call: the checks below follow without
            // running the message loop.
            ASSERT_TRUE (prompts->answer (*c.button));
        }
        else
        {
            EXPECT_TRUE (prompts->messages.isEmpty());
        }

        EXPECT_FALSE (prompts->isAsking());
        EXPECT_EQ (model().getCurrentMode(), c.loaded ? CtMode::logic : CtMode::userDefined);
        EXPECT_EQ (editor->getLists().getModeBox().getSelectedId(), c.loaded ? 2 : 4) << "the mode list shows the map loaded";
        EXPECT_EQ (kept.existsAsFile(), c.saved);

        if (c.saved)
        {
            // The save has to come before the load, or the file would hold the logic map.
            EXPECT_TRUE (kept.loadFileAsString().contains ("mode=\"user-defined\"")) << "the map saved is the one shown before";
        }
    }
}

TEST_F (ToolbarActionsTest, AFileGivenWhileAQuestionIsOpenComesOnceItIsAnswered)
{
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    editUserDefinedMap();

    // Given during the question at quit, which the user cancels: it is asked about next.
    askToQuit();
    editor->openFile (logicFile);
    ASSERT_TRUE (prompts->answer (2));
    // The waiting file need not be taken up inside answer itself, so the message loop runs until
    // the second question has appeared.
    testsupport::runUntil ([&]
                           { return prompts->messages.size() > 1; });
    EXPECT_EQ (quits, 0);
    // Ends the test if the question never came, since the next line reads the second message.
    ASSERT_EQ (prompts->messages.size(), 2);
    EXPECT_TRUE (prompts->messages[1].contains ("before loading \"logic.kelo\"?")) << prompts->messages[1];

    ASSERT_TRUE (prompts->answer (1)); // Discard
    // Discard lets the load go on, so the edits to the user-defined map do not hold it back any
    // longer.
    EXPECT_EQ (model().getCurrentMode(), CtMode::logic);
}

TEST_F (ToolbarActionsTest, AFileGivenWhileAFileDialogIsOpenComesOnceItCloses)
{
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    const auto saved = temp.folder.getChildFile ("mine.kelo");
    // The mode is switched but nothing is edited, so the waiting file can load later without a
    // question.
    choose (editor->getLists().getModeBox(), 4);

    // Handed over while Save File's dialog is open: the map saved is the one the dialog was for.
    prompts->whileChoosing = [&]
    {
        editor->openFile (logicFile);
        // Gives a load that wrongly starts under the dialog 300 ms to show itself before the mode
        // is checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        EXPECT_EQ (model().getCurrentMode(), CtMode::userDefined) << "nothing loads under the dialog";
    };
    prompts->files.push_back (saved);
    // The hook above runs within this click, while the save dialog is open, so the logic file is
    // already waiting when the map is written.
    click (editor->getToolbar().getSaveButton());
    EXPECT_TRUE (saved.loadFileAsString().contains ("mode=\"user-defined\"")) << saved.loadFileAsString();

    EXPECT_TRUE (testsupport::runUntil ([&]
                                        { return model().getCurrentMode() == CtMode::logic; }))
        << "the file comes once the dialog is closed";
}

TEST_F (ToolbarActionsTest, AFileFromOutsideIsRefusedAsLoadFileRefusesIt)
{
    const auto before = model().getRoot().createCopy();
    // The map has no changes, so no question comes first and the refusal is there as soon as the
    // call returns.
    editor->openFile (temp.folder.getChildFile ("missing.kelo"));
    EXPECT_EQ (prompts->messages, juce::StringArray ("Load Mapping: Could not load mapping data\nThe file does not exist."));
    EXPECT_TRUE (model().getRoot().isEquivalentTo (before)) << "the editor stays as it started";
}

TEST_F (ToolbarActionsTest, ADropLoadsOneMappingFileAndRefusesOthersSayingWhy)
{
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");
    const auto song = temp.folder.getChildFile ("song.wav");
    song.replaceWithText ("RIFF");

    struct Case
    {
        juce::StringArray files;
        const char* refusal;
    };

    // The number of files is looked at before their endings: the pair gets the message about one
    // file at a time, not the one about song.wav. The last name ends in .kelo but is refused,
    // since it is not a full path.
    for (const auto& c : { Case { { song.getFullPathName() }, "\"song.wav\" is not a mapping file: Kelo loads mapping files ending in .kelo." },
                           Case { { logicFile.getFullPathName(), song.getFullPathName() }, "Drop one mapping file at a time." },
                           Case { { "relative.kelo" }, "\"relative.kelo\" is not a mapping file: Kelo loads mapping files ending in .kelo." } })
    {
        prompts->messages.clear();
        editor->filesDropped (c.files, 10, 10);
        // Runs the loop before looking, as a drop is dealt with after filesDropped has returned.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (prompts->messages, juce::StringArray (juce::String ("Load Mapping: ") + c.refusal)) << c.files.joinIntoString (" ");
        // Matters most for the pair, where the good file must not be loaded on its own.
        EXPECT_NE (model().getCurrentMode(), CtMode::logic);
    }

    prompts->messages.clear();
    editor->filesDropped ({ logicFile.getFullPathName() }, 10, 10);
    EXPECT_NE (model().getCurrentMode(), CtMode::logic) << "loaded once the drop is over, not inside it";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (model().getCurrentMode(), CtMode::logic);
    EXPECT_TRUE (prompts->messages.isEmpty());
}

} // namespace editor
