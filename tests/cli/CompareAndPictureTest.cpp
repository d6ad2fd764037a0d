// kelo diff, which compares what two mapping files send, and kelo picture, which draws the surface
// with a map's texts, run as the command line runs them.

#include "TestSupport.h"
#include "cli/CommandLine.h"
#include "editor/SurfaceLayout.h"
#include "editor/SurfacePicture.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace model::catalogue;

namespace
{
// Built through CharPointer_UTF8 because a plain char pointer given to juce::String is taken as
// ASCII. The three bytes are U+2192, the right arrow, with a space on each side.
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));

// What one run leaves behind: the exit status and both output streams, decoded from UTF-8 so that
// the arrow compares equal to the constant above.
struct Ran
{
    int status;
    juce::String out, err;

    // Output that is not JSON parses to a void var, whose members are void too and read as 0 or
    // false. A test that expects false or 0 must therefore first make sure that it holds an
    // object.
    juce::var json() const { return juce::JSON::parse (out); }
};

// GoogleTest constructs the fixture anew for each test, so each test has its own temp member and
// must save the mapping files it names.
class CompareAndPicture : public testing::Test
{
protected:
    /** The command line in the test's folder, drawing pictures as the program does. */
    Ran kelo (const juce::StringArray& args)
    {
        // The picture writer is a hook that the caller supplies. With it left empty, the picture
        // verb ends with 1, as the end of PictureRefusesWrongUsageAndSaysWhatIsMissing shows.
        cli::Environment environment;
        environment.writePicture = editor::SurfacePicture::writePng;

        std::ostringstream out, err;
        // The working directory belongs to the whole process. It is switched for the run so that
        // bare names such as "a.kelo" resolve in the test's folder, and put back before returning
        // so that later code does not start from there.
        const auto workingFolder = juce::File::getCurrentWorkingDirectory();
        temp.folder.setAsCurrentWorkingDirectory();
        const int status = cli::run (args, out, err, environment);
        workingFolder.setAsCurrentWorkingDirectory();
        return { status, juce::String::fromUTF8 (out.str().c_str()), juce::String::fromUTF8 (err.str().c_str()) };
    }

    /** The default map of a mode, with edits, saved as the editor saves it. */
    void save (const juce::String& name, CtMode mode, const std::function<void (model::ControlMap&)>& edit = {})
    {
        model::MappingSession session (model::MappingSession::Settings::untouched);
        session.useDefaultMap (mode);
        // The edit is made on this object, but it is the session that is saved. The map must
        // therefore go on sharing its data with the session: were it a detached copy, edited files
        // would equal unedited ones and the diffs expected below would vanish.
        auto map = session.getCurrentMap();

        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (edit != nullptr)
            edit (map);

        // ASSERT_TRUE returns from this helper alone and not from the test that called it. After a
        // failed save the test runs on, and its later failures may just be the missing file.
        ASSERT_TRUE (session.saveToFile (temp.folder.getChildFile (name)).wasOk());
    }

    // Returns an edit for save() instead of making it, so edits can be combined by calling several
    // on one map. The capture is by value because the lambda outlives this call; type is copied as
    // a pointer, so its text must outlive the lambda, as a string literal does.
    static std::function<void (model::ControlMap&)> setControl (int id, const char* type, int value, int channel)
    {
        return [=] (model::ControlMap& map)
        {
            // The control is a handle to shared data, so setting properties on this local changes
            // the map itself. The nullptr passed with each property means that no undo manager
            // records the change.
            auto control = map.getControlById (id);
            control.setProperty (model::ids::type, type, nullptr);
            control.setProperty (model::ids::value, value, nullptr);
            control.setProperty (model::ids::chan, channel, nullptr);
        };
    }

    // A file that is missing or cannot be decoded gives an invalid image and no error, so callers
    // check isValid() before they compare sizes or pixels.
    juce::Image picture (const juce::String& name) const { return juce::ImageFileFormat::loadFrom (temp.folder.getChildFile (name)); }

    testsupport::TempFolder temp;
};

// Drops blank lines, so comparisons made through it do not notice empty lines in the output, such
// as one after the last line break.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

