/*
 * Runs the kelo command line inside the test process, against simulated MIDI surfaces and a
 * firmware server on loopback, and compares exit status, stdout, stderr and what the surfaces
 * received. A test sets up surfaces with devices(), then calls kelo(), which hands them to
 * cli::run with the temp folder as working directory and collects both streams. Each run uses up
 * its surfaces: the fixture lets go of them afterwards, so a test that inspects them keeps the
 * pointer that devices() returned, and the next run needs devices() again or gets one plain Vantel
 * M. Log files are read once the last pointer to the service has gone.
 */
#include "cli/CommandLine.h"
#include "TestSupport.h"
#include "devices/ProductMemory.h"
#include "firmware/CatalogueTrust.h"
#include "firmware/LoopbackServer.h"
#include "firmware/TestSigner.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "model/SettingsStore.h"
#include "model/SurfaceMessages.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <csignal>
#include <map>
#include <sstream>
#include <thread>

using namespace model::catalogue;

namespace
{
// What one run left behind. The JSON is parsed anew at each call and not checked here: text that
// is no JSON gives a void var, whose members are void too, so errorCode() is then 0 and matches
// none of the error statuses 1, 2 and 3 that the tests expect.
struct Ran
{
    int status;
    juce::String out, err;

    juce::var json() const { return juce::JSON::parse (out); }
    int errorCode() const { return (int) json()["error"]["code"]; }
};

/** Quick waits, as the wizard's tests use them: none between the steps, and room for the loader's
    answers on a busy machine.
*/
firmware::WizardTiming quickTiming()
{
    // The waits that only pass time are 0, while the upload keeps numbers of its own: with those
    // at 0 as well, a slow machine could fail an upload that is in order.
    firmware::WizardTiming t;
    t.connectRetryMs = t.eraseWaitMs = t.activateWaitMs = t.afterUploadMs = t.afterSuccessMs = t.beforeUnlockMs = t.afterResetMs = 0;
    t.upload = { 5, 400, 67 };
    return t;
}

// The fixture of the tests below. It owns the temp folder, which serves as working directory, log
// folder and place for mapping and firmware files, and the simulated service for the next run.
// GoogleTest builds a new fixture for each test, so neither files nor surfaces carry over from one
// test to another.
class CommandLine : public testing::Test
{
protected:
    // Lets go of the service before the members are destroyed, so that its log is closed when temp
    // deletes the folder the log lies in. Pointers held in a test's body have gone by then, as the
    // body ends before its fixture does.
    ~CommandLine() override { midi = nullptr; }

    /** Simulated surfaces of these names, logging into a file of this test's folder. */
    std::shared_ptr<sim::SimulatedMidiService> devices (const juce::StringArray& names, const juce::String& logName = "cli.log", const juce::String& fault = {})
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = names;
        options.logFile = temp.folder.getChildFile (logName);
        options.fault = sim::SimulatedFault::parse (fault);
        // Replaces the service of an earlier call. The caller gets a second pointer to the same
        // object, which is the way to ask a surface what it received once kelo() has let go of the
        // fixture's pointer.
        midi = std::make_shared<sim::SimulatedMidiService> (options);
        return midi;
    }

    // Does one run of the program and returns its status and both streams. The input stands for
    // what a user types and terminal says whether it counts as typed at one; left at their
    // defaults, there is no input and no terminal, so an upgrade has to be confirmed with --yes.
    Ran kelo (const juce::StringArray& args, std::istream* input = nullptr, bool terminal = false)
    {
        // The pointer is null at the start of a test and again after each run, so a call without
        // devices() before it gets a new Vantel M, not the surfaces of the run before.
        if (midi == nullptr)
            devices ({ "Vantel M" });

        cli::Environment environment;
        environment.midi = midi;
        environment.input = input;
        environment.inputIsTerminal = terminal;
        environment.timing = quickTiming();
        environment.loaderWaitMs = 2000;
        environment.returnWaitMs = 2000;

        std::ostringstream out, err;
        const auto workingFolder = juce::File::getCurrentWorkingDirectory();
        // Relative names in the arguments, such as "play.kelo", are looked for in the working
        // directory. The folder that was current is put back straight after the run, since the
        // temp folder is deleted at the end of the test and the process must not be left standing
        // in it.
        temp.folder.setAsCurrentWorkingDirectory();
        const int status = cli::run (args, out, err, environment);
        workingFolder.setAsCurrentWorkingDirectory();
        midi = nullptr; // as the program's service, gone with its run
        return { status, out.str(), err.str() };
    }

    /** The editor's send of a session's map to the simulated "Vantel M": the messages it received. */
    juce::StringArray editorSend (model::MappingSession& session)
    {
        // The log is deleted first so that it holds this send alone: one test calls this eight
        // times and counts 590 messages each time.
        temp.folder.getChildFile ("editor.log").deleteFile();
        auto service = devices ({ "Vantel M" }, "editor.log");
        session.setOutputDeviceName ("Vantel M");
        EXPECT_TRUE (session.sendToDevice (*service).wasOk());
        // Two pointers hold the service, the fixture's and the local one. Both have to go before
        // received() reads the file, as the log is closed only with the service itself.
        midi = nullptr;
        service = nullptr; // closes the log
        return received ("editor.log");
    }

    /** The log's lines of messages that "Vantel M" received, without the port's name. */
    juce::StringArray received (const juce::String& logName) const
    {
        // Keeps the lines that begin with the port's name and the arrow and cuts that prefix off:
        // "Vantel M <- F0 1D" becomes "F0 1D". A port called "Vantel M MIDI Out" does not match,
        // since its name goes on where the arrow is expected. What is left has the form of the
        // lines that kelo dump prints, so the two can be compared directly.
        juce::StringArray lines;
        lines.addLines (temp.folder.getChildFile (logName).loadFileAsString());
        lines.removeEmptyStrings();
        juce::StringArray messages;

        for (const auto& line : lines)
            if (line.startsWith ("Vantel M <- "))
                messages.add (line.fromFirstOccurrenceOf ("Vantel M <- ", false, false));

        return messages;
    }

    // Writes a text file into the temp folder, over one of the same name, and returns where it is.
    // Tests mostly ignore the result and give kelo the bare name.
    juce::File file (const juce::String& name, const juce::String& text) const
    {
        auto f = temp.folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    /** A user-defined map as the editor's session saves it, after edit has changed its controls. */
    void saveUserDefinedMap (const juce::String& name, const std::function<void (model::ControlMap&)>& edit)
    {
        model::MappingSession edited;
        edited.setMode (CtMode::userDefined);
        auto map = edited.getCurrentMap();
        edit (map);
        // A fatal assertion needs a function that returns void, and it leaves only this helper:
        // after a failed save the test itself runs on, without the file.
        ASSERT_TRUE (edited.saveToFile (temp.folder.getChildFile (name)).wasOk());
    }

    /** play.kelo: a user-defined map in which Play sends controller 74 on channel 5. */
    void savePlayOnController74()
    {
        saveUserDefinedMap ("play.kelo", [] (model::ControlMap& map)
                            {
                                map.getControlById (60).setProperty (model::ids::type, "cc", nullptr);
                                map.getControlById (60).setProperty (model::ids::value, 74, nullptr);
                                // Channels are counted from 1 here and from 0 in the status byte,
                                // so the message for Play is B4 4A and a value: B0 + 4 for channel
                                // 5, and 4A for 74. The monitor's test sends just that.
                                map.getControlById (60).setProperty (model::ids::chan, 5, nullptr); });
    }

    // Declared before the service, so it is destroyed after it and the folder outlives the log.
    testsupport::TempFolder temp;
    // The surfaces for the next run; null whenever none have been set up since the last one.
    std::shared_ptr<sim::SimulatedMidiService> midi;
};

// Splits output into lines without the blank ones, so a newline at the end adds nothing to the
// counts. Some tests have a local variable of the same name, which hides this function there.
juce::StringArray lines (const juce::String& text)
{
    juce::StringArray l;
    l.addLines (text);
    l.removeEmptyStrings();
    return l;
}
} // namespace

//==============================================================================
TEST_F (CommandLine, HelpAndVersion)
{
    // Kept for the comparisons further down, where "kelo help" must print this very text.
    const auto help = kelo ({ "--help" });
    EXPECT_EQ (help.status, 0);
    EXPECT_TRUE (help.out.contains ("kelo firmware upgrade --port PORT"));
    EXPECT_TRUE (help.out.contains ("Exit status:\n  0  done"));

    const auto sendHelp = kelo ({ "send", "--help" });
    EXPECT_EQ (sendHelp.status, 0);
    EXPECT_TRUE (sendHelp.out.startsWith ("Usage: kelo send (FILE | --mode MODE) --port PORT"));

    const auto version = kelo ({ "--version" });
    EXPECT_EQ (version.status, 0);
    EXPECT_EQ (version.out, "kelo " KELO_APP_VERSION "\n");

    for (const auto& args : { juce::StringArray { "--version", "--json" }, juce::StringArray { "--json", "--version" } })
    {
        const auto json = kelo (args);
        EXPECT_EQ (json.status, 0) << json.err;
        EXPECT_TRUE (json.err.isEmpty()) << json.err;
        // The type is checked as well as the text: a version written as a JSON number would lose
        // an end zero, 1.10 being read as 1.1.
        EXPECT_TRUE (json.json()["version"].isString()) << json.out;
        EXPECT_EQ (json.json()["version"].toString(), KELO_APP_VERSION) << json.out;
        EXPECT_EQ (json.json()["name"].toString(), "kelo") << json.out;
    }

    // Too many arguments are named, not --version.
    for (const auto& args : { juce::StringArray { "--version", "--bogus" }, juce::StringArray { "--version", "extra" }, juce::StringArray { "--json", "--version", "extra" } })
    {
        const auto tooMany = kelo (args);
        EXPECT_EQ (tooMany.status, 2);
        // The same message arrives in two places: with --json in the document on stdout, otherwise
        // on stderr behind "kelo: ". Taking it from either lets one expectation serve the three
        // cases, in each of which the last argument is the surplus one.
        const auto said = args.contains ("--json") ? tooMany.json()["error"]["message"].toString() : tooMany.err.fromFirstOccurrenceOf ("kelo: ", false, false);
        EXPECT_TRUE (said.startsWith ("--version takes no argument but --json, not \"" + args[args.size() - 1] + "\"")) << tooMany.out << tooMany.err;
    }

    // "kelo help" is "kelo --help", and "kelo help VERB" is "kelo VERB --help".
    EXPECT_EQ (kelo ({ "help" }).out, help.out);
    // Comparing whole outputs ties the two spellings together, so a change to the help of one verb
    // needs no change here.
    EXPECT_EQ (kelo ({ "help", "send" }).out, sendHelp.out);
    EXPECT_EQ (kelo ({ "help", "firmware", "upgrade" }).out, kelo ({ "firmware", "upgrade", "--help" }).out);
    EXPECT_TRUE (help.out.contains ("  kelo help [VERB]\n")) << help.out;

    const auto unknown = kelo ({ "help", "frobnicate" });
    // An unknown verb after help is wrong usage, status 2, and stdout stays empty: the list of
    // verbs is part of the error on stderr.
    EXPECT_EQ (unknown.status, 2);
    EXPECT_TRUE (unknown.out.isEmpty());
    EXPECT_TRUE (unknown.err.startsWith ("kelo: kelo help knows no verb \"frobnicate\"; the verbs are open, ports, show, dump, send, diff, picture, monitor, firmware list")) << unknown.err;
}

