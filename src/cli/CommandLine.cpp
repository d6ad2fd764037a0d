/*
 * Turns the words of a command line into one verb's run, its printed result and an exit status. A
 * table pairs every verb with its grammar and its function; the words are matched against it,
 * parsed by that grammar and handed over in a Context. Wrong usage and failed work both travel as
 * a thrown Failure, which run() catches and prints as text or JSON. Version and help requests are
 * answered before the message manager exists, and a MIDI service is made only once the words have
 * parsed. The helpers that look up ports, products and files report their errors in the same way.
 */
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/Services.h"
#include "model/MappingSession.h"
#include "platform/Program.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace cli
{
namespace
{
// One row of the verb table. A new verb needs its row here and nothing else to be found, parsed
// and listed by verbNames().
struct Verb
{
    // One or two words with a single space between them; findVerb() splits at that space and
    // compares word by word.
    const char* name;
    Grammar grammar;
    // When false, the command gets a Context whose midi is null. A command that builds Surfaces or
    // calls findSurface() needs true, since both dereference that pointer.
    bool usesMidi;
    Outcome (*command) (const Context&, const Arguments&);
};

// The table is built on the first call and lives until the process ends, so the pointers that
// findVerb() returns stay valid. Its order is the order of verbNames().
const std::vector<Verb>& verbs()
{
    static const std::vector<Verb> all {
        { "open", { {}, 1 }, false, openInEditor },
        { "ports", { { "--json" }, 0 }, true, listPorts },
        { "show", { { "--json" }, 1 }, false, showMapping },
        { "dump", { { "--mode=", "--unit=", "--jog-page=" }, 1 }, false, dumpTransfer },
        { "send", { { "--mode=", "--port=", "--unit=", "--jog-page=", "--json" }, 1 }, true, sendMapping },
        { "diff", { { "--unit=", "--jog-page=", "--json" }, 2 }, false, compareMappings },
        { "picture", { { "--mode=", "--unit=", "--jog-page=" }, 2 }, false, writePicture },
        { "monitor", { { "--port=", "--map=", "--count=", "--realtime", "--json" }, 0 }, true, monitorSurface },
        { "firmware list", { { "--port=", "--product=", "--json" }, 0 }, true, listFirmware },
        { "firmware upgrade", { { "--port=", "--file=", "--catalogue=", "--latest", "--product=", "--force", "--allow-older", "--yes", "--json" }, 0 }, true, upgradeFirmware },
        { "firmware history", { { "--json" }, 0 }, false, firmwareHistory },
    };
    return all;
}

bool isHelp (const juce::String& word) { return word == "--help" || word == "-h"; }

/** Where a usage error points to for more. */
juce::String helpHint (const juce::String& verb)
{
    // The line break and "(kelo " at the start are what run() searches for to cut this hint out of
    // a JSON error message, so both places must change together.
    return "\n(kelo " + (verb.isEmpty() ? juce::String() : verb + " ") + "--help tells how to use it)";
}

/** What "kelo help WORDS..." asks about: a verb, "firmware" for the firmware verbs, or the whole
    command line for no words.
*/
juce::String helpTopic (const juce::StringArray& words)
{
    // Joining makes "help firmware upgrade" and "help" with one quoted word "firmware upgrade" ask
    // for the same topic.
    const auto asked = words.joinIntoString (" ");

    if (asked.isEmpty() || asked == "firmware" || verbNames().contains (asked))
        return asked;

    fail (Status::usage, "kelo help knows no verb " + asked.quoted() + "; the verbs are " + verbNames().joinIntoString (", ") + helpHint ({}));
}

/** Whether the arguments ask for the version: --version, alone or with --json. */
bool asksForVersion (const juce::StringArray& args)
{
    return (args.size() == 1 && args[0] == "--version") || (args.size() == 2 && args.contains ("--version") && args.contains ("--json"));
}

/** The verb the arguments begin with ("firmware list" takes two words), and how many words it took. */
std::pair<const Verb*, int> findVerb (const juce::StringArray& args)
{
    // For "firmware list --json" this gives the row of "firmware list" and 2, which leaves
    // "--json" for parse(). "firmware" alone matches no row, as too few words never match.
    for (const auto& verb : verbs())
    {
        const auto words = juce::StringArray::fromTokens (verb.name, " ", {});
        bool matches = args.size() >= words.size();

        for (int i = 0; matches && i < words.size(); ++i)
            matches = args[i] == words[i];

        if (matches)
            return { &verb, words.size() };
    }

    return { nullptr, 0 };
}

/** JUCE's message manager for the run, when nothing else made one: the upload and the download
    run its loop while they wait. No GUI initialiser: nothing here draws.
*/
class MessageManagerForRun
{
public:
    // The check runs before the body creates the manager; made afterwards, it would find one every
    // time and the destructor would never delete it.
    MessageManagerForRun()
        : owned (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        juce::MessageManager::getInstance();
    }

    ~MessageManagerForRun()
    {
        if (! owned)
            return;

        // Objects registered for deletion at shutdown go first, as their destructors may still
        // need the message manager.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

private:
    const bool owned;
    JUCE_DECLARE_NON_COPYABLE (MessageManagerForRun)
};

Outcome dispatch (const juce::StringArray& args, const Context& context, juce::String& verbName)
{
    if (args.isEmpty())
        fail (Status::usage, "no verb given" + helpHint ({}));

    // The word count goes with the verb, because a two-word verb takes two words off the front
    // before the rest is parsed.
    const auto [verb, numWords] = findVerb (args);

    if (verb == nullptr)
    {
        if (args[0] == "firmware")
            fail (Status::usage, args.size() > 1 && ! args[1].startsWith ("-") ? "unknown verb \"firmware " + args[1] + "\": firmware list or firmware upgrade" + helpHint ("firmware") : "firmware needs list, upgrade or history" + helpHint ("firmware"));

        // --version with more than --json: name what is too many, not --version itself.
        if (args[0] == "--version" || (args[0] == "--json" && args.contains ("--version")))
            for (const auto& arg : args)
                if (arg != "--version" && arg != "--json")
                    fail (Status::usage, "--version takes no argument but --json, not " + arg.quoted() + helpHint ({}));

        // A word that no verb has but that names a file, or looks like a mapping file's name:
        // the user meant to open a file.
        if (! args[0].startsWith ("-"))
        {
            // An existing file is looked for before the spelling is judged: "my.kelo extra" is
            // wrong usage when my.kelo exists, and notFound when it does not.
            if (fileFromArgument (args[0]).existsAsFile())
                fail (Status::usage, "kelo opens one mapping file at a time, with no other word: kelo " + args[0] + helpHint ("open"));

            if (args[0].endsWithIgnoreCase (".kelo") || args[0].containsAnyOf ("/\\"))
                fail (Status::notFound, "no file " + args[0].quoted() + " to open" + helpHint ("open"));
        }

        fail (Status::usage, (args[0].startsWith ("-") ? "unknown option " : "unknown verb ") + args[0].quoted() + helpHint ({}));
    }

    verbName = verb->name;
    juce::StringArray words (args);
    words.removeRange (0, numWords);
    // Wrong usage throws here, before any MIDI service is made.
    const auto arguments = parse (verb->name, words, verb->grammar);

    if (! verb->usesMidi)
        return verb->command (context, arguments);

    // Only the verbs that use MIDI make a service, which goes as the verb returns: a simulated
    // device's log and loader image are complete then.
    std::unique_ptr<Services> services;

    // A service that the environment brings is used as it is. Only a simulated one chosen by
    // fromEnvironment() is given the factory map.
    if (context.environment.midi != nullptr)
        services = std::make_unique<Services> (context.environment.midi);
    else if ((services = Services::fromEnvironment())->getSimulated() != nullptr)
        Services::giveFactoryMap (*services->getSimulated());

    // The caller's Context is const, so the verb gets a copy with the MIDI pointer filled in. The
    // values follow the order of Context's members. The pointer is good only until this function
    // returns, when services is destroyed.
    const Context withMidi { context.err, context.environment, context.json, context.out, &services->getMidi() };
    return verb->command (withMidi, arguments);
}
} // namespace

//==============================================================================
juce::StringArray verbNames()
{
    juce::StringArray names;

    for (const auto& verb : verbs())
        names.add (verb.name);

    return names;
}

juce::StringArray optionsOf (const juce::String& verb)
{
    juce::StringArray options;

    for (const auto& v : verbs())
        if (verb == v.name)
            for (const auto& option : v.grammar.options)
                options.add (option.trimCharactersAtEnd ("="));

    return options;
}

// An absent option and a flag that was given both read as an empty string; has() tells them apart.
juce::String Arguments::get (const juce::String& option) const
{
    const auto it = options.find (option);
    return it != options.end() ? it->second : juce::String();
}

// Goes through the words once, from left to right, and throws at the first that does not fit.
// "--port=A" and "--port A" both end up as the option "--port" with the value "A".
Arguments parse (const juce::String& verb, const juce::StringArray& words, const Grammar& grammar)
{
    Arguments arguments;
    arguments.verb = verb;

    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];

        // Only two dashes make an option; a word such as "-x" counts as positional.
        if (! word.startsWith ("--"))
        {
            if (arguments.positionals.size() >= grammar.maxPositionals)
                fail (Status::usage, "kelo " + verb + " takes no further word " + word.quoted() + helpHint (verb));

            arguments.positionals.add (word);
            continue;
        }

        // The split is at the first "=", so "--port=A=B" gives the name "--port" and the value
        // "A=B".
        const auto name = word.upToFirstOccurrenceOf ("=", false, false);
        // The grammar's trailing "=" marks an option that takes a value; a flag is listed without
        // it.
        const bool takesValue = grammar.options.contains (name + "=");

        if (! takesValue && ! grammar.options.contains (name))
            fail (Status::usage, "kelo " + verb + " has no option " + name + helpHint (verb));

        if (arguments.has (name))
            fail (Status::usage, name + " is given twice" + helpHint (verb));

        juce::String value;

        if (word.containsChar ('='))
        {
            if (! takesValue)
                fail (Status::usage, name + " takes no value" + helpHint (verb));

            value = word.fromFirstOccurrenceOf ("=", false, false);
        }
        else if (takesValue)
        {
            // A following word that starts with "--" is taken for the next option, so "--port
            // --json" lacks a value. A value that really begins so has to be written with "=".
            if (i + 1 >= words.size() || words[i + 1].startsWith ("--"))
                fail (Status::usage, name + " needs a value" + helpHint (verb));

            // Stepping the loop's index keeps the value from being read again as a positional
            // word.
            value = words[++i];
        }

        // Catches "--port=" and values of blanks alone, whichever way they were written. Other
        // values are stored with their blanks.
        if (takesValue && value.trim().isEmpty())
            fail (Status::usage, name + " needs a value" + helpHint (verb));

        arguments.options[name] = value;
    }

    return arguments;
}