//==============================================================================
TEST_F (CompareAndPicture, DiffPrintsOneLineForEachControlWhoseMessageDiffersAndEndsWith1)
{
    save ("user.kelo", CtMode::userDefined);
    // Control 5 gets all three values here, so the texts expected for it do not depend on what the
    // default map holds.
    save ("record5.kelo", CtMode::userDefined, setControl (5, "note", 22, 1));
    save ("record5cc.kelo", CtMode::userDefined, setControl (5, "cc", 64, 2));
    // Differs from record5cc.kelo in control 60 alone, so comparing those two gives 0 once --unit
    // x leaves that control out.
    save ("two.kelo", CtMode::userDefined, [] (model::ControlMap& map)
          {
              setControl (5, "cc", 64, 2) (map);
              setControl (60, "cc", 20, 3) (map); });

    // A button of value 0 is sent as note 0 on channel 1, whatever its type and channel say.
    save ("zero-cc.kelo", CtMode::userDefined, setControl (21, "cc", 0, 9));
    save ("zero-note.kelo", CtMode::userDefined, setControl (21, "note", 0, 1));

    // A fixed mode sends its own messages: a file of it whose types say otherwise sends the same.
    save ("cubase.kelo", CtMode::cubase);
    save ("cubase-edited.kelo", CtMode::cubase, [] (model::ControlMap& map)
          { map.getControlById (5).setProperty (model::ids::type, "cc", nullptr); });
    save ("logic.kelo", CtMode::logic);

    struct Case
    {
        juce::StringArray args;
        int status;
        juce::StringArray lines; // the first lines, or all when status is 0 or the list is whole
        bool whole;
    };

    // Note names count octaves from -1: value 22 is 1 * 12 + 10, hence A#(0), and A#(6) is 7 * 12
    // + 10 = 94. The second and third cases swap the files to pin the direction, first file left
    // of the arrow. The case with two lines also pins their order, control 5 before control 60.
    const Case cases[] = {
        { { "record5.kelo", "record5.kelo" }, 0, {}, true },
        { { "record5.kelo", "record5cc.kelo" }, 1, { "Strip 5 record: Note A#(0), channel 1" + arrow + "Controller 64, channel 2" }, true },
        { { "record5cc.kelo", "record5.kelo" }, 1, { "Strip 5 record: Controller 64, channel 2" + arrow + "Note A#(0), channel 1" }, true },
        { { "record5.kelo", "two.kelo" }, 1, { "Strip 5 record: Note A#(0), channel 1" + arrow + "Controller 64, channel 2", "Play: Note A#(6), channel 1" + arrow + "Controller 20, channel 3" }, true },
        { { "zero-cc.kelo", "zero-note.kelo" }, 0, {}, true },
        { { "cubase.kelo", "cubase-edited.kelo" }, 0, {}, true },
        // Cubase and Logic Pro send the same messages by default: only the mode differs.
        { { "cubase.kelo", "logic.kelo" }, 1, { "Mode: cubase (Cubase)" + arrow + "logic (Logic Pro)" }, true },
        // Play lies outside the Vantel X's strips: only strip 5 differs there.
        { { "record5.kelo", "two.kelo", "--unit", "x" }, 1, { "Strip 5 record: Note A#(0), channel 1" + arrow + "Controller 64, channel 2" }, true },
        { { "record5cc.kelo", "two.kelo", "--unit", "x" }, 0, {}, true },
    };

    for (const auto& c : cases)
    {
        // A copy, because the table is const and the verb has to go in front of the file names.
        auto args = c.args;
        args.insert (0, "diff");
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto ran = kelo (args);
        EXPECT_EQ (ran.status, c.status) << ran.err;
        EXPECT_EQ (ran.err, "");

        const auto printed = linesOf (ran.out);

        if (c.status == 0)
            EXPECT_EQ (ran.out, "") << "no output when they send the same";
        else if (c.whole)
            EXPECT_EQ (printed.joinIntoString ("\n"), c.lines.joinIntoString ("\n"));
        else
            EXPECT_EQ (printed[0], c.lines[0]);
    }

    // Modes that differ: the mode line, then every control whose message differs, one line each.
    save ("hui.kelo", CtMode::proTools);
    const auto modes = kelo ({ "diff", "cubase.kelo", "hui.kelo" });
    EXPECT_EQ (modes.status, 1);
    const auto printed = linesOf (modes.out);
    // Without this, an output of the mode line alone would pass the loop below, which would then
    // have nothing to check.
    ASSERT_GT (printed.size(), 1);
    EXPECT_EQ (printed[0], "Mode: cubase (Cubase)" + arrow + "pro-tools (HUI)");

    for (int i = 1; i < printed.size(); ++i)
        EXPECT_TRUE (printed[i].contains (arrow)) << printed[i];

    // A HUI control is named by its function, as the editor shows it.
    EXPECT_TRUE (printed.contains ("Play: Note A#(6), channel 1" + arrow + "Play")) << modes.out;
}

