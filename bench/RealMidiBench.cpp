#include "Bench.h"

#include "model/MappingTransfer.h"
#include "platform/MidiService.h"
#include "protocol/DeviceMessages.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/** The port names the kernel's USB driver gives a unit with one port, as the stand-in does. */
const juce::String unitPort = "Vantel M MIDI 1";
const juce::String loaderPort = "Orvel firmware upgrade MIDI 1";

/** The machine these run in emulates its processor in software: a program starts and a port comes
    or goes in seconds rather than milliseconds.
*/
constexpr int portWaitMs = 60000;
constexpr int logWaitMs = 20000;

/** The surface stand-in, a program of its own on the sequencer, for the span of one benchmark. */
class StandIn final
{
public:
    /** Starts the unit of that name, logging into a file of the folder. */
    StandIn (const juce::File& program, const juce::String& name, const juce::File& folder)
        : log (folder.getNonexistentChildFile ("stand-in", ".log"))
    {
        const juce::StringArray args { program.getFullPathName(), "--name", name, "--log", log.getFullPathName() };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
    }

    ~StandIn()
    {
        if (pid <= 0)
            return;

        // It leaves the sequencer on SIGTERM; one that does not within a few seconds is killed.
        ::kill (pid, SIGTERM);
        for (int i = 0; i < 500; ++i)
        {
            if (::waitpid (pid, nullptr, WNOHANG) == pid)
                return;
            juce::Thread::sleep (10);
        }
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }

    bool started() const { return pid > 0; }
    const juce::File& getLog() const { return log; }

    /** The file into which its loader writes the image it received, at the loader's reset. */
    juce::File getImageFile() const { return juce::File (log.getFullPathName() + ".image"); }

private:
    const juce::File log;
    pid_t pid = -1;

    JUCE_DECLARE_NON_COPYABLE (StandIn)
};

struct LogSummary
{
    /** The transfers whose closing message the log holds. */
    int closings = 0;

    /** Messages received, and those stamped earlier than the message before them: the queue's
        clock went back, so a gap taken from the stamps there is shorter than it was.
    */
    int messages = 0, stampedEarlier = 0;
};

/** How far the stand-in's clock fell behind during the last transfer, in ms, from its arrivals (a
    line per message received: the kernel's stamp, then when the stand-in read it by the system's
    clock and by the queue's that stamps). The queue's clock only falls behind, at a timer tick
    that comes late; the change of its time against the system's between the reads shows by how
    much. The last 590 lines are the last transfer's.
*/
double clockFallMs (const juce::File& arrivals)
{
    juce::StringArray lines;
    lines.addLines (arrivals.loadFileAsString().trim());
    const int first = std::max (0, lines.size() - (1 + model::transfer::numBlocks * 6 + 1));
    double most = -1.0e18, least = 1.0e18;

    for (int i = first; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], " ", {});

        if (fields.size() != 3)
            continue;

        const double offset = fields[2].getDoubleValue() - fields[1].getDoubleValue();
        most = std::max (most, offset);
        least = std::min (least, offset);
    }

    return most >= least ? (most - least) * 1000.0 : 0.0;
}

/** Reads what the port received from the stand-in's log ("SECONDS.NANOSECONDS PORT <- HEX"), each
    message at its kernel timestamp, into a simulated surface, which decodes the transfers as the
    stand-in's own surface does.
*/
LogSummary readLog (const juce::File& log, const juce::String& port, sim::SimulatedSurface& surface)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    const auto marker = " " + port + " <- ";
    LogSummary summary;
    double lastMs = 0;

    for (auto& line : lines)
    {
        const int at = line.indexOf (marker);
        if (at < 0)
            continue;

        const auto stamp = line.substring (0, at);
        const double ms = (double) stamp.upToFirstOccurrenceOf (".", false, false).getLargeIntValue() * 1000.0
                          + (double) stamp.fromFirstOccurrenceOf (".", false, false).getLargeIntValue() / 1.0e6;

        std::vector<uint8_t> bytes;
        for (auto& hex : juce::StringArray::fromTokens (line.substring (at + marker.length()), " ", {}))
            bytes.push_back ((uint8_t) hex.getHexValue32());

        if (bytes.empty())
            continue;

        const juce::MidiMessage message (bytes.data(), (int) bytes.size());
        summary.closings += protocol::isTransferEndMessage (message) ? 1 : 0;
        summary.stampedEarlier += summary.messages > 0 && ms < lastMs ? 1 : 0;
        ++summary.messages;
        lastMs = ms;
        surface.receive (message, ms);
    }

    return summary;
}

