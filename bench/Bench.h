#pragma once

#include "platform/MidiService.h"
#include "sim/SimulatedSurface.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** Prints one figure as "name: value unit (ratio x floor)". */
void report (const juce::String& name, double value, const juce::String& unit, double floor);

/** Prints one figure like report, with its target and whether it is met; the summary at the end
    lists it again. The target is the highest ratio to the floor allowed, or with atLeast the
    lowest. Returns true when it is met.
*/
bool reportTarget (const juce::String& name, double value, const juce::String& unit, double floor, double limit, bool atLeast = false);

/** The median, so that one run disturbed by the rest of the machine does not decide. */
double median (std::vector<double> values);

/** True when an X display is named; otherwise says that the benchmark of that name needs one. */
bool hasDisplay (const char* benchmark);

/** Benchmarks of the mapping transfer to a simulated surface; returns false when a target is missed. */
bool benchTransfer();

/** Where a transfer benchmark sends, through the MIDI service installed, and how the surface's end
    is read.
*/
struct TransferRoute
{
    /** Put before each figure's name, so that the summary tells the routes apart. */
    juce::String figurePrefix;

    /** The MIDI service the route goes through, and the surface's output port there. */
    platform::MidiService* midi = nullptr;
    juce::String portName;

    /** The latest transfer as the surface received it, with each block's arrival times; waits as
        long as the route needs for its last message. Nothing when it cannot be read.
    */
    std::function<std::optional<sim::DecodedTransfer>()> lastTransfer;

    /** How far the clock that timed the latest transfer's arrivals fell behind during it, in ms: a
        gap may look that much shorter than it was. None where that clock keeps time.
    */
    std::function<double()> clockFallMs;

    /** The highest ratio of the wall time to its floor. */
    double wallLimit = 1.10;
};

/** The mapping transfer through a route: the wall time of MappingSession::sendToDevice against the
    98 pauses slept here just before, and the smallest gap between two blocks at the surface.
    Returns false when a target is missed or a transfer did not arrive whole and as sent.
*/
bool benchTransferThrough (const TransferRoute& route);

/** The mapping transfer through the real ALSA sequencer to the surface stand-in; needs a sequencer
    (/dev/snd/seq) and the stand-in named by KELO_SURFACE_STAND_IN.
*/
bool benchRealTransfer();

/** The command line's send, the whole command in the process, against the transfer's pauses;
    returns false when the target is missed.
*/
bool benchCli();

/** Benchmark of a full-size firmware upload to the simulated loader; returns false when a target is missed. */
bool benchUpload();

/** Where an upload benchmark goes, through the route's MIDI service: the unit, which the
    upgrade-mode request sends into its loader, and what the loader kept.
*/
struct UploadRoute
{
    /** Put before each figure's name, so that the summary tells the routes apart. */
    juce::String figurePrefix;

    /** The MIDI service the route goes through; the unit's port there, and the port of its loader. */
    platform::MidiService* midi = nullptr;
    juce::String unitPort, loaderPort;

    /** How long a port may take to appear after the unit leaves or comes back. */
    int portWaitMs = 0;

    /** Forgets what the loader kept before, ahead of the next upload. */
    std::function<void()> forgetImage;

    /** What the loader received before its latest reset; waits as long as the route needs. Nothing
        when it cannot be read.
    */
    std::function<std::optional<std::vector<uint8_t>>()> loaderImage;

    /** The highest ratio of the wall time to its floor. */
    double wallLimit = 1.10;
};

/** A full-size firmware upload through a route, three times, each with an image of its own: the
    wall time of FirmwareUpload::upload against the protocol's waits. Returns false when the target
    is missed or the loader did not keep exactly the image.
*/
bool benchUploadThrough (const UploadRoute& route);

/** The full-size upload through the real ALSA sequencer to the surface stand-in's loader; needs what
    benchRealTransfer needs.
*/
bool benchRealUpload();

/** Whether a port of the name is among the service's inputs and outputs, waiting up to timeoutMs. */
bool waitForPort (platform::MidiService& midi, const juce::String& name, int timeoutMs);

/** Start-up to the first paint, and peak memory, of Kelo against a bare JUCE window; needs an X display. */
bool benchStartup();

/** Times what Kelo's start-up does that the bare window's does not: decoding the pictures and
    reading its embedded typeface; and what that typeface spares it, JUCE's reading of the system's
    fonts. Runs before anything else in the process draws text.
*/
void explainStartup();

/** Switching the control mode in a real editor, which rebinds all 85 controls; needs an X display. */
bool benchEditor();

/** A message from a simulated surface until the editor has painted its control selected; needs an X display. */
bool benchTouch();

/** Writing and reading a mapping file in a temporary folder. */
bool benchMappingFiles();

/** The monitor's path under a flood from the simulated surface: messages handled a second on the
    message thread against messages sent a second.
*/
bool benchMonitor();