TEST_F (CompareAndPicture, DiffWithJsonIsOneDocumentWhateverTheAnswer)
{
    save ("record5.kelo", CtMode::userDefined, setControl (5, "note", 22, 1));
    save ("record5cc.kelo", CtMode::userDefined, setControl (5, "cc", 64, 2));
    save ("logic.kelo", CtMode::logic);

    // No --unit is given, so the "m" expected below is the default, while the jog page must come
    // back as the 1 passed here.
    const auto differ = kelo ({ "diff", "record5.kelo", "record5cc.kelo", "--json", "--jog-page", "1" });
    EXPECT_EQ (differ.status, 1);
    const auto d = differ.json();
    ASSERT_TRUE (d.isObject()) << differ.out;
    // A void var also reads as false, so this says something only after the isObject() assertion
    // above.
    EXPECT_FALSE ((bool) d["same"]);
    // Both files are user-defined, so there is no mode change to report. When the modes differ,
    // the member holds "from" and "to", as the last run of this test checks.
    EXPECT_TRUE (d["mode"].isVoid());
    EXPECT_EQ (d["unit"].toString(), "m");
    EXPECT_EQ ((int) d["jogPage"], 1);
    // The file was named relative to the working folder, but the document reports its full path.
    EXPECT_EQ (d["files"][1].toString(), temp.folder.getChildFile ("record5cc.kelo").getFullPathName());
    ASSERT_EQ (d["controls"].size(), 1);
    EXPECT_EQ ((int) d["controls"][0]["id"], 5);
    EXPECT_EQ (d["controls"][0]["name"].toString(), "Strip 5 record");
    EXPECT_EQ (d["controls"][0]["from"].toString(), "Note A#(0), channel 1");
    EXPECT_EQ (d["controls"][0]["to"].toString(), "Controller 64, channel 2");
    // Channels count from 1 in the map and from 0 in the status byte: note on, channel 1, is 90,
    // then 22 = 16 hex, then 7F, the value 127.
    EXPECT_EQ (d["controls"][0]["fromBytes"].toString(), "90 16 7F");
    // A control change on channel 2 is B0 + 1 = B1, followed by 64 = 40 hex and 127 = 7F.
    EXPECT_EQ (d["controls"][0]["toBytes"].toString(), "B1 40 7F");

    const auto same = kelo ({ "diff", "record5.kelo", "record5.kelo", "--json" });
    EXPECT_EQ (same.status, 0);
    EXPECT_TRUE ((bool) same.json()["same"]);
    EXPECT_EQ (same.json()["controls"].size(), 0);

    const auto modes = kelo ({ "diff", "record5.kelo", "logic.kelo", "--json" });
    EXPECT_EQ (modes.status, 1);
    EXPECT_EQ (modes.json()["mode"]["from"].toString(), "user-defined");
    EXPECT_EQ (modes.json()["mode"]["to"].toString(), "logic");
}

