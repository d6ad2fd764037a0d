/*
 * Builds the texts of kelo help and kelo --version. Two tables hold the wording, one row a verb
 * and one row an option, and helpText puts pages together from them: one verb's page, the firmware
 * family's page or the general page. Which options a verb takes is not kept here but asked of
 * optionsOf, so the help follows the command line's own rules. The pages are returned as strings
 * and nothing is printed here.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "model/Catalogue.h"

namespace cli
{
namespace
{
// One verb's help. The same row serves the verb's own page and the general list, and the firmware
// rows serve the family's page as well, so the wording has to read well in each place.
struct VerbHelp
{
    // The name must match what optionsOf and helpText are given. A verb of two words is written
    // with one space, and the prefix "firmware " puts a row on the family's page.
    const char* verb;
    // This is read as plain ASCII, unlike text, so an arrow or an accent must not go in here. It
    // may run over several lines, as that of firmware upgrade does.
    const char* usage;
    // It ends with a newline: the verb's page adds one more, which makes the blank line before the
    // options.
    const char* text; // UTF-8: diff's lines show its arrow
};

// The order of the rows is the order in which the general page and the firmware page show them.
// The texts are fixed: figures such as the 85 controls or the journal's last 20, and the loader's
// port name, are written out by hand and have to be changed here when the program changes.
const VerbHelp verbs[] = {
    { "open",
      "kelo open FILE",
      "Opens the mapping editor with the mapping file FILE loaded, as its Load File loads it: a\n"
      "file it refuses leaves the editor as it starts and says why. When the editor runs already,\n"
      "it comes to the front and loads the file (asking first when the map it shows has changes\n"
      "neither saved nor sent), and this start ends with 0. \"kelo FILE\" does the same for a FILE\n"
      "that exists and is not named like a verb.\n" },
    { "ports",
      "kelo ports [--json]",
      "Lists every device: its input and output paired (the same name, Windows' MIDIINn/MIDIOUTn,\n"
      "or names that differ by In/Out), the product Kelo recognises (by the name, or by the\n"
      "user's word for the port in the editor or the wizard), and its selector, which --port takes:\n"
      "the input's name, NAME#N for the Nth port of one name. Without --json, one device a line,\n"
      "the fields separated by tabs: selector, product id, product name (\"-\" for none; a firmware\n"
      "loader says \"firmware loader\"), recognised by (name, the user's word, unknown), input, output\n"
      "(\"-\" for none).\n" },
    { "show",
      "kelo show FILE [--json]",
      "Reads a mapping file (.kelo) as the editor's Load Mapping does, and prints its mode and,\n"
      "for each of the 85 controls, its id, its name and the message it sends.\n" },
    { "dump",
      "kelo dump (FILE | --mode MODE) [--unit m|x] [--jog-page 0|1|2]",
      "Prints the exact messages that a send of the map would put on the wire, one a line in\n"
      "hexadecimal (\"9F 00 09\"). Nothing is sent.\n" },
    { "send",
      "kelo send (FILE | --mode MODE) --port PORT [--unit m|x] [--jog-page 0|1|2] [--json]",
      "Sends the map to the surface on the output PORT, byte for byte and with the same pauses as\n"
      "the editor's Send Data. The unit defaults to that of the port's product (the Vantel M when\n"
      "Kelo does not recognise it).\n" },
    { "diff",
      "kelo diff FILE FILE [--unit m|x] [--jog-page 0|1|2] [--json]",
      "Compares what the two mapping files send, as a send of each would leave the surface: the\n"
      "mode the transfer names and the message of each control of the unit (a button of value 0\n"
      "sends note 0 on channel 1; a fixed mode sends its own messages, whatever the file says).\n"
      "Prints nothing and ends with 0 when they send the same; otherwise ends with 1 and prints\n"
      "the mode when it differs, then a line for each control whose message differs, the first\n"
      "file's message before the second's:\n"
      "  Mode: cubase (Cubase) \u2192 logic (Logic Pro)\n"
      "  Strip 5 record: Note A#(0), channel 1 \u2192 Controller 64, channel 2\n"
      "In HUI mode a message is named by its function. With --json, one document with same, files,\n"
      "unit, jogPage, mode (null, or from and to) and controls (id, name, from, to, fromBytes,\n"
      "toBytes).\n" },
    { "picture",
      "kelo picture (FILE | --mode MODE) [--unit m|x] [--jog-page 0|1|2] OUT.png",
      "Writes the picture of the surface with every control's text as the editor shows it for\n"
      "the map, and the mode's name at the top, to OUT.png at twice the editor's size (2000 x 958\n"
      "pixels for the Vantel M, 1572 x 958 for the Vantel X): an overlay to print, or a page to\n"
      "share. The editor's Export Picture writes the same. No display is needed.\n" },
    { "monitor",
      "kelo monitor --port PORT [--map FILE] [--count N] [--realtime] [--json]",
      "Listens to the surface on the input PORT and prints a line for each message it sends: the\n"
      "time it arrived, its bytes in hexadecimal, what it is in words, and the control that sends\n"
      "it (\"Strip 3 mute\"), or every control where several send it (\"Strip 1 record, Lock\"), or\n"
      "\"no control sends this\". The controls are read under the map in FILE, read as the editor's\n"
      "Load Mapping reads it, or without --map under the first mode's default map, nuendo's; for\n"
      "the unit of the port's product (the Vantel M when Kelo does not recognise it), jog page 0.\n"
      "Real-time messages (clock, active sensing, start, continue, stop) are left out, as in the\n"
      "editor's monitor, unless --realtime is given; only the messages shown count. It stops after\n"
      "N messages, or at Ctrl+C or SIGTERM (status 0), or when the port goes (status 1). With\n"
      "--json the lines come at the end as one JSON array of objects with time, bytes, message,\n"
      "controlId (0 for none) and control (null for none) of the first control, and controlIds\n"
      "and controls, the ids and names of every one.\n" },
    { "firmware list",
      "kelo firmware list (--port PORT | --product ID) [--json]",
      "Lists the firmware catalogue's entries for the product of the port (or of the id), in the\n"
      "catalogue's order, or says why there are none.\n" },
    { "firmware upgrade",
      "kelo firmware upgrade --port PORT (--file PATH | --catalogue VERSION | --latest)\n"
      "                      [--product ID [--force]] [--allow-older] [--yes] [--json]",
      "Upgrades the firmware of the device on the input PORT, as the wizard does: recognises the\n"
      "product by the port's name (--product names it when the port is a firmware loader's, or\n"
      "takes a device that Kelo does not recognise as that product), checks the file's name (and\n"
      "the catalogue's digest of a download), asks the device into its firmware loader, waits\n"
      "for the loader's port, uploads, resets and waits for the device to come back.\n"
      "--latest takes the catalogue's highest version. It asks once before it starts, unless\n"
      "--yes; when stdin is not a terminal it needs --yes (status 2 without). Do not unplug the\n"
      "device meanwhile: an upgrade cut short leaves it in its loader, and\n"
      "kelo firmware upgrade --port \"Orvel firmware upgrade\" ... finishes it. A loader does not\n"
      "say which product it belongs to: Kelo keeps a journal of the devices it asked into their\n"
      "loader and takes the product from there; a --product other than the journal's is refused\n"
      "(status 2) unless --force is given. Without a journal, --product must name it.\n"
      "A catalogue signed with minisign (firmware.xml.minisig) must verify under a trusted key,\n"
      "and a file's FILE.minisig, when there is one, likewise; an unsigned catalogue is said so on\n"
      "stderr. A version older than the one the journal says the product was last upgraded to\n"
      "needs --allow-older (status 2 without).\n" },
    { "firmware history",
      "kelo firmware history [--json]",
      "Lists the upgrades in Kelo's journal, the oldest first: when each device was asked into its\n"
      "firmware loader, the product, the port, the firmware, and how it ended (or that it still\n"
      "waits). The journal keeps the last 20.\n" },
};

/** The modes, each by the name that mapping files carry and by the editor's name of it. */
juce::String modesTable (const juce::String& indent)
{
    juce::String text;

    // The padding to 14 columns lines up with the heading in the --mode row, where "FILE NAME" and
    // five spaces are also 14. So "logic" gets nine spaces before "Logic Pro".
    for (auto m : model::catalogue::allModes)
        text << indent << model::catalogue::modeIdString (m).paddedRight (' ', 14) << model::catalogue::modeDisplayName (m) << "\n";

    return text;
}