namespace
{
/** The options that a help's "Options:" section lists, in its order. */
juce::StringArray optionsListed (const juce::String& help)
{
    // Looks at the text between the "Options:" heading and the next blank line, or the end when
    // there is none. A line counts only if it has exactly two blanks before its dashes, so the
    // deeper lines that carry on a description are passed over. "  --port PORT  ..." gives
    // "--port". Help without the heading gives an empty list.
    juce::StringArray listed;
    const auto section = help.fromFirstOccurrenceOf ("\nOptions:\n", false, false).upToFirstOccurrenceOf ("\n\n", false, false);

    for (const auto& line : juce::StringArray::fromLines (section))
        if (line.startsWith ("  --"))
            listed.add (line.substring (2).upToFirstOccurrenceOf (" ", false, false));

    return listed;
}
} // namespace

// Checks the help of each verb against a table: how it begins and the exact list of its options.
// The firmware verbs are checked alone and together, and the help of the whole program last.
TEST_F (CommandLine, EachVerbsHelpTellsOfItsOwnOptionsOnly)
{
    struct Case
    {
        juce::StringArray verb;
        const char* usage;
        juce::StringArray options;
    };

    // The options are compared as whole lists, so their order and number count as well as their
    // names. A new option for a verb has to be added to its row at the same place as in the help,
    // and for a firmware verb to the row of "firmware" too.
    const Case cases[] = {
        { { "ports" }, "Usage: kelo ports [--json]", { "--json", "--help" } },
        { { "show" }, "Usage: kelo show FILE [--json]", { "--json", "--help" } },
        { { "dump" }, "Usage: kelo dump (FILE | --mode MODE)", { "--mode", "--unit", "--jog-page", "--help" } },
        { { "send" }, "Usage: kelo send (FILE | --mode MODE) --port PORT", { "--mode", "--port", "--unit", "--jog-page", "--json", "--help" } },
        { { "monitor" }, "Usage: kelo monitor --port PORT [--map FILE]", { "--port", "--map", "--count", "--realtime", "--json", "--help" } },
        { { "firmware", "list" }, "Usage: kelo firmware list (--port PORT | --product ID)", { "--port", "--product", "--json", "--help" } },
        { { "firmware", "upgrade" }, "Usage: kelo firmware upgrade --port PORT", { "--port", "--product", "--file", "--catalogue", "--latest", "--force", "--allow-older", "--yes", "--json", "--help" } },
        { { "firmware", "history" }, "Usage: kelo firmware history [--json]", { "--json", "--help" } },
        { { "firmware" }, "Usage: kelo firmware (list | upgrade | history)", { "--port", "--product", "--file", "--catalogue", "--latest", "--force", "--allow-older", "--yes", "--json", "--help" } },
    };

    for (const auto& c : cases)
    {
        auto args = c.verb;
        args.add ("--help");
        const auto ran = kelo (args);
        const auto name = c.verb.joinIntoString (" ");

        EXPECT_EQ (ran.status, 0) << name;
        EXPECT_TRUE (ran.out.startsWith (c.usage)) << name << ":\n"
                                                   << ran.out;
        EXPECT_EQ (optionsListed (ran.out), c.options) << name << ":\n"
                                                       << ran.out;
        EXPECT_TRUE (ran.out.contains ("Exit status:\n  0  done")) << name;
        // --version belongs to the program and not to a verb, so it may be listed in the help of
        // the whole command line alone.
        EXPECT_FALSE (ran.out.contains ("--version")) << name;
    }

    // The firmware verbs' help tells of each of them.
    const auto firmware = kelo ({ "firmware", "--help" }).out;
    // Each usage line is looked for with the newline before it, and two of them with the start of
    // their description on the next line, so the layout is held to as well as the words.
    for (const char* usage : { "\nkelo firmware list (--port PORT | --product ID) [--json]\n    Lists the firmware catalogue's entries",
                               "\nkelo firmware upgrade --port PORT (--file PATH | --catalogue VERSION | --latest)\n",
                               "\nkelo firmware history [--json]\n    Lists the upgrades in Kelo's journal",
                               "KELO_FIRMWARE_SERVER" })
        EXPECT_TRUE (firmware.contains (usage)) << usage << "\n"
                                                << firmware;

    // The whole command line's help tells of every option, --version too.
    const auto whole = optionsListed (kelo ({ "--help" }).out);
    // Only asks that these are among the options listed; neither the order nor further options
    // matter here, unlike in the table above.
    for (const char* option : { "--mode", "--port", "--map", "--unit", "--jog-page", "--product", "--file", "--catalogue", "--latest", "--count", "--realtime", "--force", "--yes", "--json", "--help", "--version" })
        EXPECT_TRUE (whole.contains (option)) << option;
}

// Shows that a mode can be given by its file name or by the editor's name, in upper or lower case
// and with blanks around it. Two names count as the same mode when their dumps are equal, so the
// dumps of different modes are also checked to differ.
TEST_F (CommandLine, ModesGoByTheEditorsNamesTooInAnyCase)
{
    struct Case
    {
        const char* given;
        const char* fileName;
    };

    const Case cases[] = {
        { "MCP", "nuendo" },
        { "mcp", "nuendo" },
        { "Logic Pro", "logic" },
        { "logic pro", "logic" },
        { "LOGIC", "logic" },
        { "hui", "pro-tools" },
        { "HUI", "pro-tools" },
        { "User Defined (MCP)", "user-defined" },
        { "user defined (mcp)", "user-defined" },
        { "Ableton Live", "ableton-live" },
        { "Studio One", "studio-one" },
        { "Cubase", "cubase" },
        { " Audition ", "audition" },
    };

    // The reference dumps, one for each file name and made when first asked for: the 13 names
    // below lead to 8 modes, so 8 reference runs do for them.
    std::map<juce::String, juce::String> dumps;
    auto dumpOf = [&] (const juce::String& fileName)
    {
        if (dumps.count (fileName) == 0)
            dumps[fileName] = kelo ({ "dump", "--mode", fileName, "--unit", "x" }).out;
        return dumps[fileName];
    };

    for (const auto& c : cases)
    {
        const auto ran = kelo ({ "dump", "--mode", c.given, "--unit", "x" });
        EXPECT_EQ (ran.status, 0) << c.given << ": " << ran.err;
        // A dump has 590 lines, the 1 + 6 * 98 + 1 messages that a send also puts on the wire.
        // Checking the count first shows that the comparison below is not one between two empty
        // outputs.
        EXPECT_EQ (lines (ran.out).size(), 590) << c.given;
        EXPECT_EQ (ran.out, dumpOf (c.fileName)) << c.given;
    }

    // The modes' dumps differ, so that the same dump means the same mode.
    EXPECT_NE (dumpOf ("nuendo"), dumpOf ("pro-tools"));
    // Together with the line above this covers three names that are easily mixed up, as "MCP"
    // alone means nuendo and "User Defined (MCP)" another mode.
    EXPECT_NE (dumpOf ("nuendo"), dumpOf ("user-defined"));

    // Every mode by the editor's name, as the catalogue spells it, is the mode of its file name.
    for (auto m : allModes)
        EXPECT_EQ (kelo ({ "dump", "--mode", modeDisplayName (m) }).out, kelo ({ "dump", "--mode", modeIdString (m) }).out) << modeDisplayName (m);

    // A send names the mode by its file name, whichever name it was given.
    devices ({ "Vantel M" }, "cli.log");
    // The name given is the editor's, the name reported is the file name: "HUI" comes back as
    // "pro-tools". A script can thus compare the mode it reads without knowing both spellings.
    const auto sent = kelo ({ "send", "--mode", "HUI", "--port", "Vantel M", "--json" });
    EXPECT_EQ (sent.status, 0) << sent.out;
    EXPECT_EQ (sent.json()["mode"].toString(), "pro-tools");
    devices ({ "Vantel M" }, "cli.log");
    EXPECT_EQ (kelo ({ "send", "--mode", "logic pro", "--port", "Vantel M" }).out, "Sent the logic map for the Vantel M to \"Vantel M\": 590 messages.\n");

    // Asks for "Logic X", which begins like a known name but is none: a part of a mode's name is
    // not enough, other than with ports. The status is 3, for something not found, and the message
    // lists the second names.
    const auto unknown = kelo ({ "dump", "--mode", "Logic" + juce::String (" X") });
    EXPECT_EQ (unknown.status, 3);
    EXPECT_TRUE (unknown.err.contains ("also by the editor's names \"MCP\" (nuendo), \"Logic Pro\" (logic), \"HUI\" (pro-tools), \"User Defined (MCP)\" (user-defined)")) << unknown.err;

    // The help says which file name each editor's name is.
    const auto help = kelo ({ "dump", "--help" }).out;
    // The expected line is the file name filled up to 14 characters and then the editor's name,
    // ending the line; "user-defined" has 12 characters and so gets two blanks after it.
    for (auto m : allModes)
        EXPECT_TRUE (help.contains ("\n                       " + modeIdString (m).paddedRight (' ', 14) + modeDisplayName (m) + "\n")) << modeIdString (m) << "\n"
                                                                                                                                        << help;
}

// Tests cli::fileToOpen, which decides from the arguments alone whether the editor starts with a
// file or the command line runs. Files named like a verb and like an option are put into the
// folder to show that the verb and the option still win.
TEST_F (CommandLine, AMappingFileOrOpenFileStartsTheEditorAndVerbsKeepTheirMeaning)
{
    // Relative paths are the working folder's; the tests' own folder is that for the cases.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // Set by hand because fileToOpen is called directly here, without kelo(), which would do it.
    // The runs further down put back what they find, which is this same folder.
    temp.folder.setAsCurrentWorkingDirectory();
    file ("live.kelo", "<map mode=\"logic\"/>");
    file ("ports", "a file named like a verb");
    file ("--json", "a file named like an option");

    struct Case
    {
        juce::StringArray args;
        const char* opens; // the file's name in the temp folder; nullptr: the command line runs
    };

    // The second field is the file the editor would open. The word "open" takes the next argument
    // as a file whatever it is called and whether or not it exists, as "open ports" and "open
    // missing.kelo" show; a lone word has to be an existing file that is neither verb nor option.
    // Two files, or a file with an option, are left to the command line to refuse.
    for (const auto& c : { Case { { "live.kelo" }, "live.kelo" },
                           Case { { "open", "live.kelo" }, "live.kelo" },
                           Case { { "open", "missing.kelo" }, "missing.kelo" }, // the editor says why
                           Case { { "open", "ports" }, "ports" },
                           Case { { "ports" }, nullptr },
                           Case { { "missing.kelo" }, nullptr },
                           Case { { "--json" }, nullptr },
                           Case { { "help" }, nullptr },
                           Case { { "open" }, nullptr },
                           Case { { "open", "--help" }, nullptr },
                           Case { { "open", "a.kelo", "b.kelo" }, nullptr },
                           Case { { "live.kelo", "--json" }, nullptr } })
    {
        const auto got = cli::fileToOpen (c.args);
        EXPECT_EQ (got.has_value(), c.opens != nullptr) << c.args.joinIntoString (" ");

        // EXPECT_EQ lets the test go on after a failure, so the value is asked for again before it
        // is used.
        if (got.has_value() && c.opens != nullptr)
            EXPECT_EQ (*got, temp.folder.getChildFile (c.opens)) << c.args.joinIntoString (" ");
    }

    // What is no verb but is, or looks like, a file is not called a verb.
    const auto missing = kelo ({ "missing.kelo" });
    // A word that looks like a file's name but leads to no file ends with 3, not found, while two
    // files at once are wrong usage and end with 2. Only a word that looks like no file is called
    // an unknown verb.
    EXPECT_EQ (missing.status, 3);
    EXPECT_TRUE (missing.err.startsWith ("kelo: no file \"missing.kelo\" to open")) << missing.err;
    const auto two = kelo ({ "live.kelo", "other.kelo" });
    EXPECT_EQ (two.status, 2);
    EXPECT_TRUE (two.err.startsWith ("kelo: kelo opens one mapping file at a time, with no other word: kelo live.kelo")) << two.err;
    EXPECT_TRUE (kelo ({ "frobnicate" }).err.startsWith ("kelo: unknown verb \"frobnicate\"")) << "a word like no file is still no verb";

    // Without this the process would stand in a folder that is deleted with the fixture, and later
    // tests would start there. The checks above are all EXPECTs, so a failed one does not skip
    // this line.
    previous.setAsCurrentWorkingDirectory();
}