/** The stand-in's program, and a folder for its logs (KELO_STAND_IN_LOGS keeps them); false, and
    why, when this machine cannot run the benchmark.
*/
bool canRun (const char* benchmark, juce::File& program)
{
    if (! juce::File ("/dev/snd/seq").exists())
    {
        std::cout << benchmark << ": no ALSA sequencer here (run it in the virtual machine: tests/real-midi/bench.sh)" << std::endl;
        return false;
    }

    program = juce::File (juce::SystemStats::getEnvironmentVariable ("KELO_SURFACE_STAND_IN", {}));
    if (! program.existsAsFile())
    {
        std::cout << benchmark << ": KELO_SURFACE_STAND_IN names no surface stand-in program" << std::endl;
        return false;
    }
    return true;
}

/** Runs a benchmark with JUCE's real MIDI service and a stand-in Vantel M whose port is ready. */
bool withStandIn (const char* benchmark, const std::function<bool (const StandIn&, platform::MidiService&)>& bench)
{
    juce::File program;
    if (! canRun (benchmark, program))
        return false;

    const auto kept = juce::SystemStats::getEnvironmentVariable ("KELO_STAND_IN_LOGS", {});
    const auto folder = kept.isNotEmpty() ? juce::File (kept) : juce::File::createTempFile ("kelo-stand-in");
    folder.createDirectory();

    const auto midi = platform::createJuceMidiService();
    bool ok = false;

    {
        const StandIn standIn (program, "Vantel M", folder);

        if (! standIn.started())
            std::cout << benchmark << ": cannot start " << program.getFullPathName() << std::endl;
        else if (! waitForPort (*midi, unitPort, portWaitMs))
            std::cout << benchmark << ": the stand-in's port " << unitPort << " did not appear" << std::endl;
        else
            ok = bench (standIn, *midi);
    }

    if (kept.isEmpty())
        folder.deleteRecursively();
    return ok;
}

bool transferToStandIn (const StandIn& standIn, platform::MidiService& midi)
{
    TransferRoute route;
    route.midi = &midi;
    route.figurePrefix = "real sequencer: ";
    route.portName = unitPort;
    route.wallLimit = 1.05;

    // Each call waits for the closing message of one more transfer than the call before.
    auto expected = std::make_shared<int> (0);
    route.lastTransfer = [&standIn, expected]() -> std::optional<sim::DecodedTransfer>
    {
        ++*expected;
        const auto end = juce::Time::getMillisecondCounterHiRes() + logWaitMs;

        do
        {
            sim::SimulatedSurface surface (unitPort);
            if (readLog (standIn.getLog(), unitPort, surface).closings >= *expected)
                return surface.lastTransfer();

            juce::Thread::sleep (20);
        } while (juce::Time::getMillisecondCounterHiRes() < end);

        return std::nullopt;
    };

    const juce::File arrivals (standIn.getLog().getFullPathName() + ".arrivals");
    route.clockFallMs = [arrivals]
    { return clockFallMs (arrivals); };

    const bool ok = benchTransferThrough (route);

    sim::SimulatedSurface surface (unitPort);
    const auto summary = readLog (standIn.getLog(), unitPort, surface);
    std::cout << route.figurePrefix << "messages stamped earlier than the one before them at the stand-in: " << summary.stampedEarlier
              << " of " << summary.messages << std::endl;
    return ok;
}

bool uploadToStandIn (const StandIn& standIn, platform::MidiService& midi)
{
    UploadRoute route;
    route.midi = &midi;
    route.figurePrefix = "real sequencer: ";
    route.unitPort = unitPort;
    route.loaderPort = loaderPort;
    route.portWaitMs = portWaitMs;
    route.forgetImage = [&standIn]
    { standIn.getImageFile().deleteFile(); };

    // The stand-in answers the reset before it writes the image.
    route.loaderImage = [&standIn]() -> std::optional<std::vector<uint8_t>>
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + logWaitMs;
        while (! standIn.getImageFile().existsAsFile())
        {
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                return std::nullopt;
            juce::Thread::sleep (20);
        }

        juce::MemoryBlock data;
        standIn.getImageFile().loadFileAsData (data);
        const auto* bytes = static_cast<const uint8_t*> (data.getData());
        return std::vector<uint8_t> (bytes, bytes + data.getSize());
    };

    return benchUploadThrough (route);
}
} // namespace

bool benchRealTransfer()
{
    return withStandIn ("real-transfer", transferToStandIn);
}

bool benchRealUpload()
{
    return withStandIn ("real-upload", uploadToStandIn);
}