// Goes to stderr with --json too, so that notes never mix with the JSON on stdout.
void Context::note (const juce::String& text) const
{
    err << "kelo: " << text << std::endl;
}

// Scans the ports anew on every call and returns the surface by value, since the directory ends
// with this function. Needs a Context with its midi set.
devices::Surface findSurface (const Context& context, const juce::String& wanted, std::optional<devices::Direction> needed)
{
    const Surfaces surfaces (context);
    const auto lookup = surfaces.directory.find (wanted);

    // Each by its selector, and its output beside it where that is named otherwise.
    auto listed = [] (const std::vector<devices::Surface>& list)
    {
        juce::StringArray quoted;

        for (const auto& s : list)
        {
            // The names are compared only after both ports are known to be there, as a surface may
            // have just one.
            juce::String note;

            if (! s.output.has_value())
                note = " (input only)";
            else if (! s.input.has_value())
                note = " (output only)";
            else if (s.input->name != s.output->name)
                note = " (output " + s.output->name.quoted() + ")";

            quoted.add (s.getSelector().quoted() + note);
        }

        return quoted.joinIntoString (", ");
    };

    if (lookup.ambiguous())
        fail (Status::usage, "the port " + wanted.quoted() + " could be any of " + listed (lookup.surfaces) + ": give one of these as --port");

    if (! lookup.found())
    {
        const auto all = surfaces.directory.getSurfaces();
        fail (Status::notFound, "no MIDI port is named " + wanted.quoted() + " or has it in its name; " + (all.empty() ? juce::String ("there is none") : "the ports are " + listed (all)));
    }

    const auto& surface = lookup.surfaces.front();

    // Without a needed direction, a surface with only an input or only an output will do.
    if (needed.has_value() && ! surface.port (*needed).has_value())
        fail (Status::failed, devices::SurfaceDirectory::missingPortText (surface, *needed));

    return surface;
}