// One option's help, shared by every verb that takes the option, so the text has to hold for all
// of them.
struct OptionHelp
{
    // This is compared exactly with the names that optionsOf returns, dashes included.
    const char* option;
    // The text brings its own indent and its final newline, as rows are joined with nothing
    // between them.
    const char* text;
};

// The order here is the order on each page, whatever order a verb names its options in. The --mode
// row ends with a table's heading because optionsText adds the modes right after it; text put
// after that heading would split the table.
const OptionHelp options[] = {
    { "--mode", "  --mode MODE        the default map of a mode, as the editor builds it; MODE is the name\n"
                "                     that mapping files carry or the editor's name of the mode, in any\n"
                "                     case (--mode logic, --mode \"Logic Pro\", --mode hui):\n"
                "                       FILE NAME     EDITOR'S NAME\n" },
    { "--port", "  --port PORT        a device by a port's name (input or output) or a part of it, ignoring\n"
                "                     case; a whole name wins; NAME#N is the Nth port of that name; words that\n"
                "                     fit several devices are refused (status 2), listing them\n" },
    { "--map", "  --map FILE         the mapping file (.kelo) whose map names the controls\n" },
    { "--unit", "  --unit m|x         the unit the map is sent to, Vantel M or Vantel X\n" },
    { "--jog-page", "  --jog-page 0|1|2   the jog page whose functions the jog wheel sends (default 0)\n" },
    { "--product", "  --product ID       a product by its id, as kelo ports shows it (117 is the Vantel M)\n" },
    { "--file", "  --file PATH        a firmware file from the disk, named for the product (vantel_m_*.bin)\n" },
    { "--catalogue", "  --catalogue VERSION\n"
                     "                     a version from the firmware catalogue on the maker's server\n" },
    { "--latest", "  --latest           the catalogue's highest version for the product\n" },
    { "--count", "  --count N          stop after N messages\n" },
    { "--realtime", "  --realtime         show and count real-time messages too (clock, active sensing, ...)\n" },
    { "--force", "  --force            finish an upgrade from a loader as another product than the one\n"
                 "                     the journal says was sent there\n" },
    { "--allow-older", "  --allow-older      put in an older version than the product was last upgraded to\n" },
    { "--yes", "  --yes              upgrade without asking\n" },
    { "--json", "  --json             stdout holds exactly one JSON document, also on failure:\n"
                "                     {\"error\": {\"code\": STATUS, \"message\": TEXT}}\n" },
};