TEST_F (CompareAndPicture, DiffOfAMissingFileEndsWith3AndWrongUsageWith2)
{
    save ("a.kelo", CtMode::userDefined);
    // Exists and is well-formed XML but holds no mapping, which must end with 1 and not with the 3
    // of a missing file.
    temp.folder.getChildFile ("settings.xml").replaceWithText ("<settings/>");

    struct Case
    {
        juce::StringArray args;
        int status;
        const char* message;
    };

    // Status 1 is shared by files that differ and a file that cannot be loaded, so the error text
    // is what tells them apart. In the second case both files are unusable, and the missing one,
    // named first, decides the status.
    const Case cases[] = {
        { { "diff", "a.kelo", "gone.kelo" }, 3, "kelo: no file \"gone.kelo\"\n" },
        { { "diff", "gone.kelo", "settings.xml" }, 3, "kelo: no file \"gone.kelo\"\n" },
        { { "diff", "a.kelo", "settings.xml" }, 1, "kelo: settings.xml: Could not load mapping data\nThe file holds no mapping.\n" },
        { { "diff", "a.kelo" }, 2, "kelo: kelo diff compares two mapping files: kelo diff FILE FILE\n(kelo diff --help tells how to use it)\n" },
        { { "diff", "a.kelo", "a.kelo", "a.kelo" }, 2, "kelo: kelo diff takes no further word \"a.kelo\"\n(kelo diff --help tells how to use it)\n" },
        { { "diff", "a.kelo", "a.kelo", "--mode", "logic" }, 2, "kelo: kelo diff has no option --mode\n(kelo diff --help tells how to use it)\n" },
        { { "diff", "a.kelo", "a.kelo", "--unit", "q" }, 2, "kelo: --unit takes m or x, not \"q\"\n" },
        { { "diff", "a.kelo", "a.kelo", "--jog-page", "3" }, 2, "kelo: --jog-page takes 0, 1 or 2, not \"3\"\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto ran = kelo (c.args);
        EXPECT_EQ (ran.status, c.status);
        EXPECT_EQ (ran.err, c.message);
        EXPECT_EQ (ran.out, "");

        // The option goes last, behind the word or option being refused, so the command line must
        // honour --json even when it rejects something before it. The status stays the same and is
        // repeated as error.code on standard output.
        auto withJson = c.args;
        withJson.add ("--json");
        const auto json = kelo (withJson);
        EXPECT_EQ (json.status, c.status);
        EXPECT_EQ ((int) json.json()["error"]["code"], c.status) << json.out;
    }
}

//==============================================================================
TEST_F (CompareAndPicture, PictureIsTwiceTheEditorsSizeOfTheDevice)
{
    save ("user.kelo", CtMode::userDefined);

    struct Case
    {
        juce::StringArray args;
        const char* out;
        int width;
        const char* said;
    };

    // The map comes from --mode or from a file, and the width follows the unit. "hui" is accepted
    // as a mode name but reported as pro-tools.
    const Case cases[] = {
        { { "--mode", "logic", "m.png" }, "m.png", 2 * editor::layout::editorWidthM, "Wrote the picture of the logic map for the Vantel M to \"m.png\".\n" },
        { { "--mode", "hui", "--unit", "x", "x.png" }, "x.png", 2 * editor::layout::editorWidthX, "Wrote the picture of the pro-tools map for the Vantel X to \"x.png\".\n" },
        { { "user.kelo", "--jog-page", "2", "user.png" }, "user.png", 2 * editor::layout::editorWidthM, "Wrote the picture of the user-defined map for the Vantel M to \"user.png\".\n" },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (0, "picture");
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto ran = kelo (args);
        ASSERT_EQ (ran.status, 0) << ran.err;
        EXPECT_EQ (ran.out, c.said);

        const auto image = picture (c.out);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), 2 * editor::layout::deviceHeight);
        // The line above follows the layout constant; this one pins the number itself. A
        // deviceHeight other than 479 fails here, and the help text names the same height in "2000
        // x 958".
        EXPECT_EQ (image.getHeight(), 958);
    }
}

TEST_F (CompareAndPicture, PictureRefusesWrongUsageAndSaysWhatIsMissing)
{
    save ("a.kelo", CtMode::userDefined);
    temp.folder.getChildFile ("settings.xml").replaceWithText ("<settings/>");

    struct Case
    {
        juce::StringArray args;
        int status;
        const char* message;
    };

    // A null message stands for cases where just the beginning of the error is checked. With two
    // mapping names the second takes the place of the output, and its ending gets it refused
    // before anything is written over it.
    const Case cases[] = {
        { { "a.kelo" }, 2, "kelo: kelo picture takes a mapping FILE or --mode MODE, one of them, and then the picture to write, OUT.png\n(kelo picture --help tells how to use it)\n" },
        { { "a.kelo", "--mode", "logic", "out.png" }, 2, "kelo: kelo picture takes a mapping FILE or --mode MODE, one of them, and then the picture to write, OUT.png\n(kelo picture --help tells how to use it)\n" },
        { { "--mode", "logic" }, 2, "kelo: kelo picture takes a mapping FILE or --mode MODE, one of them, and then the picture to write, OUT.png\n(kelo picture --help tells how to use it)\n" },
        { { "a.kelo", "b.kelo" }, 2, "kelo: kelo picture writes a PNG file, whose name ends in .png, not \"b.kelo\"\n(kelo picture --help tells how to use it)\n" },
        { { "a.kelo", "out.png", "--port", "Vantel M" }, 2, "kelo: kelo picture has no option --port\n(kelo picture --help tells how to use it)\n" },
        { { "gone.kelo", "out.png" }, 3, "kelo: no file \"gone.kelo\"\n" },
        { { "--mode", "nomode", "out.png" }, 3, nullptr },
        { { "a.kelo", "no/such/folder/out.png" }, 3, nullptr },
        { { "settings.xml", "out.png" }, 1, "kelo: settings.xml: Could not load mapping data\nThe file holds no mapping.\n" },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (0, "picture");
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto ran = kelo (args);
        EXPECT_EQ (ran.status, c.status);

        if (c.message != nullptr)
            EXPECT_EQ (ran.err, c.message);
        else
            EXPECT_TRUE (ran.err.startsWith ("kelo: no ")) << ran.err;

        // A refused run must leave no picture behind. This test never saves b.kelo, so finding it
        // would mean that the run had written to it.
        EXPECT_FALSE (temp.folder.getChildFile ("out.png").exists());
        EXPECT_FALSE (temp.folder.getChildFile ("b.kelo").exists());
    }

    // A program that cannot draw (the command line alone) says so.
    cli::Environment environment;
    std::ostringstream out, err;
    // Calls cli::run directly because kelo() fills in the picture writer. The full path is needed
    // since the working directory is not the test's folder here.
    EXPECT_EQ (cli::run ({ "picture", "--mode", "logic", temp.folder.getChildFile ("out.png").getFullPathName() }, out, err, environment), 1);
    EXPECT_FALSE (temp.folder.getChildFile ("out.png").exists());
}