int productFromArgument (const juce::String& text)
{
    const auto trimmed = text.trim();

    // Six digits at most keep the number well within an int: "117" passes, while "-117" and
    // "1234567" are wrong usage.
    if (! trimmed.containsOnly ("0123456789") || trimmed.length() > 6)
        fail (Status::usage, "--product takes a product id, a number such as 117 for the Vantel M" + helpHint ({}));

    const int id = trimmed.getIntValue();

    if (! protocol::getProductIds().contains (id))
    {
        juce::StringArray known;
        for (auto p : protocol::getProductIds())
            known.add (juce::String (p) + " " + protocol::getProductName (p));

        fail (Status::notFound, "no product has the id " + trimmed + "; the products are: " + known.joinIntoString (", "));
    }

    return id;
}

juce::File fileFromArgument (const juce::String& path)
{
    // An absolute path comes back unchanged; getChildFile() resolves only relative ones against
    // the folder.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::optional<juce::File> fileToOpen (const juce::StringArray& args)
{
    // The path is data: whatever it says, it only ever names the file that the editor loads.
    if (args.size() == 2 && args[0] == "open" && ! args[1].startsWith ("-") && args[1].isNotEmpty())
        return fileFromArgument (args[1]);

    // A verb wins over a file of the same name: with a file called "ports", "kelo ports" still
    // lists the ports, and "kelo open ports" opens the file. "help" is named here because the verb
    // table does not have it.
    if (args.size() != 1 || args[0].isEmpty() || args[0].startsWith ("-") || args[0] == "help" || findVerb (args).first != nullptr)
        return {};

    if (const auto file = fileFromArgument (args[0]); file.existsAsFile())
        return file;

    return {};
}

// Ends in a Failure either way: usage when the file is missing from the words, failed otherwise.
Outcome openInEditor (const Context&, const Arguments& args)
{
    if (args.positionals.isEmpty())
        fail (Status::usage, "kelo open needs the mapping file to open" + helpHint ("open"));

    // The program starts the editor before the command line sees these words; a run of the
    // command line alone has no editor to open the file in.
    fail (Status::failed, "kelo open starts the editor, which this run of the command line has not");
}

//==============================================================================
Environment processEnvironment()
{
    // Descriptors 0, 1 and 2 are stdin, stdout and stderr; redirecting either output turns the
    // progress line off. midi and writePicture stay unset here.
    Environment environment;
    environment.input = &std::cin;
    environment.inputIsTerminal = platform::isTerminal (0);
    environment.showProgress = platform::isTerminal (1) && platform::isTerminal (2);
    return environment;
}

int run (const juce::StringArray& args, std::ostream& out, std::ostream& err, const Environment& environment)
{
    // Read from the raw words, because an error in parsing must already be reported as JSON.
    const bool json = args.contains ("--json");

    auto report = [&] (const Failure& failure)
    {
        // The message is cut before the help hint: "no verb given" and its hint become just "no
        // verb given". A message without a hint stays whole.
        if (json)
            out << juce::JSON::toString (object ({ { "error", object ({ { "code", (int) failure.status }, { "message", failure.message.upToFirstOccurrenceOf ("\n(kelo ", false, false) } }) } })) << "\n";
        else
            err << "kelo: " << failure.message << "\n";

        out << std::flush;
        err << std::flush;
        return (int) failure.status;
    };

    if (asksForVersion (args))
    {
        if (json)
            out << juce::JSON::toString (object ({ { "name", "kelo" }, { "version", juce::String (KELO_APP_VERSION) } })) << "\n";
        else
            out << versionText();

        out << std::flush;
        return (int) Status::done;
    }

    if (! args.isEmpty() && args[0] == "help")
    {
        try
        {
            // Drops "help" itself; with no word after it the list is empty, which asks for the
            // whole help.
            out << helpText (helpTopic (juce::StringArray (args.begin() + 1, args.size() - 1))) << std::flush;
            return (int) Status::done;
        }
        catch (const Failure& failure)
        {
            return report (failure);
        }
    }

    // A help word anywhere wins before anything is parsed, so "send --bogus --help" prints the
    // help of send and succeeds.
    for (const auto& word : args)
    {
        if (isHelp (word))
        {
            const auto [verb, numWords] = findVerb (args);
            out << helpText (verb != nullptr ? verb->name : (args[0] == "firmware" ? "firmware" : "")) << std::flush;
            return (int) Status::done;
        }
    }

    // Declared ahead of the dispatch so that it outlives the verb and any service made for it.
    const MessageManagerForRun messageManager;
    const Context context { err, environment, json, &out };
    juce::String verbName;
    auto status = Status::done;

    try
    {
        // The outcome is printed only once the verb has returned, after any lines the verb wrote
        // to out itself.
        const auto outcome = dispatch (args, context, verbName);

        if (context.json)
            out << juce::JSON::toString (outcome.json) << "\n";
        else
            out << outcome.text;

        // A verb can end with a status other than done without throwing; its result is then
        // printed as usual.
        status = outcome.status;
    }
    catch (const Failure& failure)
    {
        return report (failure);
    }

    out << std::flush;
    err << std::flush;
    return (int) status;
}
} // namespace cli
