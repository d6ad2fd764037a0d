// Compare with File, which marks the controls whose message differs from a file's, and Export
// Picture, which writes the surface with the editor's texts.

#include "EditorFixture.h"
#include "editor/SurfaceLayout.h"
#include "editor/SurfacePicture.h"
#include "model/Identifiers.h"
#include "ui/KeloLookAndFeel.h"

namespace editor
{

using namespace model::catalogue;

namespace
{
/** The ids of the controls marked as differing from the compared file, apart by spaces. */
juce::String markedCompared (ContentComponent& editor)
{
    juce::StringArray ids;

    for (int id = 1; id <= numControls; ++id)
        if (auto* control = editor.getControl (id); control != nullptr && control->isMarkedCompared())
            ids.add (juce::String (id));

    return ids.joinIntoString (" ");
}

/** Whether the control's button shows the comparison's mark in its top left corner. */
bool showsComparedMark (MappableButton& control)
{
    const auto image = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (3, 3) == juce::Colour (MappableButton::comparedMarkColour);
}

/** How many pixels of two images of one size differ by more than the rounding of a drawing that
    is clipped elsewhere (JUCE's renderer blends an image's edge pixels one or two steps apart).
*/
int differingBeyondRounding (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto apart = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
            count += apart > 4 ? 1 : 0;
        }
    }

    return count;
}

/** Kelo's look as the program's default while it lives, as the program sets it. */
struct ProgramsLook
{
    ProgramsLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~ProgramsLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    ui::KeloLookAndFeel look;
};
} // namespace

class CompareTest : public EditorTest
{
protected:
    /** A user-defined map as a file: the default one, with edits. */
    juce::File savedUserDefined (const juce::String& name, const std::function<void (model::ControlMap&)>& edit)
    {
        model::MappingSession other (model::MappingSession::Settings::untouched);
        other.useDefaultMap (CtMode::userDefined);
        auto map = other.getCurrentMap();
        edit (map);
        const auto file = temp.folder.getChildFile (name);
        EXPECT_TRUE (other.saveToFile (file).wasOk());
        return file;
    }

    /** other.kelo: strip 5 record sends controller 64 on channel 2, strip 3 mute its note on channel 3. */
    juce::File otherFile()
    {
        return savedUserDefined ("other.kelo", [] (model::ControlMap& map)
                                 {
                                     auto record = map.getControlById (5);
                                     record.setProperty (model::ids::type, "cc", nullptr);
                                     record.setProperty (model::ids::value, 64, nullptr);
                                     record.setProperty (model::ids::chan, 2, nullptr);
                                     map.getControlById (19).setProperty (model::ids::chan, 3, nullptr); });
    }

    void compareWith (const juce::File& file)
    {
        prompts->files.push_back (file);
        click (editor->getCompareButton());
    }
};

TEST_F (CompareTest, TheControlsThatDifferAreMarkedAndTheStatusLineGivesTheFilesMessage)
{
    auto& status = editor->getStatusLine();
    choose (editor->getLists().getModeBox(), 4); // user-defined
    EXPECT_EQ (editor->getCompareButton().getButtonText(), "Compare with File...");

    compareWith (otherFile());
    EXPECT_TRUE (prompts->asked.contains ("Compare with File *.kelo"));
    EXPECT_TRUE (prompts->messages.isEmpty()) << prompts->messages.joinIntoString ("\n");
    EXPECT_EQ (markedCompared (*editor), "5 19");
    EXPECT_EQ (status.getNoteText(), "compared with other.kelo: 2 controls differ");
    EXPECT_EQ (editor->getCompareButton().getButtonText(), "Close Comparison");

    for (const int id : { 5, 19, 1, 60 })
        EXPECT_EQ (showsComparedMark (control (id)), id == 5 || id == 19) << id;

    // The selected control: the file's message, or that it sends the same.
    click (control (5));
    EXPECT_EQ (status.getNoteText(), "other.kelo: Controller 64, channel 2");
    EXPECT_EQ (control (5).getHelpText(), "The compared file sends Controller 64, channel 2");
    click (control (1));
    EXPECT_EQ (status.getNoteText(), "also sent by Lock; other.kelo: the same") << "beside the duplicate's note";
    EXPECT_EQ (control (1).getHelpText(), "Its message is also sent by Lock");

    // An edit that makes strip 3 mute send what the file sends takes its mark away, and undo puts it back.
    click (control (19));
    EXPECT_EQ (status.getNoteText(), "other.kelo: Note F#(0), channel 3");
    choose (editor->getLists().getChannelBox(), 3);
    EXPECT_EQ (markedCompared (*editor), "5");
    EXPECT_EQ (status.getNoteText(), "other.kelo: the same");
    editor->undo();
    EXPECT_EQ (markedCompared (*editor), "5 19");

    // The Vantel X shows the same strips; the marks stay.
    editor->setVariant (true);
    EXPECT_EQ (markedCompared (*editor), "5 19");
    editor->setVariant (false);

    // Closing takes the marks and the words away.
    click (editor->getCompareButton());
    EXPECT_EQ (markedCompared (*editor), "");
    EXPECT_FALSE (showsComparedMark (control (5)));
    EXPECT_EQ (status.getNoteText(), "");
    EXPECT_EQ (editor->getCompareButton().getButtonText(), "Compare with File...");
    EXPECT_EQ (prompts->asked.size(), 1) << "closing asks for no file";
}