// Runs each wrong command line twice, plain and with --json. The plain run has to put the reason
// on stderr and nothing on stdout; the other has to put one document on stdout and nothing on
// stderr. Both end with status 2.
TEST_F (CommandLine, WrongUsageEndsWithStatus2AndSaysWhy)
{
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };

    // The second field is only a part of the message, long enough to tell one reason from another.
    // Some rows are refused for what the words say, such as a value out of range, and the last one
    // for the kind of port that is found.
    const Case cases[] = {
        { { "frobnicate" }, "unknown verb \"frobnicate\"" },
        { { "firmware" }, "firmware needs list, upgrade or history" },
        { { "ports", "--port", "x" }, "kelo ports has no option --port" },
        { { "show" }, "kelo show needs a mapping FILE" },
        { { "open" }, "kelo open needs the mapping file to open" },
        { { "open", "a.kelo", "b.kelo" }, "kelo open takes no further word \"b.kelo\"" },
        { { "show", "a.kelo", "b.kelo" }, "takes no further word \"b.kelo\"" },
        { { "dump" }, "takes a mapping FILE or --mode MODE, one of them" },
        { { "dump", "a.kelo", "--mode", "logic" }, "one of them" },
        { { "dump", "--mode", "logic", "--unit", "z" }, "--unit takes m or x" },
        { { "dump", "--mode", "logic", "--jog-page", "3" }, "--jog-page takes 0, 1 or 2" },
        { { "dump", "--mode" }, "--mode needs a value" },
        { { "dump", "--mode", "logic", "--mode", "nuendo" }, "--mode is given twice" },
        { { "send", "--mode", "logic" }, "kelo send needs --port PORT" },
        { { "monitor" }, "kelo monitor needs --port PORT" },
        { { "monitor", "--port", "Vantel M", "--count", "0" }, "--count takes a number of messages" },
        { { "monitor", "--port", "Vantel M", "--count", "many" }, "--count takes a number of messages" },
        { { "firmware", "list" }, "--port PORT or --product ID, one of them" },
        { { "firmware", "list", "--product", "M" }, "--product takes a product id" },
        { { "firmware", "upgrade", "--port", "Vantel M", "--latest", "--file", "a.bin", "--yes" }, "one of them" },
        { { "firmware", "upgrade", "--port", "Vantel M", "--latest" }, "confirm with --yes" },
        { { "firmware", "upgrade", "--port", "Orvel", "--latest", "--yes" }, "is a firmware loader's" },
    };

    for (const auto& c : cases)
    {
        // Called before each of the two runs, as a run uses up its surfaces. The one row with the
        // word "Orvel" gets a device that waits in its firmware loader, whose port has that word
        // in its name; the others get a Vantel M.
        auto useDevices = [&]
        { devices ({ c.args.contains ("Orvel") ? "loader:Vantel M" : "Vantel M" }); };

        useDevices();
        const auto ran = kelo (c.args);
        EXPECT_EQ (ran.status, 2) << c.args.joinIntoString (" ") << ": " << ran.err;
        EXPECT_TRUE (ran.err.startsWith ("kelo: ")) << ran.err;
        EXPECT_TRUE (ran.err.contains (c.says)) << c.args.joinIntoString (" ") << ": " << ran.err;
        EXPECT_TRUE (ran.out.isEmpty()) << ran.out;

        // The same with --json: one JSON document on stdout, nothing on stderr.
        auto withJson = c.args;
        withJson.add ("--json");
        useDevices();
        const auto json = kelo (withJson);
        EXPECT_EQ (json.status, 2) << withJson.joinIntoString (" ");
        EXPECT_EQ (json.errorCode(), 2) << json.out;
        // The text is only checked to be there, not compared with the row: the added --json can be
        // a mistake in itself, as kelo dump has no such option, and may then be what is reported.
        EXPECT_TRUE (json.json()["error"]["message"].toString().isNotEmpty()) << json.out;
        EXPECT_TRUE (json.err.isEmpty()) << json.err;
    }
}