TEST_F (CompareAndPicture, ThePictureShowsEachControlsTextWhereTheEditorShowsIt)
{
    save ("record5.kelo", CtMode::userDefined, setControl (5, "note", 22, 1));
    save ("record5cc.kelo", CtMode::userDefined, setControl (5, "cc", 64, 2));

    // "again" is a second drawing of record5.kelo under another name, used to show that drawing is
    // repeatable. Without that, a difference between the other two pictures could not be put down
    // to the changed control. The names become juce::String before comparing, so characters are
    // compared and not pointers.
    for (const auto* name : { "record5", "again", "record5cc" })
        ASSERT_EQ (kelo ({ "picture", juce::String (name) == "again" ? "record5.kelo" : juce::String (name) + ".kelo", juce::String (name) + ".png" }).status, 0);

    const auto a = picture ("record5.png"), again = picture ("again.png"), b = picture ("record5cc.png");
    ASSERT_TRUE (a.isValid() && b.isValid() && again.isValid());

    // Counts the pixels in which the two drawings of the same map differ, so 0 is the wanted
    // result.
    int sameDrawing = 0;
    juce::Rectangle<int> differing;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            sameDrawing += a.getPixelAt (x, y) != again.getPixelAt (x, y) ? 1 : 0;

            // Grows the smallest rectangle around the differing pixels, each taken as 1 x 1.
            // Differences at (10, 4) and (14, 6) give x 10, y 4, width 5 and height 3.
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                differing = differing.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : differing.getUnion ({ x, y, 1, 1 });
        }
    }

    EXPECT_EQ (sameDrawing, 0) << "one map, one picture";
    ASSERT_FALSE (differing.isEmpty()) << "another message, another text";

    // Only strip 5 record's text differs, within the bounds the editor's label has (the record
    // label is the last of a strip's texts).
    const auto& recordLabel = editor::layout::stripLabels[std::size (editor::layout::stripLabels) - 1];
    // Guards the choice of the last array entry: if a label with another id base were appended to
    // stripLabels, the test would stop here and not measure against the wrong area.
    ASSERT_EQ (recordLabel.idBase, 0);
    // Moves from strip to editor coordinates, then to picture pixels, which are twice as fine. The
    // origin has to be added before doubling: x 10 with an origin of 100 belongs at 220, not at
    // 120.
    const auto labelArea = (recordLabel.boundsInStrip (5) + editor::layout::mixerOrigin) * 2;
    EXPECT_TRUE (labelArea.contains (differing)) << differing.toString() << " lies outside " << labelArea.toString();
}

TEST_F (CompareAndPicture, TheHelpTellsOfBothVerbs)
{
    // The expected usage lines include their indent and line break, so an option added to either
    // verb's synopsis must be added here too.
    const auto all = kelo ({ "--help" });
    EXPECT_TRUE (all.out.contains ("  kelo diff FILE FILE [--unit m|x] [--jog-page 0|1|2] [--json]\n")) << all.out;
    EXPECT_TRUE (all.out.contains ("  kelo picture (FILE | --mode MODE) [--unit m|x] [--jog-page 0|1|2] OUT.png\n")) << all.out;

    // Both ways of asking, "help diff" and "diff --help", must print the same text, which is
    // compared below.
    const auto diff = kelo ({ "help", "diff" });
    EXPECT_EQ (diff.status, 0);
    EXPECT_TRUE (diff.out.startsWith ("Usage: kelo diff FILE FILE")) << diff.out;
    EXPECT_TRUE (diff.out.contains ("Strip 5 record: Note A#(0), channel 1" + arrow + "Controller 64, channel 2")) << "the arrow as it prints it";
    EXPECT_EQ (diff.out, kelo ({ "diff", "--help" }).out);

    // This local hides the fixture's picture() method for the rest of the test.
    const auto picture = kelo ({ "picture", "--help" });
    EXPECT_TRUE (picture.out.startsWith ("Usage: kelo picture (FILE | --mode MODE)")) << picture.out;
    EXPECT_TRUE (picture.out.contains ("2000 x 958")) << picture.out;
}