TEST_F (CompareTest, AChangeOfModeEndsTheComparison)
{
    choose (editor->getLists().getModeBox(), 4);
    compareWith (otherFile());
    ASSERT_EQ (markedCompared (*editor), "5 19");

    choose (editor->getLists().getModeBox(), 2); // Logic Pro
    EXPECT_FALSE (editor->getComparison().isOpen());
    EXPECT_EQ (markedCompared (*editor), "");
    EXPECT_EQ (editor->getStatusLine().getNoteText(), "");
    EXPECT_EQ (editor->getCompareButton().getButtonText(), "Compare with File...");

    // Back in the mode, nothing comes back by itself.
    choose (editor->getLists().getModeBox(), 4);
    EXPECT_EQ (markedCompared (*editor), "");
}

TEST_F (CompareTest, AFileOfAnotherModeDiffersInItsModeAndAFileThatIsNoMappingIsRefused)
{
    // The editor's nuendo map against a logic file: the mode and many controls differ.
    model::MappingSession logic (model::MappingSession::Settings::untouched);
    logic.useDefaultMap (CtMode::logic);
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    ASSERT_TRUE (logic.saveToFile (logicFile).wasOk());

    compareWith (logicFile);
    EXPECT_TRUE (editor->getComparison().isOpen());
    EXPECT_TRUE (editor->getStatusLine().getNoteText().startsWith ("compared with logic.kelo: ")) << editor->getStatusLine().getNoteText();
    EXPECT_TRUE (editor->getStatusLine().getNoteText().endsWith (" controls differ, mode Logic Pro")) << editor->getStatusLine().getNoteText();
    click (control (30));
    EXPECT_TRUE (editor->getStatusLine().getNoteText().contains ("logic.kelo (Logic Pro): ")) << "a selected control names the file's mode too: " << editor->getStatusLine().getNoteText();
    click (editor->getCompareButton());

    // Another file, refused: the comparison stays closed and the user is told why.
    const auto settings = temp.folder.getChildFile ("settings.xml");
    settings.replaceWithText ("<settings/>");
    compareWith (settings);
    EXPECT_FALSE (editor->getComparison().isOpen());
    EXPECT_EQ (prompts->messages, juce::StringArray ({ "Compare with File: Could not load mapping data\nThe file holds no mapping." }));
    EXPECT_EQ (markedCompared (*editor), "");

    // The dialog cancelled: nothing.
    click (editor->getCompareButton());
    EXPECT_FALSE (editor->getComparison().isOpen());
    EXPECT_EQ (prompts->messages.size(), 1);
}

TEST_F (CompareTest, ExportPictureWritesWhatTheEditorShowsAtTwiceItsScale)
{
    const ProgramsLook look;
    choose (editor->getLists().getModeBox(), 4);
    editor->refreshBindings();

    prompts->files.push_back (temp.folder.getChildFile ("overlay"));
    click (editor->getExportButton());
    EXPECT_TRUE (prompts->asked.contains ("Export Picture *.png"));
    EXPECT_TRUE (prompts->messages.isEmpty()) << prompts->messages.joinIntoString ("\n");

    const auto written = juce::ImageFileFormat::loadFrom (temp.folder.getChildFile ("overlay.png"));
    ASSERT_TRUE (written.isValid());
    EXPECT_EQ (written.getWidth(), 2 * layout::editorWidthM);
    EXPECT_EQ (written.getHeight(), 2 * layout::deviceHeight);

    // Strips 2 to 8 and the transport, unmarked and unselected, look in the picture as they look in
    // the editor at that scale: the same texts, in the same places, in the same typeface.
    for (const auto area : { juce::Rectangle<int> (layout::stripPitch + 20, layout::mixerOrigin.y, 7 * layout::stripPitch - 20, 390),
                             juce::Rectangle<int> (layout::controlOrigin.x + 85, layout::controlOrigin.y + 50, 110, 240) })
    {
        SCOPED_TRACE (area.toString());
        const auto inEditor = editor->createComponentSnapshot (area, true, SurfacePicture::scale);
        const auto inPicture = written.getClippedImage (area * 2);
        ASSERT_EQ (inEditor.getBounds(), inPicture.getBounds());
        EXPECT_EQ (differingBeyondRounding (inEditor, inPicture), 0);
    }

    // Another text in the editor is another picture.
    click (control (60));
    auto& messages = editor->getLists().getMessageBox();
    choose (messages, messages.getSelectedId() == 1 ? 2 : 1);
    editor->getSelection().clear();
    const auto edited = SurfacePicture (session).render();
    EXPECT_GT (differingBeyondRounding (edited, written), 0);

    // The Vantel X: its width, with the mode's name at the top.
    editor->setVariant (true);
    prompts->files.push_back (temp.folder.getChildFile ("x.png"));
    click (editor->getExportButton());
    const auto x = juce::ImageFileFormat::loadFrom (temp.folder.getChildFile ("x.png"));
    EXPECT_EQ (x.getWidth(), 2 * layout::editorWidthX);
    EXPECT_EQ (SurfacePicture (session).getCaption(), "Vantel X   Control Mode: User Defined (MCP)");
}

} // namespace editor
