/*
 * Prints or collects the MIDI messages that a surface sends, each read against a mapping session,
 * until a requested count is reached, SIGINT or SIGTERM arrives, or the input goes away. The
 * session's unit and map are settled first and a message table is built from them; the
 * connection's callback then turns each message into a line. The main loop runs the message loop
 * in short slices and looks between them at the counter that the callback raises and the flag that
 * the signal handler sets.
 */
#include "cli/Commands.h"

#include "model/ControlTexts.h"
#include "model/SurfaceConnection.h"
#include "model/SurfaceMessages.h"
#include "protocol/Products.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <ostream>

namespace cli
{
namespace
{
// The handler only sets this flag, of a type that a signal handler may write; the monitor's loop
// polls it and does the actual stopping.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop (int) { stopRequested = 1; }

/** SIGINT and SIGTERM end the monitor as a count reached does, while it runs. */
class StopSignals
{
public:
    StopSignals()
    {
        // Cleared before the handlers go in, so that a stop left from an earlier run doesn't end
        // this one and a signal arriving during the set-up isn't wiped out.
        stopRequested = 0;
        previousInt = std::signal (SIGINT, requestStop);
        previousTerm = std::signal (SIGTERM, requestStop);
    }

    ~StopSignals()
    {
        // SIG_ERR reports a failed std::signal call and is no handler to put back, so the default
        // action stands in for it.
        std::signal (SIGINT, previousInt == SIG_ERR ? SIG_DFL : previousInt);
        std::signal (SIGTERM, previousTerm == SIG_ERR ? SIG_DFL : previousTerm);
    }

private:
    void (*previousInt) (int);
    void (*previousTerm) (int);
};

// Returns 0 for no limit, which is why a typed 0 is refused.
int countFromArgument (const Arguments& args)
{
    if (! args.has ("--count"))
        return 0;

    const auto text = args.get ("--count").trim();

    // Nine digits at most keep the value within an int: 999999999 fits, while 9999999999 would
    // not. Empty text passes the digit test but reads as 0 and is refused by the last one.
    if (! text.containsOnly ("0123456789") || text.length() > 9 || text.getIntValue() < 1)
        fail (Status::usage, "--count takes a number of messages, 1 or more, not " + text.quoted() + "\n(kelo monitor --help tells how to use it)");

    return text.getIntValue();
}

juce::var lineJson (const model::surfaceMessages::MonitorLine& line)
{
    // controlId and control name the first control, as where one alone sends the message.
    juce::Array<juce::var> ids, names;

    for (const int id : line.controlIds)
    {
        ids.add (id);
        names.add (model::controlTexts::controlName (id));
    }

    return object ({ { "time", line.time },
                     { "bytes", line.bytes },
                     { "message", line.meaning },
                     { "controlId", line.controlId },
                     { "control", line.controlId > 0 ? juce::var (names.getFirst()) : juce::var() },
                     { "controlIds", ids },
                     { "controls", names } });
}
} // namespace

Outcome monitorSurface (const Context& context, const Arguments& args)
{
    if (! args.has ("--port"))
        fail (Status::usage, "kelo monitor needs --port PORT\n(kelo monitor --help tells how to use it)");

    const int count = countFromArgument (args);
    const auto surface = findSurface (context, args.get ("--port"), devices::Direction::input);
    const auto port = surface.getSelector();

    // The map the lines are read under, for the unit of the port's product: the file's, or the
    // first mode's default map, which a surface holds until it is sent another.
    model::MappingSession session (model::MappingSession::Settings::untouched);
    const auto product = surface.productId;
    // Any other product, an unknown one included, is read as the M unit.
    const bool isX = product == protocol::productIds::vantelX || product == protocol::productIds::vantelXPlus;
    session.setUnit (isX ? model::MappingSession::Unit::x : model::MappingSession::Unit::m);

    if (args.has ("--map"))
        loadMappingFile (session, args.get ("--map"));

    const model::surfaceMessages::MessageTable table (session);
    const bool showRealTime = args.has ("--realtime");

    model::SurfaceConnection connection (*context.midi);
    juce::Array<juce::var> lines;
    juce::MidiMessage previous;
    int numSeen = 0;

    connection.onMessage = [&] (const juce::MidiMessage& message, juce::Time arrival)
    {
        // One slice of the loop may deliver several messages; with a count of 3, a fourth is
        // dropped here before the loop sees that the count is reached.
        if (count > 0 && numSeen >= count)
            return;

        const auto line = model::surfaceMessages::monitorLine (message, arrival, table, previous);
        // Set after the line is made, which needs the message before, and ahead of the filter, so
        // hidden real-time messages become the previous one too. They don't count towards the
        // limit.
        previous = message;

        // As the editor's monitor: a clock or active sensing would bury what the surface says.
        if (model::surfaceMessages::isRealTime (message) && ! showRealTime)
            return;

        ++numSeen;

        if (context.json)
            lines.add (lineJson (line));
        else if (context.out != nullptr)
            *context.out << line.toText() << std::endl;
    };

    const StopSignals signals;
    connection.connect (port);

    if (connection.getState() != model::SurfaceConnection::State::listening)
        fail (Status::failed, connection.getProblem().isNotEmpty() ? connection.getProblem() : port.quoted() + ": could not open the input");

    if (! context.json)
        context.note ("listening to " + port.quoted() + (count > 0 ? " for " + juce::String (count) + " messages" : juce::String())
                      + (args.has ("--map") ? ", the controls as the " + model::catalogue::modeIdString (session.getCurrentMode()) + " map in " + args.get ("--map").quoted() + " has them" : juce::String())
                      + "; Ctrl+C ends");

    while (count == 0 || numSeen < count)
    {
        if (stopRequested != 0)
        {
            // What came before the signal is shown.
            connection.deliverWaiting();
            break;
        }

        // Each slice lasts about 20 ms, which bounds how long a signal or a lost input waits to be
        // noticed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (connection.getState() == model::SurfaceConnection::State::gone)
            fail (Status::failed, "the input " + port.quoted() + " has gone, after " + juce::String (numSeen) + (numSeen == 1 ? " message" : " messages"));
    }

    // The text is empty because its lines were written as they came; the array is filled only with
    // --json.
    return { {}, lines };
}
} // namespace cli
