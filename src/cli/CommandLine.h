#pragma once

#include "firmware/UpgradeSession.h"
#include "platform/MidiService.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

namespace model
{
class MappingSession;
}

/** Kelo's command line: "kelo VERB ..." does one job without any window, without the editor's
    single-instance check and without an X display. See helpText() for the verbs and the statuses.
*/
namespace cli
{
/** What a run of the command line takes from its surroundings; tests set their own. */
struct Environment
{
    /** The MIDI service to use for the run. None: the service that Services::fromEnvironment
        chooses, as the application does: simulated surfaces when KELO_MIDI=simulated, the
        system's ports otherwise. Either way the verb is handed it, and it is let go after.
    */
    std::shared_ptr<platform::MidiService> midi;

    /** Where the answer to the upgrade's question is read; nullptr: nowhere, so only --yes goes. */
    std::istream* input = nullptr;

    /** Whether input is a terminal: firmware upgrade asks there, and refuses without --yes otherwise. */
    bool inputIsTerminal = false;

    /** Whether stdout (and stderr, which shows it) is a terminal: the upgrade shows its progress
        on a line of stderr that updates.
    */
    bool showProgress = false;

    /** The upgrade's waits, as the wizard's. */
    firmware::WizardTiming timing;

    /** How long the upgrade waits for the loader's port to appear, and for the device to come back
        after its reset.
    */
    int loaderWaitMs = 10000;
    int returnWaitMs = 20000;

    /** Draws the surface with the session's map as the editor shows it and writes that picture as
        a PNG file. The drawing is the editor's, which the program hands in: the command line links
        no view. Without it, kelo picture fails.
    */
    std::function<juce::Result (model::MappingSession& session, const juce::File& png)> writePicture;
};

/** The environment of this process: stdin, stdout and stderr, whether they are terminals. */
Environment processEnvironment();

/** Runs the command line on the arguments (without the program's name) and returns the exit
    status: results to out, messages to err; with --json, out receives exactly one JSON document,
    also on failure. Creates JUCE's message manager when there is none, and deletes it again.
*/
int run (const juce::StringArray& args, std::ostream& out, std::ostream& err, const Environment& environment = {});

/** The mapping file the arguments give the editor to open: the word after "open", or a lone
    word that is neither a verb nor an option and names an existing file, whatever its name;
    relative to the working folder. None when the arguments are for the command line.
*/
std::optional<juce::File> fileToOpen (const juce::StringArray& args);

/** The help of the whole command line, or of one verb ("send", "firmware upgrade"). */
juce::String helpText (const juce::String& verb = {});

/** The version line of --version. */
juce::String versionText();

} // namespace cli