// Goes through the ways a port's name can fit: several ports, none, one whole name among partial
// ones, and one partial name. Case is ignored throughout.
TEST_F (CommandLine, PortsNamedAmbiguouslyEndWithStatus2AndNotAtAllWith3)
{
    devices ({ "Vantel M One", "Vantel M Two" });
    // The name is a part of both ports' names and the whole of neither, so kelo does not choose
    // but lists both.
    auto ran = kelo ({ "send", "--mode", "logic", "--port", "vantel m" });
    EXPECT_EQ (ran.status, 2);
    EXPECT_TRUE (ran.err.contains ("could be any of \"Vantel M One\", \"Vantel M Two\"")) << ran.err;

    // Two units of one model show as two ports of one name: the name alone fits both.
    devices ({ "Vantel X", "Vantel X" });
    // Ports of one name are told apart by "#1" and "#2" behind it, and the message offers just
    // those, ready to be used with --port.
    ran = kelo ({ "send", "--mode", "logic", "--port", "Vantel X" });
    EXPECT_EQ (ran.status, 2);
    EXPECT_TRUE (ran.err.contains ("could be any of \"Vantel X#1\", \"Vantel X#2\"")) << ran.err;

    devices ({ "Vantel M One", "Vantel M Two" });
    ran = kelo ({ "send", "--mode", "logic", "--port", "Vantel Q", "--json" });
    EXPECT_EQ (ran.status, 3);
    EXPECT_EQ (ran.errorCode(), 3);
    EXPECT_TRUE (ran.json()["error"]["message"].toString().contains ("no MIDI port is named \"Vantel Q\"")) << ran.out;

    // A whole name wins over the names it is part of, ignoring case.
    devices ({ "Vantel M Two", "Vantel M" });
    // "vantel m" is also a part of "Vantel M Two", the first port in the list; that the answer is
    // "Vantel M" shows that a whole match goes before the order of the ports.
    ran = kelo ({ "send", "--mode", "logic", "--port", "vantel m", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.out;
    EXPECT_EQ (ran.json()["port"].toString(), "Vantel M");

    // A part of one name is enough.
    devices ({ "Vantel M Two", "Other" });
    ran = kelo ({ "send", "--mode", "logic", "--port", "two" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_TRUE (ran.out.contains ("\"Vantel M Two\"")) << ran.out;
}

// Sends to one port out of four surfaces, chosen in five ways, and reads in the log where the
// messages went.
TEST_F (CommandLine, EachSurfaceIsReachedByItsSelectorAndEitherPortsName)
{
    struct Case
    {
        const char* port;
        const char* logged;
    };

    // The log names each port as the selector does: the second of two of one name is "#2".
    for (const auto c : { Case { "Vantel X#2", "Vantel X#2 <- " },
                          Case { "vantel x#1", "Vantel X#1 <- " },
                          Case { "Vantel M MIDI Out", "Vantel M MIDI Out <- " },
                          Case { "Vantel M MIDI In", "Vantel M MIDI Out <- " },
                          Case { "USB Audio", "USB Audio Device <- " } })
    {
        // One log file serves the five cases, so it is deleted before each; otherwise the count
        // below would take in the sends before.
        temp.folder.getChildFile ("reach.log").deleteFile();
        // The names say how a simulated surface shows itself: "A|B" has an input A and an output
        // B, and "117:" in front makes a device of product 117 whose port name does not tell of
        // it. Given the input "Vantel M MIDI In", the messages must therefore turn up at "Vantel M
        // MIDI Out".
        devices ({ "Vantel X", "Vantel X", "Vantel M MIDI In|Vantel M MIDI Out", "117:USB Audio Device" }, "reach.log");
        const auto ran = kelo ({ "send", "--mode", "logic", "--port", c.port });
        midi = nullptr;
        EXPECT_EQ (ran.status, 0) << c.port << ": " << ran.err;

        juce::StringArray lines;
        lines.addLines (temp.folder.getChildFile ("reach.log").loadFileAsString());
        lines.removeEmptyStrings();
        // The whole of one send: 1 + 6 * 98 + 1 = 590 lines, neither cut short nor sent twice.
        EXPECT_EQ (lines.size(), 1 + 6 * 98 + 1) << c.port;

        // As each line has to begin with the chosen port, nothing can have gone to a neighbour,
        // above all to the other port of the same name.
        for (const auto& line : lines)
            ASSERT_TRUE (line.startsWith (c.logged)) << c.port << ": " << line;
    }
}

TEST_F (CommandLine, APortThatCannotBeOpenedOrHasNoPartnerSaysWhy)
{
    for (const auto& args : { juce::StringArray { "send", "--mode", "logic", "--port", "Vantel M" }, juce::StringArray { "monitor", "--port", "Vantel M", "--count", "1" } })
    {
        // The fault "held" makes the port one that cannot be opened. The service is set up inside
        // the loop because each of the two verbs needs its own.
        devices ({ "Vantel M" }, "cli.log", "held");
        const auto ran = kelo (args);
        EXPECT_EQ (ran.status, 1) << args[0];
        EXPECT_TRUE (ran.err.contains ("Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again.")) << ran.err;
    }

    // New-style names that differ by more than a direction word: no output pairs with the input.
    devices ({ "nanoKEY2 _ KEYBOARD|nanoKEY2 _ CTRL" });
    // No file x.bin is written in this test, and a missing firmware file ends with 3 elsewhere.
    // Status 1 with the words about the output thus shows that the ports are looked at before the
    // file.
    const auto ran = kelo ({ "firmware", "upgrade", "--port", "nanoKEY2 _ KEYBOARD", "--product", "117", "--file", "x.bin", "--yes" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_TRUE (ran.err.contains ("nanoKEY2 _ KEYBOARD: Kelo finds no MIDI output that belongs with this input")) << ran.err;
}

// Status 3 means that what was named does not exist: a mapping file, a mode, a product, a firmware
// file or a version in the catalogue. The end of the test shows the contrast, a listing that is
// empty and yet ends with 0.
TEST_F (CommandLine, MissingFileModeProductOrVersionEndWithStatus3)
{
    auto ran = kelo ({ "show", "missing.kelo" });
    EXPECT_EQ (ran.status, 3);
    EXPECT_TRUE (ran.err.contains ("no file \"missing.kelo\"")) << ran.err;

    ran = kelo ({ "dump", "--mode", "garageband" });
    EXPECT_EQ (ran.status, 3);
    EXPECT_TRUE (ran.err.contains ("the modes are nuendo, logic, pro-tools, user-defined, ableton-live")) << ran.err;

    ran = kelo ({ "firmware", "list", "--product", "999", "--json" });
    EXPECT_EQ (ran.status, 3);
    EXPECT_EQ (ran.errorCode(), 3);

    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "missing.bin", "--yes" });
    EXPECT_EQ (ran.status, 3);

    const juce::String catalogue = "<firmwares><firmware pid=\"117\" name=\"Vantel M\" version=\"1.10\" fw=\"vantel_m_v1.10.bin\"/>"
                                   "<firmware pid=\"117\" name=\"Vantel M\" version=\"1.9\" fw=\"vantel_m_v1.9.bin\"/></firmwares>";
    // The server has one file, the catalogue, and answers 404 to other paths. Its handler refers
    // to the string above, which is declared first and so outlives the server.
    firmware::LoopbackServer server ([&] (const juce::String& path)
                                     { return path == "/firmware.xml" ? firmware::LoopbackServer::Response { 200, catalogue.toStdString() } : firmware::LoopbackServer::Response { 404 }; });
    const testsupport::ScopedEnvironment setting ("KELO_FIRMWARE_SERVER", server.getBaseUrl());

    // Version 2.0 is asked for in a catalogue of 1.10 and 1.9; the message gives the versions
    // there are in the order of the catalogue.
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "2.0", "--yes" });
    EXPECT_EQ (ran.status, 3);
    EXPECT_TRUE (ran.err.contains ("the catalogue has no version 2.0 for the Vantel M; it has 1.10, 1.9")) << ran.err;

    // No surfaces are set up, so the port is the default Vantel M, of which "vantel" is a part,
    // and the product follows from the port: 117, with two entries.
    ran = kelo ({ "firmware", "list", "--port", "vantel", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.out;
    ASSERT_EQ (ran.json()["firmwares"].size(), 2);
    EXPECT_EQ (ran.json()["firmwares"][0]["version"].toString(), "1.10");
    EXPECT_EQ ((int) ran.json()["product"]["id"], 117);

    ran = kelo ({ "firmware", "list", "--product", "118" });
    // A known product without firmware is an empty answer, not an error: status 0 and an empty
    // stdout, which a script reads as no lines, with the explanation on stderr. An upgrade to the
    // latest version of the same product ends with 3 instead, as a later test shows.
    EXPECT_EQ (ran.status, 0);
    EXPECT_TRUE (ran.out.isEmpty());
    EXPECT_TRUE (ran.err.contains ("The catalogue holds no firmware for Vantel X.")) << ran.err;
}

TEST_F (CommandLine, AFileThatIsNoMappingEndsWithStatus1)
{
    // Two ways for a file to be no mapping: this one is complete XML without a map in it, the one
    // further down is a map that breaks off. Both exist, so the status is 1 and not the 3 of a
    // missing file.
    file ("other.kelo", "<settings><controls/></settings>");
    auto ran = kelo ({ "show", "other.kelo" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_EQ (ran.err, "kelo: other.kelo: Could not load mapping data\nThe file holds no mapping.\n");

    file ("broken.kelo", "<map mode=\"logic\"><controls>");
    ran = kelo ({ "show", "broken.kelo", "--json" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_EQ (ran.errorCode(), 1);
}

// Holds the command line to the editor: in four modes and for both units, eight times in all, the
// lines of a dump must be the messages that a simulated surface received from the editor's
// session, in the same order.
TEST_F (CommandLine, DumpIsWhatTheEditorsSendPutsOnTheWire)
{
    for (auto mode : { CtMode::nuendo, CtMode::logic, CtMode::proTools, CtMode::userDefined })
    {
        for (auto unit : { model::MappingSession::Unit::m, model::MappingSession::Unit::x })
        {
            const juce::String unitName = unit == model::MappingSession::Unit::x ? "x" : "m";
            model::MappingSession editor;
            editor.setUnit (unit);
            editor.setMode (mode);
            const auto sent = editorSend (editor);
            // Fatal, and checked before the comparison, so that two empty lists can never pass for
            // an agreement.
            ASSERT_EQ (sent.size(), 590);

            const auto ran = kelo ({ "dump", "--mode", modeIdString (mode), "--unit", unitName });
            EXPECT_EQ (ran.status, 0) << ran.err;
            EXPECT_EQ (lines (ran.out), sent) << modeIdString (mode) << " " << unitName;
        }
    }
}

TEST_F (CommandLine, DumpOfAFileWithAJogPageIsWhatTheEditorSends)
{
    // A user-defined map with edits, saved by the editor's session and sent with jog page 2.
    saveUserDefinedMap ("edited.kelo", [] (model::ControlMap& map)
                        {
                            map.getControlById (1).setProperty (model::ids::type, "cc", nullptr);
                            map.getControlById (1).setProperty (model::ids::value, 21, nullptr);
                            map.getControlById (73).setProperty (model::ids::value, 33, nullptr); });

    model::MappingSession editor;
    // The jog page belongs to the session and not to the file: the editor is told it here and the
    // command line by --jog-page 2 below, while both read the same saved map.
    editor.setJog ({ 2, 0 });
    ASSERT_TRUE (editor.loadFromFile (temp.folder.getChildFile ("edited.kelo")).wasOk());
    const auto sent = editorSend (editor);

    const auto ran = kelo ({ "dump", "edited.kelo", "--jog-page", "2" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ (lines (ran.out), sent);

    const auto page0 = kelo ({ "dump", "edited.kelo" });
    // Shows that the comparison above means something: the same file without the option gives
    // other messages.
    EXPECT_NE (lines (page0.out), sent) << "the jog page changes what is sent";
}

// Compares the log of a command line send with that of the editor, line by line. Both are for the
// unit x, but editorSend() talks to a surface called "Vantel M", so the name has to be put in
// front again before the logs can be equal.
TEST_F (CommandLine, SendLeavesTheSameLogAsTheEditorsSend)
{
    model::MappingSession editor;
    editor.setMode (CtMode::proTools);
    editor.setUnit (model::MappingSession::Unit::x);
    const auto sent = editorSend (editor);

    devices ({ "Vantel X" }, "cli.log");
    // A second pointer, taken before the run, since kelo() drops the fixture's and the surface is
    // asked about its transfer afterwards.
    auto service = midi;
    const auto ran = kelo ({ "send", "--mode", "pro-tools", "--port", "Vantel X", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.out;
    // No --unit was given and the reply still says x: the unit was taken from the product that the
    // port's name tells of.
    EXPECT_EQ (ran.json()["unit"].toString(), "x") << "the unit follows the port's product";
    EXPECT_EQ ((int) ran.json()["messages"], 590);
    // The surface counts 98 payloads where the log counts 590 messages; each payload accounts for
    // six of them, with one more before and one after: 6 * 98 + 2.
    EXPECT_EQ (service->findSurface ("Vantel X")->lastTransfer().payloads.size(), 98u);
    EXPECT_TRUE (service->findSurface ("Vantel X")->lastTransfer().closed);
    // The last pointer to the service; it has to go before the log is read below.
    service = nullptr;

    juce::StringArray cliLines;
    cliLines.addLines (temp.folder.getChildFile ("cli.log").loadFileAsString());
    cliLines.removeEmptyStrings();
    juce::StringArray editorLines;
    for (const auto& l : sent)
        editorLines.add ("Vantel X <- " + l);
    EXPECT_EQ (cliLines, editorLines);
}

TEST_F (CommandLine, SendToAPortThatVanishesFailsWithTheEditorsText)
{
    devices ({ "Vantel M" }, "cli.log", "vanish:100");
    // The fault takes the device away in the middle of the transfer. The run has to end with
    // status 1 and the one line below as its whole stderr, which is why the text is compared in
    // full and not searched.
    const auto ran = kelo ({ "send", "--mode", "logic", "--port", "Vantel M" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_EQ (ran.err, "kelo: Vantel M: device was disconnected during the transfer\n");
}

TEST_F (CommandLine, ShowNamesEachControlAndItsMessage)
{
    // Play is control 60, changed to controller 74 on channel 5, so the output has one row that
    // differs from the mode's defaults.
    savePlayOnController74();

    const auto ran = kelo ({ "show", "play.kelo" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    const auto shown = lines (ran.out);
    // One line for the mode and one for each of the 85 controls. With the mode at index 0, the row
    // of control n is at index n.
    ASSERT_EQ (shown.size(), 86);
    EXPECT_EQ (shown[0], "mode: user-defined (User Defined (MCP))");
    // Builds a row as it is printed: the number, two blanks, the name filled up to 20 characters,
    // two blanks and the message. The number is set to the right by the caller, so control 1 is
    // given as " 1".
    auto row = [] (const char* id, const char* name, const char* message)
    { return juce::String (id) + "  " + juce::String (name).paddedRight (' ', 20) + "  " + message; };

    EXPECT_EQ (shown[60], row ("60", "Play", "Controller 74, channel 5"));
    EXPECT_TRUE (shown[1].startsWith (row (" 1", "Strip 1 record", "Note "))) << shown[1];
    EXPECT_TRUE (shown[85].startsWith (row ("85", "Master fader", "Pitch bend, channel "))) << shown[85];

    const auto json = kelo ({ "show", "play.kelo", "--json" }).json();
    // The array has no line for the mode and starts at 0, so control n is at n - 1: Play, 60, at
    // index 59 and the left turn of the jog wheel, 73, at index 72.
    ASSERT_EQ (json["controls"].size(), 85);
    EXPECT_EQ (json["mode"].toString(), "user-defined");
    EXPECT_EQ (json["controls"][59]["name"].toString(), "Play");
    EXPECT_EQ (json["controls"][59]["label"].toString(), "CC74");
    EXPECT_EQ (json["controls"][59]["message"].toString(), "Controller 74, channel 5");
    EXPECT_EQ (json["controls"][72]["name"].toString(), "Jog wheel left");
}

TEST_F (CommandLine, PortsListsEverySurfaceWithItsPortsProductAndSelector)
{
    // Five surfaces, one for each kind of row: two ports of one name, which get "#1" and "#2"
    // although others stand between them, a device in its loader, a port of no known product, and
    // an input and output with different names.
    devices ({ "Vantel M", "loader:Vantel X", "Keyboard", "MIDIIN2 (Vantel X)|MIDIOUT2 (Vantel X)", "Vantel M" });
    const auto ran = kelo ({ "ports" });
    EXPECT_EQ (ran.status, 0);
    // The fields between the tabs are the selector for --port, the product's number and name, how
    // it was recognised, the input and the output. A field without a value has a dash, so the
    // number of fields stays the same.
    EXPECT_EQ (lines (ran.out),
               juce::StringArray ({ "Vantel M#1\t117\tVantel M\tname\tVantel M\tVantel M",
                                    "Orvel firmware upgrade\t-\tfirmware loader\tname\tOrvel firmware upgrade\tOrvel firmware upgrade",
                                    "Keyboard\t-\t-\tunknown\tKeyboard\tKeyboard",
                                    "MIDIIN2 (Vantel X)\t118\tVantel X\tname\tMIDIIN2 (Vantel X)\tMIDIOUT2 (Vantel X)",
                                    "Vantel M#2\t117\tVantel M\tname\tVantel M\tVantel M" }));

    // The test stores an answer in the settings, so these are pointed to a folder of its own
    // first. The folder is declared before the object that redirects to it: the variables are put
    // back first and the folder deleted after.
    const testsupport::TempFolder settings;
    const testsupport::ScopedSettingsFolder folder (settings.folder);
    devices ({ "Vantel X+", "118:USB Audio Device" });
    // Stores what a user would have answered about a port whose name tells nothing. Below, the
    // product 118 is then reported with "the user's word" as its source, and not "name".
    ASSERT_TRUE (devices::RememberedProducts (devices::RememberedProducts::defaultFile()).remember ("USB Audio Device", 118));
    const auto json = kelo ({ "ports", "--json" }).json();
    ASSERT_EQ (json["ports"].size(), 2);
    EXPECT_EQ (json["ports"][0]["selector"].toString(), "Vantel X+");
    EXPECT_EQ (json["ports"][0]["input"].toString(), "Vantel X+");
    EXPECT_EQ (json["ports"][0]["output"].toString(), "Vantel X+");
    EXPECT_EQ ((int) json["ports"][0]["product"]["id"], 161);
    EXPECT_EQ (json["ports"][0]["product"]["name"].toString(), "Vantel X+");
    EXPECT_EQ (json["ports"][0]["recognisedBy"].toString(), "name");
    EXPECT_FALSE ((bool) json["ports"][0]["loader"]);
    EXPECT_EQ ((int) json["ports"][1]["product"]["id"], 118);
    EXPECT_EQ (json["ports"][1]["recognisedBy"].toString(), "the user's word");

    devices ({});
    // Whitespace is taken out first, so the check holds the content and leaves the layout of the
    // JSON open. No ports give an empty array, not a missing one.
    EXPECT_EQ (kelo ({ "ports", "--json" }).out.removeCharacters (" \t\r\n"), juce::String ("{\"ports\":[]}"));
}

TEST_F (CommandLine, PortsWithNoPortsAtAllSaySoOnStderr)
{
    struct Case
    {
        juce::StringArray devices, args;
        const char* out;
        const char* err;
    };

    // The hint about cables is for people: it goes to stderr when there is no port at all, and is
    // left out with --json, where the empty array says it, and as soon as any port exists, even
    // one of no known product.
    const Case cases[] = {
        { {}, { "ports" }, "", "kelo: no MIDI ports were found: connect the Vantel M or Vantel X with its USB cable and switch it on, then run kelo ports again\n" },
        { {}, { "ports", "--json" }, "{\"ports\":[]}", "" },
        { { "Keyboard" }, { "ports" }, "Keyboard\t-\t-\tunknown\tKeyboard\tKeyboard\n", "" },
    };

    for (const auto& c : cases)
    {
        devices (c.devices);
        const auto ran = kelo (c.args);
        EXPECT_EQ (ran.status, 0) << c.args.joinIntoString (" ");
        // Blanks and line ends are removed on both sides, tabs are not, so the fields of the plain
        // listing still have to match. The text on stderr is compared as it stands.
        EXPECT_EQ (ran.out.removeCharacters (" \r\n"), juce::String (c.out).removeCharacters (" \r\n")) << c.args.joinIntoString (" ");
        EXPECT_EQ (ran.err, c.err) << c.args.joinIntoString (" ");
    }
}

TEST_F (CommandLine, FirmwareUpgradeFromAFileAsksOnceAndReachesTheLoader)
{
    std::string image (1500, '\0');
    // Byte i is i * 7 cut to eight bits, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ,
    // and the content stands out from the zeros that fill up the last block.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (char) (i * 7);
    temp.folder.getChildFile ("vantel_m_v1.2.bin").replaceWithData (image.data(), image.size());

    // Declined on the terminal: nothing is sent.
    std::istringstream no ("n\n");
    auto service = devices ({ "Vantel M" });
    // The answer is read from the given stream because it is passed as a terminal. The question
    // goes to stderr, and a "no" is a failure with status 1, not wrong usage.
    auto ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin" }, &no, true);
    EXPECT_EQ (ran.status, 1);
    EXPECT_TRUE (ran.err.contains ("Upgrade the Vantel M on \"Vantel M\" with \"vantel_m_v1.2.bin\"?")) << ran.err;
    EXPECT_TRUE (ran.err.contains ("the upgrade was not confirmed")) << ran.err;
    // Asked through the kept pointer, which still counts what the surface received although the
    // run is over.
    EXPECT_EQ (service->findSurface ("Vantel M")->getNumReceived(), 0);

    // Another model's file is refused before the device is touched.
    temp.folder.getChildFile ("vantel_x_v1.bin").replaceWithData (image.data(), image.size());
    service = devices ({ "Vantel M" });
    // The file has the same bytes as the other and differs in its name, where x stands for m: the
    // refusal rests on the name. With --yes there is no question, so nothing but this check keeps
    // the file from the device.
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_x_v1.bin", "--yes" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_TRUE (ran.err.startsWith ("kelo: Not the matching firmware !")) << ran.err;
    EXPECT_EQ (service->findSurface ("Vantel M")->getNumReceived(), 0);

    std::istringstream yes ("y\n");
    service = devices ({ "Vantel M" });
    // Here the answer comes from the terminal and the result as JSON: as the question is on
    // stderr, stdout can be parsed as one document.
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin", "--json" }, &yes, true);
    EXPECT_EQ (ran.status, 0) << ran.out << ran.err;
    EXPECT_TRUE ((bool) ran.json()["upgraded"]) << ran.out;
    EXPECT_EQ (ran.json()["loaderPort"].toString(), "Orvel firmware upgrade");

    auto expected = std::vector<uint8_t> (image.begin(), image.end());
    // The loader gets whole blocks: 1500 bytes are filled up with 36 zeros to 1536, which is 3 *
    // 512, the three blocks that a failed upload reports in a later test.
    expected.resize (1536, 0);
    EXPECT_EQ (service->lastLoaderImage(), expected);
}

TEST_F (CommandLine, FirmwareUpgradeReachesASurfaceWhateverItsPortsAreCalled)
{
    std::string image (1100, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (char) (i * 13);
    temp.folder.getChildFile ("vantel_m_v1.3.bin").replaceWithData (image.data(), image.size());
    auto expected = std::vector<uint8_t> (image.begin(), image.end());
    // 1100 bytes are more than two blocks of 512, which hold 1024, so this image ends up at 1536
    // bytes as well, with 436 zeros.
    expected.resize (1536, 0);

    struct Case
    {
        juce::StringArray devices;
        juce::StringArray args;
        const char* asked;
    };

    // By its input, whose output is named apart; by the second of two ports of one name; a port
    // that names no product, with --product.
    for (const auto& c : { Case { { "Vantel M MIDI In|Vantel M MIDI Out" }, { "--port", "Vantel M MIDI In" }, "Vantel M MIDI Out" },
                           Case { { "Vantel M", "Vantel M" }, { "--port", "Vantel M#2" }, "Vantel M#2" },
                           Case { { "117:USB Audio Device" }, { "--port", "USB Audio Device", "--product", "117" }, "USB Audio Device" } })
    {
        temp.folder.getChildFile ("fw.log").deleteFile();
        auto service = devices (c.devices, "fw.log");
        // The arguments that the cases share; each case adds its way of naming the port. The last
        // one needs --product, as its port's name tells of no product.
        auto args = juce::StringArray ({ "firmware", "upgrade", "--file", "vantel_m_v1.3.bin", "--yes" });
        args.addArray (c.args);
        const auto ran = kelo (args);
        EXPECT_EQ (ran.status, 0) << c.args.joinIntoString (" ") << ": " << ran.err;
        EXPECT_EQ (service->lastLoaderImage(), expected) << c.args.joinIntoString (" ");
        // Both pointers are dropped to close the log before it is read. The loader's image has to
        // be compared before that, while the service is still there.
        service = nullptr;
        midi = nullptr;

        juce::StringArray asked;
        asked.addLines (temp.folder.getChildFile ("fw.log").loadFileAsString());
        // The index 0 says that the request is the first line of the log: nothing went to any port
        // before it, and it went to the output that belongs with the named port.
        EXPECT_EQ (asked.indexOf (juce::String (c.asked) + " <- F0 1D 03 00 75 00 7F 7F F7"), 0) << c.args.joinIntoString (" ") << ": the request goes to the surface's output first";
    }

    // Without --product, the refusal says which option goes on; the user's word for the port in
    // the editor (which may be about another device of that name) is no proof for firmware.
    const testsupport::TempFolder settings;
    const testsupport::ScopedSettingsFolder folder (settings.folder);

    // The first round has no stored answer, the second has one that calls the device a Vantel X
    // although it is a 117. The refusal is the same in both, and only the advice in it changes,
    // from naming a product to the option that would act on the answer.
    for (const bool answered : { false, true })
    {
        if (answered)
        {
            ASSERT_TRUE (devices::RememberedProducts (devices::RememberedProducts::defaultFile()).remember ("USB Audio Device", 118));
        }

        auto service = devices ({ "117:USB Audio Device" });
        const auto ran = kelo ({ "firmware", "upgrade", "--port", "USB Audio Device", "--file", "vantel_m_v1.3.bin", "--yes" });
        EXPECT_EQ (ran.status, 1);
        EXPECT_TRUE (ran.err.contains ("This device is not able to be upgraded by this software. Kelo does not recognise a product by the port's name \"USB Audio Device\"")) << ran.err;
        EXPECT_TRUE (ran.err.contains (answered ? "(you said it is a Vantel X: give --product 118 to upgrade it as one)" : ": if you know which it is, name it with --product ID")) << ran.err;
        // The refusal has to come before the first message, so the surface must have received
        // none.
        EXPECT_EQ (service->findSurface ("USB Audio Device")->getNumReceived(), 0);
    }
}

TEST_F (CommandLine, FirmwareUpgradeThatFailsSaysSoWithTheWizardsText)
{
    std::string image (1500, '\x5a');
    temp.folder.getChildFile ("vantel_m_v1.2.bin").replaceWithData (image.data(), image.size());

    devices ({ "Vantel M" }, "cli.log", "erase");
    // The device gives up at the erase step and stays in its loader. The message therefore has to
    // say how to go on: the port to name now is the loader's, and the product need not be given
    // again because the journal has it.
    auto ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin", "--yes" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_TRUE (ran.err.startsWith ("kelo: Could not erase existing firmware\n")) << ran.err;
    EXPECT_TRUE (ran.err.contains ("run kelo firmware upgrade --port \"Orvel firmware upgrade\" with the firmware again (Kelo's journal knows it waits as a Vantel M)")) << ran.err;

    // Finished from the loader's port.
    devices ({ "loader:Vantel M" });
    // Kept because the image that the loader received is looked at after the run.
    auto service = midi;
    ran = kelo ({ "firmware", "upgrade", "--port", "orvel", "--product", "117", "--file", "vantel_m_v1.2.bin", "--yes" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ (service->lastLoaderImage().size(), 1536u);

    // The device is named by the port it came back on, not by the loader's.
    EXPECT_TRUE (ran.out.contains ("The Vantel M on \"Vantel M\" runs \"vantel_m_v1.2.bin\".")) << ran.out;
}

TEST_F (CommandLine, FirmwareUpgradeFromALoaderTakesTheJournalsProduct)
{
    // The journal of upgrades lies in the settings. A folder of its own makes it start empty,
    // which the first step needs, and keeps the counts of entries below to the runs of this test.
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    std::string image (1500, '\x33');
    temp.folder.getChildFile ("vantel_m_v1.2.bin").replaceWithData (image.data(), image.size());
    temp.folder.getChildFile ("vantel_x_v1.2.bin").replaceWithData (image.data(), image.size());

    // Without a journal Kelo cannot tell what waits in a loader.
    devices ({ "loader:Vantel M" });
    auto ran = kelo ({ "firmware", "upgrade", "--port", "orvel", "--file", "vantel_m_v1.2.bin", "--yes" });
    // A loader's port has the same name for any product, so with nothing in the journal the user
    // has to name it: wrong usage, status 2.
    EXPECT_EQ (ran.status, 2);
    EXPECT_TRUE (ran.err.contains ("Kelo cannot tell which product waits in it")) << ran.err;

    // An upgrade cut short at its second block leaves the Vantel M in its loader, in the journal.
    devices ({ "Vantel M" }, "cli.log", "block:1");
    // The fault counts blocks from 0 and the message from 1, so "block:1" is reported as block 2
    // of 3. What matters for the next steps is the entry that this leaves in the journal.
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin", "--yes" });
    EXPECT_EQ (ran.status, 1);
    EXPECT_TRUE (ran.err.startsWith ("kelo: Could not write new firmware (at block 2 of 3)\n")) << ran.err;

    // Another product's firmware is refused before anything reaches the loader.
    auto service = devices ({ "loader:Vantel M" }, "refused.log");
    // The journal says 117 waits there and the user says 118. Both the file and the option agree
    // with each other, so only the journal speaks against them, and that is enough for a refusal
    // with status 2.
    ran = kelo ({ "firmware", "upgrade", "--port", "orvel", "--product", "118", "--file", "vantel_x_v1.2.bin", "--yes", "--json" });
    EXPECT_EQ (ran.status, 2);
    EXPECT_EQ (ran.errorCode(), 2);
    EXPECT_TRUE (ran.json()["error"]["message"].toString().contains ("waits for a Vantel M's firmware (117)")) << ran.out;
    // A log of its own name, so that no line of the runs before can be in it; "<-" marks something
    // received by a port.
    EXPECT_FALSE (temp.folder.getChildFile ("refused.log").loadFileAsString().contains ("<-")) << "the loader heard nothing";

    // Without --product the journal's is taken, and the upgrade ends the journal's entry.
    service = devices ({ "loader:Vantel M" });
    ran = kelo ({ "firmware", "upgrade", "--port", "orvel", "--file", "vantel_m_v1.2.bin", "--yes", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ ((int) ran.json()["product"]["id"], 117);
    EXPECT_EQ (service->lastLoaderImage().size(), 1536u);

    ran = kelo ({ "firmware", "history", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    const auto upgrades = ran.json()["upgrades"];
    // One entry, not two: the run that failed and the one that finished it from the loader are the
    // same upgrade. It keeps the port where it began, "Vantel M", and the failure stays in it
    // beside the outcome.
    ASSERT_EQ (upgrades.size(), 1) << ran.out;
    EXPECT_EQ ((int) upgrades[0]["product"]["id"], 117);
    EXPECT_EQ (upgrades[0]["port"].toString(), "Vantel M");
    EXPECT_EQ (upgrades[0]["file"].toString(), "vantel_m_v1.2.bin");
    EXPECT_EQ (upgrades[0]["outcome"].toString(), "upgraded");
    EXPECT_EQ (upgrades[0]["failure"].toString(), "Upgrade failed at block 2 of 3: Could not write new firmware") << "finished, but not as if nothing had failed";
    EXPECT_FALSE ((bool) upgrades[0]["waiting"]);

    // With --force another product's firmware goes in after all.
    devices ({ "Vantel M" }, "cli.log", "block:0");
    // Only here to leave a new waiting entry in the journal, by failing at the first block; its
    // result is not looked at.
    kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin", "--yes" });
    service = devices ({ "loader:Vantel M" });
    ran = kelo ({ "firmware", "upgrade", "--port", "orvel", "--product", "118", "--force", "--file", "vantel_x_v1.2.bin", "--yes" });
    EXPECT_EQ (service->lastLoaderImage().size(), 1536u) << ran.err;

    ran = kelo ({ "firmware", "history" });
    EXPECT_EQ (ran.status, 0);
    // A heading and three entries: the upgrade finished after its failure, the one just cut short,
    // and the forced one, which counts as a new upgrade for the Vantel X.
    EXPECT_EQ (juce::StringArray::fromLines (ran.out.trimEnd()).size(), 4) << ran.out;
    EXPECT_TRUE (ran.out.startsWith ("Started\tProduct\tPort\tFirmware\tOutcome\n")) << ran.out;
    EXPECT_TRUE (ran.out.contains ("\tupgraded after an upload that failed (Upgrade failed at block 2 of 3: Could not write new firmware), ")) << ran.out;
    EXPECT_TRUE (ran.out.contains ("Vantel X (118)\t\"Orvel firmware upgrade\"")) << ran.out;
}

TEST_F (CommandLine, AnUnreachableCatalogueFailsAndAMissingEntryIsNotFound)
{
    const juce::String catalogue = "<firmwares><firmware pid=\"117\" name=\"Vantel M\" version=\"1.10\" fw=\"vantel_m_v1.10.bin\"/></firmwares>";
    firmware::LoopbackServer server ([&] (const juce::String& path)
                                     { return path == "/firmware.xml" ? firmware::LoopbackServer::Response { 200, catalogue.toStdString() } : firmware::LoopbackServer::Response { 404 }; });

    struct Case
    {
        juce::String serverUrl;
        juce::StringArray args;
        int status;
        const char* error;
    };

    // An address on this machine at a port that nothing uses, so the connection fails without the
    // network playing a part.
    const auto unreachable = "http://127.0.0.1:" + juce::String (firmware::LoopbackServer::unusedPort()) + "/";
    // Status 3 needs a catalogue that was read and has no entry; when it cannot be read the status
    // is 1, even for a product or version that the catalogue does have.
    const Case cases[] = {
        { server.getBaseUrl(), { "firmware", "upgrade", "--port", "Vantel X", "--latest", "--yes" }, 3, "The catalogue holds no firmware for Vantel X." },
        { unreachable, { "firmware", "upgrade", "--port", "Vantel X", "--latest", "--yes" }, 1, "The firmware server is currently unavailable." },
        { unreachable, { "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes" }, 1, "The firmware server is currently unavailable." },
        { unreachable, { "firmware", "list", "--product", "117" }, 1, "The firmware server is currently unavailable." },
    };

    for (auto& c : cases)
    {
        // Set anew for each case and put back at the end of the round, since the first case asks a
        // server that answers and the others one that does not.
        const testsupport::ScopedEnvironment serverSetting ("KELO_FIRMWARE_SERVER", c.serverUrl);
        devices ({ "Vantel M", "Vantel X" });
        const auto ran = kelo (c.args);

        EXPECT_EQ (ran.status, c.status) << c.args.joinIntoString (" ");
        EXPECT_TRUE (ran.err.contains (c.error)) << ran.err;
    }
}

namespace
{
/** A firmware server on loopback serving what the test puts in its files, each path a file. */
class FirmwareFiles
{
public:
    // The handler looks up the path and copies the content into the answer, all under the lock, so
    // that a call of set() during a request cannot change the map under it. A path without a file
    // gets 404, which is also how a catalogue comes to have no signature.
    FirmwareFiles()
        : server ([this] (const juce::String& path)
                  {
                      const juce::ScopedLock sl (lock);
                      const auto found = files.find (path.toStdString());
                      return found != files.end() ? firmware::LoopbackServer::Response { 200, found->second } : firmware::LoopbackServer::Response { 404 }; })
    {
    }

    // Replaces the whole set and does not add to it: a file left out of the new set is gone from
    // the server. The tests use that to take a signature away.
    void set (const std::map<std::string, std::string>& newFiles)
    {
        const juce::ScopedLock sl (lock);
        files = newFiles;
    }

    // Guards the files, which the test sets while the server's handler may be reading them.
    juce::CriticalSection lock;
    std::map<std::string, std::string> files;
    // Declared last, so that the lock and the files exist before the first request can come in and
    // are still there until the server has stopped.
    firmware::LoopbackServer server;
};

/** A Vantel M catalogue of that serial offering 1.0 and 1.10, each with the digest and size of the image. */
std::string signedCatalogue (int serial, const std::string& image, const std::string& digestOf)
{
    // The digest is taken from its own argument and the size from the image, so that a test can
    // pass something else and get a catalogue whose digest does not fit the image it offers.
    const auto digest = juce::SHA256 (digestOf.data(), digestOf.size()).toHexString().toStdString();
    std::string xml = "<firmwares serial=\"" + std::to_string (serial) + "\" expires=\"2099-12-31\">";

    // The image's path is relative, "m/1.10.bin", and is asked for as "/m/1.10.bin" on the test's
    // server. The signature is not part of this text: the caller signs the result and puts it
    // beside it.
    for (const char* version : { "1.0", "1.10" })
        xml += std::string ("<firmware pid=\"117\" name=\"Vantel M\" version=\"") + version + "\" fw=\"m/" + version + ".bin\" sha256=\"" + digest + "\" size=\"" + std::to_string (image.size()) + "\"/>";

    return xml + "</firmwares>";
}
} // namespace

// Does one upgrade from a properly signed catalogue, which also sets the serial that later ones
// are measured by, and then offers five catalogues or images with one thing wrong each. All of
// these have to end with status 1 and leave the surface without a message.
TEST_F (CommandLine, ASignedCatalogueIsTakenAndEachRefusalEndsWithStatus1BeforeTheDeviceHearsAnything)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    const firmware::testsigner::TestKeyPair maker, stranger;
    // Makes the maker's key the one that kelo trusts for this test; the stranger's is made the
    // same way but named nowhere.
    const testsupport::ScopedEnvironment key ("KELO_FIRMWARE_KEY", maker.publicKeyLine());
    FirmwareFiles server;
    const testsupport::ScopedEnvironment serverSetting ("KELO_FIRMWARE_SERVER", server.server.getBaseUrl());

    const std::string image (1500, '\x21');
    const auto catalogue = signedCatalogue (5, image, image);
    server.set ({ { "/firmware.xml", catalogue }, { "/firmware.xml.minisig", maker.sign (catalogue) }, { "/m/1.10.bin", image }, { "/m/1.0.bin", image } });

    auto service = devices ({ "Vantel M" });
    auto ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes", "--json" });
    // Fatal, because the cases about an older serial and a lost signature mean nothing unless this
    // catalogue of serial 5 has been accepted.
    ASSERT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ (ran.json()["signedBy"].toString(), "0x" + maker.keyIdText());
    EXPECT_FALSE (ran.json().hasProperty ("unsigned"));
    EXPECT_TRUE (ran.err.contains ("The firmware catalogue is signed by key 0x" + maker.keyIdText() + ".")) << ran.err;
    EXPECT_EQ (service->lastLoaderImage().size(), 1536u) << "the image reached the loader";

    ran = kelo ({ "firmware", "list", "--product", "117" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_TRUE (ran.err.contains ("signed by key 0x" + maker.keyIdText())) << ran.err;

    auto changed = catalogue;
    // One digit is changed and the length stays the same. The date remains far in the future, so
    // it is the signature that fails and not the expiry.
    changed.replace (changed.find ("2099"), 4, "2098");
    const auto older = signedCatalogue (4, image, image);
    // Properly signed and with serial 6, above the 5 already seen, so neither check can refuse it.
    // Only the digest is wrong, made from the image with one more byte, and it shows when the
    // image has been fetched.
    const auto otherDigest = signedCatalogue (6, image, image + "!");

    struct Case
    {
        const char* what;
        std::map<std::string, std::string> files;
        juce::String error;
    };

    const Case cases[] = {
        { "changed after signing", { { "/firmware.xml", changed }, { "/firmware.xml.minisig", maker.sign (catalogue) } }, "it was changed after it was signed" },
        { "another key", { { "/firmware.xml", catalogue }, { "/firmware.xml.minisig", stranger.sign (catalogue) } }, "is signed by key 0x" + stranger.keyIdText() + ", which Kelo does not trust" },
        { "an older serial", { { "/firmware.xml", older }, { "/firmware.xml.minisig", maker.sign (older) } }, "serial 4 is lower than 5" },
        { "unsigned after signed", { { "/firmware.xml", catalogue } }, firmware::trustTexts::unsignedAfterSigned },
        { "an image that is not the signed one", { { "/firmware.xml", otherDigest }, { "/firmware.xml.minisig", maker.sign (otherDigest) } }, firmware::downloadTexts::damaged },
    };

    for (const auto& c : cases)
    {
        auto files = c.files;
        // The image is offered in each case, so that a run which failed to refuse the catalogue
        // would find it and reach the device.
        files["/m/1.10.bin"] = image;
        server.set (files);
        service = devices ({ "Vantel M" });
        ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes" });

        EXPECT_EQ (ran.status, 1) << c.what;
        EXPECT_TRUE (ran.err.contains (c.error)) << c.what << ": " << ran.err;
        // Checked at the surface and at the loader: neither the request to start an upgrade nor
        // any block may have been sent.
        EXPECT_EQ (service->findSurface ("Vantel M")->getNumReceived(), 0) << c.what << ": the device heard nothing";
        EXPECT_TRUE (service->lastLoaderImage().empty()) << c.what;
    }
}

// Without a signature, and with settings in which no signed catalogue has been seen, firmware can
// still be listed and installed, but the notice has to come on stderr and in the JSON. The new
// settings folder matters: after a signed catalogue the same thing is refused.
TEST_F (CommandLine, AnUnsignedCatalogueFromANewServerWorksAndSaysItIsUnsigned)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    FirmwareFiles server;
    const testsupport::ScopedEnvironment serverSetting ("KELO_FIRMWARE_SERVER", server.server.getBaseUrl());
    const std::string image (1500, '\x22');
    server.set ({ { "/firmware.xml", "<firmwares><firmware pid=\"117\" name=\"Vantel M\" version=\"1.10\" fw=\"m/1.10.bin\"/></firmwares>" }, { "/m/1.10.bin", image } });

    const juce::String notice = "The firmware catalogue is not signed: Kelo cannot tell whether its images come from the maker.";

    for (const juce::StringArray& args : { juce::StringArray { "firmware", "list", "--product", "117", "--json" },
                                           juce::StringArray { "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes", "--json" } })
    {
        auto service = devices ({ "Vantel M" });
        const auto ran = kelo (args);
        EXPECT_EQ (ran.status, 0) << ran.err;
        EXPECT_TRUE (ran.err.contains ("kelo: " + notice)) << ran.err;
        EXPECT_EQ (ran.json()["unsigned"].toString(), notice) << ran.out;
        // A member that is absent reads as void, so this says that no signer is named.
        EXPECT_TRUE (ran.json()["signedBy"].isVoid()) << ran.out;
    }
}

TEST_F (CommandLine, TheSettingsTrustedKeysCount)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    const firmware::testsigner::TestKeyPair user;
    FirmwareFiles server;
    const testsupport::ScopedEnvironment serverSetting ("KELO_FIRMWARE_SERVER", server.server.getBaseUrl());
    const std::string image (1500, '\x25');
    const auto catalogue = signedCatalogue (1, image, image);
    server.set ({ { "/firmware.xml", catalogue }, { "/firmware.xml.minisig", user.sign (catalogue) } });

    // The catalogue is properly signed, but the key is in neither the environment nor the
    // settings, so even a listing fails.
    auto ran = kelo ({ "firmware", "list", "--product", "117" });
    EXPECT_EQ (ran.status, 1) << "not trusted yet: " << ran.err;

    // As the user's settings file holds it.
    {
        // The inner scope ends the store before the next run, which opens the settings for itself
        // and has to find the key there.
        model::SettingsStore store;
        store.getCommonSettings().setValue (firmware::trustedKeysSetting, user.publicKeyLine());
    }

    ran = kelo ({ "firmware", "list", "--product", "117", "--json" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ (ran.json()["signedBy"].toString(), "0x" + user.keyIdText());
}

TEST_F (CommandLine, AFileWithASignatureBesideItIsCheckedAgainstIt)
{
    const firmware::testsigner::TestKeyPair maker, stranger;
    const testsupport::ScopedEnvironment key ("KELO_FIRMWARE_KEY", maker.publicKeyLine());
    const std::string image (1500, '\x24');
    temp.folder.getChildFile ("vantel_m_v1.2.bin").replaceWithData (image.data(), image.size());
    // The signature goes by the name of the firmware file with ".minisig" behind it, in the same
    // folder.
    const auto signatureFile = temp.folder.getChildFile ("vantel_m_v1.2.bin.minisig");

    struct Case
    {
        const char* what;
        std::string signature;
        int status;
        juce::String said;
    };

    // Three signatures for the same image: the trusted key's, another key's, and the trusted key's
    // over one byte more. The last shows that a good key alone does not do: the signature has to
    // be for these bytes.
    const Case cases[] = {
        { "the maker's", maker.sign (image), 0, "kelo: The firmware file \"vantel_m_v1.2.bin\" is signed by key 0x" + maker.keyIdText() + "." },
        { "another key's", stranger.sign (image), 1, "kelo: The firmware file \"vantel_m_v1.2.bin\" is signed by key 0x" + stranger.keyIdText() + ", which Kelo does not trust." },
        { "of other bytes", maker.sign (image + "!"), 1, "kelo: The firmware file \"vantel_m_v1.2.bin\" does not match its signature" },
    };

    for (const auto& c : cases)
    {
        signatureFile.replaceWithData (c.signature.data(), c.signature.size());
        auto service = devices ({ "Vantel M" });
        const auto ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--file", "vantel_m_v1.2.bin", "--yes" });

        EXPECT_EQ (ran.status, c.status) << c.what << ": " << ran.err;
        EXPECT_TRUE (ran.err.contains (c.said)) << c.what << ": " << ran.err;
        // Follows from the status: the image arrives whole, 1500 bytes filled up to 1536, or not
        // at all.
        EXPECT_EQ (service->lastLoaderImage().size(), c.status == 0 ? 1536u : 0u) << c.what;
    }
}

// Installs 1.10, is refused 1.0, installs it with --allow-older and goes forward to 1.10 again.
// Each step relies on the journal that the one before has written, so their order counts, and the
// settings folder is the test's own.
TEST_F (CommandLine, GoingBackAVersionNeedsAllowOlder)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("settings"));
    FirmwareFiles server;
    const testsupport::ScopedEnvironment serverSetting ("KELO_FIRMWARE_SERVER", server.server.getBaseUrl());
    const std::string image (1500, '\x23');
    // No signature is served, so the catalogue counts as unsigned; the refusal below therefore
    // comes from the version and not from any signature.
    server.set ({ { "/firmware.xml", signedCatalogue (1, image, image) }, { "/m/1.10.bin", image }, { "/m/1.0.bin", image } });

    auto service = devices ({ "Vantel M" });
    auto ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes" });
    ASSERT_EQ (ran.status, 0) << ran.err;

    service = devices ({ "Vantel M" });
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.0", "--yes" });
    // Status 2, as for a missing --yes: the command has to be given differently, and the message
    // names the option.
    EXPECT_EQ (ran.status, 2);
    EXPECT_TRUE (ran.err.contains ("Version 1.0 is older than 1.10, which this Vantel M was last upgraded to")) << ran.err;
    EXPECT_TRUE (ran.err.contains ("--allow-older")) << ran.err;
    // The versions are compared before the device is asked anything.
    EXPECT_EQ (service->findSurface ("Vantel M")->getNumReceived(), 0);

    service = devices ({ "Vantel M" });
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.0", "--allow-older", "--yes" });
    EXPECT_EQ (ran.status, 0) << ran.err;
    EXPECT_EQ (service->lastLoaderImage().size(), 1536u);

    // The journal now knows 1.0: 1.10 is a step forward again, without a word.
    service = devices ({ "Vantel M" });
    ran = kelo ({ "firmware", "upgrade", "--port", "Vantel M", "--catalogue", "1.10", "--yes" });
    EXPECT_EQ (ran.status, 0) << ran.err;
}

//==============================================================================
namespace
{
/** Takes SIGINT in place of what was there, until it goes. */
class CaughtInterrupts
{
public:
    CaughtInterrupts()
    {
        // Cleared before the handler is in place, so that an interrupt counted by an earlier
        // object is not taken for one of this object's time.
        caught = 0;
        previous = std::signal (SIGINT, note);
    }

    // When the handler could not be installed there is none to return to, so the default is set in
    // place of the error value.
    ~CaughtInterrupts() { std::signal (SIGINT, previous == SIG_ERR ? SIG_DFL : previous); }

    bool any() const { return caught != 0; }

private:
    // A signal handler has no object to work on, so the flag is static, and it does no more than
    // set it.
    static void note (int) { caught = 1; }

    // This type, with volatile, is what the C++ standard lets a signal handler write. Being static
    // it is shared, so one object at a time can tell its own interrupts.
    static inline volatile std::sig_atomic_t caught = 0;
    void (*previous) (int) = nullptr;
};

/** A simulated surface that waits for the monitor to open its input, then says its piece. */
std::thread speakWhenHeard (std::shared_ptr<sim::SimulatedMidiService> service, std::function<void (sim::SimulatedMidiService&)> piece)
{
    // The thread holds its own pointer, as kelo() lets go of the service when the run ends. It
    // waits in up to 5000 steps of a millisecond for a port to open, because what is said earlier
    // would not be heard, and then speaks in any case, so that join() always comes back. The
    // caller has to join it before the things that the piece refers to go out of scope.
    return std::thread ([service, piece]
                        {
                            for (int i = 0; i < 5000 && service->getNumOpenPorts() == 0; ++i)
                                juce::Thread::sleep (1);
                            piece (*service); });
}

void say (sim::SimulatedMidiService& service, std::initializer_list<const char*> messages)
{
    for (auto hex : messages)
    {
        // Turns text such as "90 12 7F" into the bytes of one message and sends it from the first
        // surface, the one that the monitor listens to.
        const auto bytes = testsupport::hexBytes (hex);
        service.sendFromSurface (service.firstSurfaceName(), juce::MidiMessage (bytes.data(), (int) bytes.size()));
    }
}
} // namespace

TEST_F (CommandLine, MonitorNamesTheControlOfEachMessageUntilItsCount)
{
    // On the Vantel X there is no Play, whose note the M's Play sends.
    const char* messages[] = { "90 12 7F", "F8", "B0 12 41", "90 5E 7F", "90 12 00" };
    // Four lines for five messages: the count of 4 has to end the monitor before the last. The
    // clock counts as one of them because --realtime is given. The numbers are those of the bytes:
    // 12 in hex is 18, 41 is 65 and 5E is 94.
    const char* expected[] = {
        "90 12 7F  Note on F#(0) (18), channel 1, velocity 127  Strip 3 mute",
        "F8  Clock  no control sends this",
        "B0 12 41  Controller 18, channel 1, value 65  Strip 3 knob",
        "90 5E 7F  Note on A#(6) (94), channel 1, velocity 127  no control sends this",
    };

    for (bool json : { false, true })
    {
        auto surface = speakWhenHeard (devices ({ "Vantel X" }), [&] (auto& s)
                                       { say (s, { messages[0], messages[1], messages[2], messages[3], messages[4] }); });
        juce::StringArray args { "monitor", "--port", "vantel", "--count", "4", "--realtime" };
        if (json)
            args.add ("--json");
        const auto ran = kelo (args);
        // Joined before any ASSERT: a fatal failure leaves the test at once, and destroying a
        // thread that has not been joined would end the whole program.
        surface.join();

        ASSERT_EQ (ran.status, 0) << ran.err;
        juce::StringArray lines;

        if (json)
        {
            EXPECT_TRUE (ran.err.isEmpty()) << ran.err;
            const auto parsed = ran.json();
            ASSERT_TRUE (parsed.isArray()) << ran.out;
            // Puts the members of each JSON line together as the plain output has them, so that
            // both forms are held to the same expected lines. A control that is void stands for
            // the words "no control sends this".
            for (auto& line : *parsed.getArray())
                lines.add (line["bytes"].toString() + "  " + line["message"].toString() + "  " + (line["control"].isVoid() ? juce::String ("no control sends this") : line["control"].toString()));
            // Strip 3 mute is control 19; the number 0 stands for no control, so a reader of the
            // JSON need not test for a missing member.
            EXPECT_EQ ((int) parsed[0]["controlId"], 19);
            EXPECT_EQ ((int) parsed[3]["controlId"], 0);
        }
        else
        {
            EXPECT_TRUE (ran.err.contains ("listening to \"Vantel X\" for 4 messages")) << ran.err;
            lines = juce::StringArray::fromLines (ran.out.trimEnd());
            // Each line begins with the time, which differs from run to run; the part after the
            // first two blanks is fixed.
            for (auto& line : lines)
                line = line.fromFirstOccurrenceOf ("  ", false, false); // after the time
        }

        EXPECT_EQ (lines, juce::StringArray (expected, 4)) << ran.out;
    }
}

TEST_F (CommandLine, MonitorNamesEveryControlThatSendsAMessage)
{
    // Under nuendo's default map the lock sends strip 1 record's note; the Vantel X has no lock.
    struct Case
    {
        const char* port;
        const char* control;
        const char* ids;
    };

    // The same note is sent from both models and means one control more on the M. The monitor
    // knows the model from the port's name, since no other option tells it.
    const Case cases[] = {
        { "Vantel M", "Strip 1 record, Lock", "[1, 49]" },
        { "Vantel X", "Strip 1 record", "[1]" },
    };

    for (const auto& c : cases)
    {
        for (bool json : { false, true })
        {
            auto surface = speakWhenHeard (devices ({ c.port }), [] (auto& s)
                                           { say (s, { "90 00 7F" }); });
            juce::StringArray args { "monitor", "--port", c.port, "--count", "1" };
            if (json)
                args.add ("--json");
            const auto ran = kelo (args);
            surface.join();
            ASSERT_EQ (ran.status, 0) << ran.err;

            if (json)
            {
                const auto line = ran.json()[0];
                // The single members name the first control only, while the lists beside them have
                // all of them: for the Vantel M "Strip 1 record" here and "[1, 49]" below.
                EXPECT_EQ ((int) line["controlId"], 1);
                EXPECT_EQ (line["control"].toString(), "Strip 1 record");
                EXPECT_EQ (juce::JSON::toString (line["controlIds"], true), c.ids);
                juce::StringArray names;
                for (auto& name : *line["controls"].getArray())
                    names.add (name.toString());
                EXPECT_EQ (names.joinIntoString (", "), c.control);
            }
            else
            {
                EXPECT_EQ (ran.out.fromFirstOccurrenceOf ("  ", false, false), "90 00 7F  Note on C(-1) (0), channel 1, velocity 127  " + juce::String (c.control) + "\n");
            }
        }
    }
}

TEST_F (CommandLine, MonitorLeavesOutRealTimeMessagesUnlessAskedAndReadsTheMapOfAFile)
{
    savePlayOnController74();

    struct Case
    {
        juce::StringArray options;
        juce::StringArray expected; // the lines after the time
    };

    // Ten messages, seven of them real time ones, from F8 upwards. Without --realtime those are
    // neither shown nor counted, so a count of 2 is reached at "90 12 7F", the eighth message
    // said; with it, a count of 5 ends at F9.
    const juce::StringArray said { "F8", "B4 4A 7F", "FE", "FA", "F9", "FB", "FC", "90 12 7F", "F8", "90 5E 7F" };
    // The same controller message has no control in the first case and is Play in the second,
    // where the map of the file is read. The text for F9 is taken from the function that describes
    // messages, so this test does not fix its wording.
    const Case cases[] = {
        { { "--count", "2" },
          { "B4 4A 7F  Controller 74, channel 5, value 127  no control sends this",
            "90 12 7F  Note on F#(0) (18), channel 1, velocity 127  Strip 3 mute" } },
        { { "--count", "3", "--map", "play.kelo" },
          { "B4 4A 7F  Controller 74, channel 5, value 127  Play",
            "90 12 7F  Note on F#(0) (18), channel 1, velocity 127  Strip 3 mute",
            "90 5E 7F  Note on A#(6) (94), channel 1, velocity 127  no control sends this" } },
        { { "--count", "5", "--realtime", "--map", "play.kelo" },
          { "F8  Clock  no control sends this",
            "B4 4A 7F  Controller 74, channel 5, value 127  Play",
            "FE  Active sensing  no control sends this",
            "FA  Start  no control sends this",
            "F9  " + model::surfaceMessages::describe (juce::MidiMessage (0xf9)) + "  no control sends this" } },
    };

    for (const auto& c : cases)
    {
        for (bool json : { false, true })
        {
            // Sends the messages one by one from the other thread; those after the count has been
            // reached have no effect on what is shown.
            auto surface = speakWhenHeard (devices ({ "Vantel M" }), [&] (auto& s)
                                           {
                                               for (const auto& message : said)
                                                   say (s, { message.toRawUTF8() }); });
            juce::StringArray args { "monitor", "--port", "Vantel M" };
            args.addArray (c.options);
            if (json)
                args.add ("--json");
            const auto ran = kelo (args);
            surface.join();
            const auto name = args.joinIntoString (" ");

            ASSERT_EQ (ran.status, 0) << name << ": " << ran.err;
            juce::StringArray shown;

            if (json)
            {
                const auto parsed = ran.json();
                ASSERT_TRUE (parsed.isArray()) << ran.out;
                for (auto& line : *parsed.getArray())
                    shown.add (line["bytes"].toString() + "  " + line["message"].toString() + "  " + (line["control"].isVoid() ? juce::String ("no control sends this") : line["control"].toString()));
            }
            else
            {
                for (const auto& line : juce::StringArray::fromLines (ran.out.trimEnd()))
                    shown.add (line.fromFirstOccurrenceOf ("  ", false, false));

                const bool named = ran.err.contains ("messages, the controls as the user-defined map in \"play.kelo\" has them; Ctrl+C ends");
                // Works in both directions: the map has to be named when --map was given and must
                // not be when it was not.
                EXPECT_EQ (named, c.options.contains ("--map")) << ran.err;
            }

            // Joined into one text, so that a line too many or too few also fails and the report
            // shows the whole output.
            EXPECT_EQ (shown.joinIntoString ("\n"), c.expected.joinIntoString ("\n")) << name;
        }
    }

    // The file is read as Load Mapping reads it, with its failures and statuses.
    file ("other.kelo", "<settings><controls/></settings>");
    struct Failing
    {
        const char* map;
        int status;
        const char* says;
    };

    // The statuses and texts are those of kelo show for the same files: 3 for one that does not
    // exist, 1 for one without a mapping.
    const Failing failing[] = {
        { "missing.kelo", 3, "kelo: no file \"missing.kelo\"\n" },
        { "other.kelo", 1, "kelo: other.kelo: Could not load mapping data\nThe file holds no mapping.\n" },
    };

    for (const auto& f : failing)
    {
        // Should the monitor listen after all, the surface going ends it.
        std::atomic<bool> ended { false };
        // Waits until either the run has ended or a port has been opened. The expected course is
        // the first, with the monitor never listening; in the second the surface is unplugged,
        // which ends a monitor that has no count and would otherwise run on.
        std::thread surface ([service = devices ({ "Vantel M" }), &ended]
                             {
                                 while (! ended && service->getNumOpenPorts() == 0)
                                     juce::Thread::sleep (1);
                                 if (! ended)
                                     service->unplug ("Vantel M"); });
        const auto ran = kelo ({ "monitor", "--port", "Vantel M", "--map", f.map });
        // Set before the join, as the thread waits for it; the flag is atomic because two threads
        // use it.
        ended = true;
        surface.join();
        EXPECT_EQ (ran.status, f.status) << f.map;
        EXPECT_EQ (ran.err, f.says);
    }
}

TEST_F (CommandLine, MonitorEndsWithStatus1WhenThePortGoesAndWith0AtAnInterrupt)
{
    // No count is given here, so only the loss of the port can end the monitor. The message said
    // before it has to be shown all the same and counted in the error.
    auto surface = speakWhenHeard (devices ({ "Vantel M" }), [] (auto& s)
                                   {
                                       say (s, { "90 12 7F" });
                                       s.unplug ("Vantel M"); });
    const auto gone = kelo ({ "monitor", "--port", "Vantel M" });
    surface.join();
    EXPECT_EQ (gone.status, 1);
    EXPECT_TRUE (gone.err.contains ("kelo: the input \"Vantel M\" has gone, after 1 message")) << gone.err;
    EXPECT_TRUE (gone.out.contains ("Strip 3 mute")) << gone.out;

    auto jsonSurface = speakWhenHeard (devices ({ "Vantel M" }), [] (auto& s)
                                       { s.unplug ("Vantel M"); });
    const auto goneJson = kelo ({ "monitor", "--port", "Vantel M", "--json" });
    jsonSurface.join();
    EXPECT_EQ (goneJson.status, 1);
    // With --json a lost port turns the output into the error document, in place of the array of
    // messages.
    EXPECT_EQ (goneJson.errorCode(), 1) << goneJson.out;

    // A real interrupt, which the monitor's own handler takes. Should the monitor not take it,
    // this test's handler does in place of the default, which would end the whole test run, and
    // the surface goes a while later so that the monitor ends.
    const CaughtInterrupts caught;
    // The thread speaks only when the monitor has opened its input, then interrupts the process
    // and waits up to 10000 steps of a millisecond for the port to close. Unplugging comes last,
    // so it can only matter when the interrupt did not end the monitor.
    auto interrupted = speakWhenHeard (devices ({ "Vantel M" }), [] (auto& s)
                                       {
                                           say (s, { "B0 12 41", "E8 00 40" });
                                           testsupport::host::interruptThisProcess();
                                           for (int i = 0; i < 10000 && s.getNumOpenPorts() > 0; ++i)
                                               juce::Thread::sleep (1);
                                           s.unplug ("Vantel M"); });
    const auto stopped = kelo ({ "monitor", "--port", "Vantel M", "--json" });
    // Joined before the result is judged, so that the surface has finished with the service and
    // the interrupt is over.
    interrupted.join();
    EXPECT_FALSE (caught.any()) << "the interrupt came while the monitor's handler was not in place";
    EXPECT_EQ (stopped.status, 0) << stopped.out;
    // An interrupted run still has to close its array, so that the output parses and holds both
    // messages. E8 is pitch bend on channel 9, as E0 is on channel 1, and belongs to the master
    // fader.
    ASSERT_TRUE (stopped.json().isArray()) << stopped.out;
    EXPECT_EQ (stopped.json().size(), 2);
    EXPECT_EQ (stopped.json()[1]["control"].toString(), "Master fader");
}