/** The options section for these options, in the help's order, then --help (and --version for the
    whole command line).
*/
juce::String optionsText (const juce::StringArray& wanted, bool wholeCommandLine)
{
    juce::String text = "Options:\n";

    // The loop goes over the table and not over wanted, which fixes the order and prints an option
    // once even if wanted repeats it. An option without a row in the table is left out silently,
    // so a new option needs a row.
    for (const auto& o : options)
    {
        if (! wanted.contains (o.option))
            continue;

        text << o.text;

        // The comparison goes through juce::String because == on two plain C strings would compare
        // addresses. The modes are listed from the model's catalogue, so a new mode appears here
        // by itself.
        if (juce::String (o.option) == "--mode")
            text << modesTable ("                       ");
    }

    // --help and --version have no rows in the table and are added here. --version is told of on
    // the general page alone.
    if (wholeCommandLine)
        text << "  --help             this help; kelo VERB --help or kelo help VERB tells of one verb\n"
                "  --version          the version (with --json, as a JSON document)\n";
    else
        text << "  --help             this help\n";

    return text;
}

/** Every option of these verbs, once each. */
juce::StringArray optionsOfVerbs (const juce::StringArray& verbNames)
{
    juce::StringArray all;

    // Verbs share many options: send and monitor both take --port, for example, so the joined list
    // holds repeats at this point.
    for (const auto& verb : verbNames)
        all.addArray (optionsOf (verb));

    // The argument false makes the comparison respect case. The first of each repeated name stays.
    all.removeDuplicates (false);
    return all;
}

