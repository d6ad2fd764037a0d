#pragma once

#include "cli/CommandLine.h"
#include "cli/Outcome.h"
#include "devices/SurfaceDirectory.h"

#include <map>
#include <optional>

namespace model
{
class MappingSession;
}

/** The verbs of the command line, each reading its parsed arguments and returning its result or
    throwing a Failure. Internal to the command line.
*/
namespace cli
{
/** A verb's arguments: its positional words and its options ("--port" → "Vantel M"; a flag → ""). */
struct Arguments
{
    juce::String verb;
    juce::StringArray positionals;
    std::map<juce::String, juce::String> options;

    bool has (const juce::String& option) const { return options.count (option) > 0; }
    juce::String get (const juce::String& option) const;
};

/** The options a verb takes, each "--name" (a flag) or "--name=" (with a value), and how many
    positional words it takes at most. Anything else is wrong usage.
*/
struct Grammar
{
    juce::StringArray options;
    int maxPositionals = 0;
};

/** The verbs, in the order the help lists them ("ports", ..., "firmware upgrade"). */
juce::StringArray verbNames();

/** The options a verb takes ("--mode", "--json"), as its grammar has them, without the "=" of
    those that take a value; none for a verb that is not one.
*/
juce::StringArray optionsOf (const juce::String& verb);

/** Reads the words after the verb; --option=value and --option value alike. */
Arguments parse (const juce::String& verb, const juce::StringArray& words, const Grammar& grammar);

/** What a verb may use besides its arguments. */
struct Context
{
    std::ostream& err;
    const Environment& environment;
    bool json = false;

    /** Where a verb that prints as it goes (monitor) writes its lines; the outcome's text follows. */
    std::ostream* out = nullptr;

    /** The run's MIDI ports; set for the verbs that use MIDI alone. */
    platform::MidiService* midi = nullptr;

    /** A message on stderr, prefixed "kelo: ". */
    void note (const juce::String& text) const;
};

//==============================================================================
// The ports, the products, the modes and the files that the arguments name.

/** The surfaces of the run's ports, with the products the user named for ports before. */
struct Surfaces
{
    explicit Surfaces (const Context& context)
        : directory (*context.midi, &remembered)
    {
    }

    const devices::RememberedProducts remembered { devices::RememberedProducts::defaultFile() };
    const devices::SurfaceDirectory directory;
};

/** The surface that --port names: a port's whole name of either direction, "NAME#N" for the Nth
    port of that name, or a part of one name, ignoring case (see devices::SurfaceDirectory::find).
    Fails with notFound for none, with usage for words that fit several (listing their selectors),
    and with failed when the surface has no port of the direction needed.
*/
devices::Surface findSurface (const Context& context, const juce::String& wanted, std::optional<devices::Direction> needed);

/** The product of the id given; usage for no number, notFound for an id that no product has. */
int productFromArgument (const juce::String& text);

/** A file named on the command line, relative to the working folder. */
juce::File fileFromArgument (const juce::String& path);

/** Loads the mapping file named on the command line into the session, as the editor's Load
    Mapping does. Fails with notFound for no such file, failed for a file that is no mapping.
*/
void loadMappingFile (model::MappingSession& session, const juce::String& path);

//==============================================================================
Outcome openInEditor (const Context&, const Arguments&);
Outcome listPorts (const Context&, const Arguments&);
Outcome showMapping (const Context&, const Arguments&);
Outcome dumpTransfer (const Context&, const Arguments&);
Outcome sendMapping (const Context&, const Arguments&);
Outcome compareMappings (const Context&, const Arguments&);
Outcome writePicture (const Context&, const Arguments&);
Outcome listFirmware (const Context&, const Arguments&);
Outcome upgradeFirmware (const Context&, const Arguments&);
Outcome firmwareHistory (const Context&, const Arguments&);
Outcome monitorSurface (const Context&, const Arguments&);

} // namespace cli