// This goes on the general page and the firmware family's page; the page of a single verb leaves
// it out.
const char* environmentText =
    "Environment:\n"
    "  KELO_MIDI=simulated, KELO_SIM_DEVICES, KELO_SIM_LOG, KELO_SIM_FAULT, KELO_SIM_INPUT\n"
    "                     simulated surfaces instead of the system's MIDI ports, as for the editor\n"
    "  KELO_FIRMWARE_SERVER\n"
    "                     the firmware server's address (https, or http to this machine)\n";
} // namespace

// Picks the page by the verb: a row's own page first, then the firmware family's, and the general
// page for whatever matches neither. An unknown verb is therefore not an error here, and a caller
// that wants to refuse one has to do so itself.
juce::String helpText (const juce::String& verb)
{
    // It is built before the choice of page because all three pages end with it.
    const auto exitStatus = "Exit status:\n" + statusTable();

    // The match is on the whole name, so "firmware list" finds its row while "firmware" alone
    // falls through to the family's page below.
    for (const auto& v : verbs)
        if (verb == v.verb)
            return "Usage: " + juce::String (v.usage) + "\n\n" + juce::String::fromUTF8 (v.text) + "\n" + optionsText (optionsOf (verb), false) + "\n" + exitStatus;

    if (verb == "firmware")
    {
        juce::String text = "Usage: kelo firmware (list | upgrade | history) [OPTIONS]\n\n"
                            "The firmware of the maker's devices: its catalogue on the maker's server, the upgrade\n"
                            "as the editor's wizard does it, and the journal of the upgrades.\n\n";
        // The family's verbs are gathered while their texts are written, so that the options after
        // them are exactly those of the verbs shown.
        juce::StringArray firmwareVerbs;

        for (const auto& v : verbs)
        {
            // The space at the end of the prefix keeps out a verb that merely begins with the same
            // letters.
            if (! juce::String (v.verb).startsWith ("firmware "))
                continue;

            firmwareVerbs.add (v.verb);
            // Each line of the text is moved in by four spaces under its usage. The final newline
            // is trimmed first, as the replacement would otherwise leave a line of four spaces at
            // the end.
            text << juce::String (v.usage) << "\n"
                 << "    " << juce::String::fromUTF8 (v.text).trimEnd().replace ("\n", "\n    ") << "\n\n";
        }

        // The options of the whole family come once, after the last verb, instead of under each.
        return text + optionsText (optionsOfVerbs (firmwareVerbs), false) + "\n" + environmentText + "\n" + exitStatus;
    }

    // The compiler joins neighbouring literals, so the platform test inside the expression just
    // picks one line of the paragraph. Both choices end with a blank line, and the semicolon comes
    // only after "Verbs:".
    juce::String text = "Usage: kelo [VERB [ARGUMENTS] | FILE]\n\n"
                        "Without arguments, kelo opens the mapping editor; with a mapping file, the editor with\n"
                        "that file loaded (see kelo open). With any other verb it does the job without any window\n"
#if JUCE_WINDOWS
                        "and never reaches a running editor.\n\n"
#else
                        "and without an X display, and never reaches a running editor.\n\n"
#endif
                        "Verbs:\n";

    // Only the usage is shown for each verb. The replacement indents its further lines too, so the
    // second line of firmware upgrade keeps its place under the first.
    for (const auto& v : verbs)
        text << "  " << juce::String (v.usage).replace ("\n", "\n  ") << "\n";

    // kelo help is no row of the table, so it is added by hand after the verbs. The options cover
    // what verbNames() lists, while the usages above come from the table, so a new verb has to be
    // in both.
    text << "  kelo help [VERB]\n"
         << "\nkelo VERB --help or kelo help VERB tells more of each.\n\n"
         << optionsText (optionsOfVerbs (verbNames()), true) << "\n"
         << environmentText << "\n"
         << exitStatus;
    return text;
}

juce::String versionText()
{
    // Starting from a juce::String makes the + signs join text, which they would not do between
    // plain literals. The newline at the end lets the result be printed as it is, like the help
    // pages.
    return juce::String ("kelo ") + KELO_APP_VERSION + "\n";
}
} // namespace cli
