// A Vantel unit as Linux shows one on the ALSA sequencer, played by a program: the other end of
// Kelo's real MIDI path, in a machine that has a sequencer but no surface.
//
// kelo_surface_stand_in --name "Vantel M" --log FILE [--fault FAULT] [--input FILE] [--loader]
//                       [--client NAME] [--port NAME] [--sends-on NAME] [--receives-on NAME]
//                       [--loader-port NAME] [--loader-sends-on NAME] [--loader-receives-on NAME]
//
// --name is the unit the stand-in plays; by default its client has that name and one port
// "NAME MIDI 1", as Linux's USB driver shows a unit. The other options name the client and its
// ports as another system would show them: --sends-on names the port the unit sends from (the
// computer's MIDI input), --receives-on the one it listens on (the computer's MIDI output), --port
// both; the unit has two ports when the two names differ. The --loader- options name the loader's.
//
// Each message received is logged with the kernel's stamp; FILE.arrivals has, line for line, that
// stamp and when the stand-in read the message, by the system's clock and by the queue's that
// stamps: how far the queue's clock fell behind shows there (see SequencerClient).
//
// It plays the device from the protocol as Kelo knows it: the simulated surface decodes and holds
// a mapping transfer, the simulated loader checks and answers an upgrade. What differs from the
// simulation is only the transport: real sequencer clients and ports that come and go.

#include "model/MappingSession.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"
#include "sim/SimulatedFault.h"
#include "sim/SimulatedInput.h"
#include "sim/SimulatedLoader.h"
#include "sim/SimulatedSurface.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
/** How long the unit is gone while it restarts into its loader or out of it. Kelo looks for the
    loader 1.7 seconds after its request, and for the unit again every 100 ms after the reset.
*/
constexpr int restartPauseMs = 300;

/** The largest System Exclusive message put together from pieces; more is not one of ours. */
constexpr size_t maxSysExSize = 1 << 20;

int signalPipe[2] = { -1, -1 };

extern "C" void onEndSignal (int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (signalPipe[1], &byte, 1);
}

/** The log's clock: the system's monotonic clock, which the sequencer's queues run beside. A
    queue's time starts at zero when its client is made, so each client's times are shifted by
    when its queue started: the log's times go on across a replug and compare with other programs'.
*/
int64_t monotonicNs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (int64_t) t.tv_sec * 1000000000 + t.tv_nsec;
}

/** What ends the stand-in with status 1, its reason on stderr. */
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail (const juce::String& what)
{
    throw Failure (what.toStdString());
}

/** The log: one line per message or event of the stand-in's life, each written whole at once so
    that whoever follows the file sees complete lines as they happen.
*/
class Log
{
public:
    explicit Log (const juce::File& file)
        : fd (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
        if (fd < 0)
            fail ("cannot write the log " + file.getFullPathName() + ": " + juce::String (std::strerror (errno)));
    }

    ~Log() { ::close (fd); }

    /** A time as the log writes it: seconds, with nine decimals. */
    static juce::String time (int64_t ns)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%lld.%09lld", (long long) (ns / 1000000000), (long long) (ns % 1000000000));
        return text;
    }

    void line (int64_t ns, const juce::String& text)
    {
        const auto whole = (time (ns) + " " + text).toStdString() + "\n";

        if (::write (fd, whole.data(), whole.size()) != (ssize_t) whole.size())
            fail (juce::String ("cannot write the log: ") + juce::String (std::strerror (errno)));
    }

private:
    const int fd;
};

/** One sequencer client with its port (or a port for each direction), named as the system the
    stand-in plays would name them. Everything delivered to it carries the real time of the
    client's own queue.

    The kernel stamps an event as it passes, in the sender's write, with its queue timer's time:
    the last tick plus the time since, by the system's clock. A tick that comes late makes the
    stamps step back by that lateness, a few microseconds on a machine of its own but up to
    milliseconds in an emulated one whose timer interrupts wait for the host.
*/
class SequencerClient
{
public:
    /** One port when the names are the same, else one to receive on and one to send from. */
    SequencerClient (const juce::String& clientName, const juce::String& receivingName, const juce::String& sendingName)
        : receivingPortName (receivingName)
        , sendingPortName (sendingName)
    {
        check (snd_seq_open (&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK), "cannot open the ALSA sequencer");
        check (snd_seq_set_client_name (seq, clientName.toRawUTF8()), "cannot name the client");

        // A loader's block is 530 note-ons sent at once: room for more than one in the kernel's
        // pool of the port, and in one read.
        snd_seq_set_client_pool_input (seq, 2000);
        snd_seq_set_input_buffer_size (seq, 65536);

        queue = snd_seq_alloc_named_queue (seq, clientName.toRawUTF8());
        check (queue, "cannot allocate a queue");

        // The queue's clock steps back at a timer tick that comes late (see above); the fewest
        // ticks the sequencer allows, ten a second, make the fewest such steps. Between two ticks
        // its time is the system's clock.
        snd_seq_queue_timer_t* timer = nullptr;
        snd_seq_queue_timer_alloca (&timer);
        check (snd_seq_get_queue_timer (seq, queue, timer), "cannot read the queue's timer");
        snd_seq_queue_timer_set_resolution (timer, 10);
        check (snd_seq_set_queue_timer (seq, queue, timer), "cannot set the queue's timer");

        constexpr unsigned int receives = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
        constexpr unsigned int sends = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

        if (receivingPortName == sendingPortName)
        {
            receivingPort = sendingPort = createPort (receivingPortName, receives | sends | SND_SEQ_PORT_CAP_DUPLEX);
        }
        else
        {
            receivingPort = createPort (receivingPortName, receives);
            sendingPort = createPort (sendingPortName, sends);
        }

        check (snd_seq_start_queue (seq, queue, nullptr), "cannot start the queue");
        check (snd_seq_drain_output (seq), "cannot start the queue");
        queueStartNs = monotonicNs();

        check (snd_midi_event_new (256, &decoder), "cannot make a MIDI decoder");

        // Each message whole, with its status byte even where the last one had the same.
        snd_midi_event_no_status (decoder, 1);
    }

    ~SequencerClient()
    {
        if (decoder != nullptr)
            snd_midi_event_free (decoder);

        // Closing the client takes its port and queue with it: subscribers see them go.
        snd_seq_close (seq);
    }

    /** The port the unit listens on, and the one it sends from (the same one unless named apart). */
    const juce::String& getReceivingPortName() const { return receivingPortName; }
    const juce::String& getSendingPortName() const { return sendingPortName; }

    /** The descriptors to wait on for input. */
    std::vector<pollfd> pollDescriptors() const
    {
        std::vector<pollfd> fds ((size_t) snd_seq_poll_descriptors_count (seq, POLLIN));
        snd_seq_poll_descriptors (seq, fds.data(), (unsigned int) fds.size(), POLLIN);
        return fds;
    }

    /** The queue's time, on the log's clock. */
    int64_t now() const
    {
        snd_seq_queue_status_t* status = nullptr;
        snd_seq_queue_status_alloca (&status);

        if (snd_seq_get_queue_status (seq, queue, status) < 0)
            return monotonicNs();

        const auto* t = snd_seq_queue_status_get_real_time (status);
        return queueStartNs + (int64_t) t->tv_sec * 1000000000 + t->tv_nsec;
    }

    struct Received
    {
        std::vector<uint8_t> bytes;

        /** The kernel's stamp; when the stand-in read the event, by the system's clock and by the
            queue's (the log's clock all three).
        */
        int64_t ns = 0, readNs = 0, queueNs = 0;
    };

    enum class Read
    {
        event,
        nothing,
        overrun
    };

    /** The next event's bytes and time, without waiting; an event that is no MIDI message (a
        sequencer notice) is read as nothing to log but is consumed.
    */
    Read read (Received& received)
    {
        snd_seq_event_t* event = nullptr;
        const int result = snd_seq_event_input (seq, &event);

        if (result == -ENOSPC)
            return Read::overrun;

        if (result == -EAGAIN)
            return Read::nothing;

        if (result < 0 || event == nullptr)
            fail ("cannot read from the sequencer: " + juce::String (snd_strerror (result)));

        const bool variable = snd_seq_ev_is_variable (event);
        buffer.resize (std::max<size_t> (256, variable ? (size_t) event->data.ext.len + 16 : 0));

        const long size = snd_midi_event_decode (decoder, buffer.data(), (long) buffer.size(), event);
        received.bytes.assign (buffer.begin(), buffer.begin() + std::max (0L, size));
        received.readNs = monotonicNs();
        received.queueNs = now();

        const auto& t = event->time.time;
        received.ns = (event->flags & SND_SEQ_TIME_STAMP_MASK) == SND_SEQ_TIME_STAMP_REAL
                          ? queueStartNs + (int64_t) t.tv_sec * 1000000000 + t.tv_nsec
                          : now();
        return Read::event;
    }

    /** Sends a message to the port's subscribers at once; the queue's time when it went. */
    int64_t send (const juce::MidiMessage& message)
    {
        snd_midi_event_t* encoder = nullptr;
        check (snd_midi_event_new ((size_t) std::max (256, message.getRawDataSize()), &encoder), "cannot make a MIDI encoder");

        const auto* data = message.getRawData();
        long remaining = message.getRawDataSize();
        const auto time = now();

        while (remaining > 0)
        {
            snd_seq_event_t event;
            snd_seq_ev_clear (&event);
            const long used = snd_midi_event_encode (encoder, data, remaining, &event);

            if (used <= 0)
                break;

            data += used;
            remaining -= used;

            if (event.type == SND_SEQ_EVENT_NONE)
                continue;

            snd_seq_ev_set_source (&event, (unsigned char) sendingPort);
            snd_seq_ev_set_subs (&event);
            snd_seq_ev_set_direct (&event);
            check (snd_seq_event_output_direct (seq, &event), "cannot send to the sequencer");
        }

        snd_midi_event_free (encoder);
        return time;
    }

private:
    static void check (int result, const char* what)
    {
        if (result < 0)
            fail (juce::String (what) + ": " + snd_strerror (result));
    }

    /** A port of a USB MIDI device's type: generic MIDI, which is what other systems' drivers
        offer as a MIDI port (and not as a synthesiser), stamped with the queue's real time.
    */
    int createPort (const juce::String& name, unsigned int capabilities)
    {
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca (&info);
        snd_seq_port_info_set_name (info, name.toRawUTF8());
        snd_seq_port_info_set_capability (info, capabilities);
        snd_seq_port_info_set_type (info, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT);
        snd_seq_port_info_set_midi_channels (info, 16);
        snd_seq_port_info_set_timestamping (info, 1);
        snd_seq_port_info_set_timestamp_real (info, 1);
        snd_seq_port_info_set_timestamp_queue (info, queue);
        check (snd_seq_create_port (seq, info), "cannot create the port");
        return snd_seq_port_info_get_port (info);
    }

    const juce::String receivingPortName, sendingPortName;
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* decoder = nullptr;
    int queue = -1, receivingPort = -1, sendingPort = -1;
    int64_t queueStartNs = 0;
    std::vector<unsigned char> buffer;
};

struct Options
{
    /** The unit; and the names of its client and ports, empty for those Linux gives them. */
    juce::String name, client, sendingPort, receivingPort, loaderSendingPort, loaderReceivingPort;
    juce::File log, input;
    sim::SimulatedFault fault;
    bool startsInLoader = false;
};

Options parseArguments (int argc, char* argv[])
{
    const char* usage = "usage: kelo_surface_stand_in --name NAME --log FILE [--fault FAULT] [--input FILE] [--loader]"
                        " [--client NAME] [--port NAME] [--sends-on NAME] [--receives-on NAME] [--loader-port NAME]"
                        " [--loader-sends-on NAME] [--loader-receives-on NAME]";
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        auto value = [&]
        {
            if (i + 1 >= argc)
                fail (arg + " wants a value\n" + usage);
            return juce::String::fromUTF8 (argv[++i]);
        };

        if (arg == "--name")
            options.name = value().trim();
        else if (arg == "--client")
            options.client = value();
        else if (arg == "--port")
            options.sendingPort = options.receivingPort = value();
        else if (arg == "--sends-on")
            options.sendingPort = value();
        else if (arg == "--receives-on")
            options.receivingPort = value();
        else if (arg == "--loader-port")
            options.loaderSendingPort = options.loaderReceivingPort = value();
        else if (arg == "--loader-sends-on")
            options.loaderSendingPort = value();
        else if (arg == "--loader-receives-on")
            options.loaderReceivingPort = value();
        else if (arg == "--log")
            options.log = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--input")
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--loader")
            options.startsInLoader = true;
        else if (arg == "--fault")
        {
            const auto faultText = value();
            options.fault = sim::SimulatedFault::parse (faultText);

            // Refusing to be opened is the simulated service's to play: a sequencer port cannot.
            if (options.fault.kind == sim::SimulatedFault::none || options.fault.kind == sim::SimulatedFault::busy)
                fail ("not a fault the stand-in plays: " + faultText + " (connect, erase, block:N, reset, each may end in :once; vanish:N)");
        }
        else
            fail ("unknown argument " + arg + "\n" + usage);
    }

    if (options.name.isEmpty() || options.log == juce::File())
        fail (usage);

    return options;
}

/** The unit and its loader, on the sequencer. */
class StandIn
{
public:
    explicit StandIn (const Options& optionsIn)
        : options (optionsIn)
        , productId (protocol::identifyProduct (options.name))
        , surface (options.name)
        , log (options.log)
        , arrivals (options.log.getFullPathName() + ".arrivals")
    {
        // Before any transfer the unit holds the first mode's default map, as one fresh from its
        // maker does.
        const auto factory = model::MappingSession (model::MappingSession::Settings::untouched).buildTransfer();
        factoryPayloads.assign (factory.payloads.begin(), factory.payloads.end());

        if (options.startsInLoader)
            loader = std::make_unique<sim::SimulatedLoader> (productId, options.fault);

        if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            fail ("cannot make a pipe");
    }

    ~StandIn()
    {
        follower = nullptr;
        ::close (wakePipe[0]);
        ::close (wakePipe[1]);
    }

    void run()
    {
        appear ("appeared");

        if (options.input != juce::File())
            follower = std::make_unique<sim::InputFollower> (options.input, [this] (const juce::String& line)
                                                             { takeLine (line); });

        for (;;)
        {
            std::vector<pollfd> fds { { signalPipe[0], POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

            if (client != nullptr)
                for (auto& fd : client->pollDescriptors())
                    fds.push_back (fd);

            int timeoutMs = -1;

            if (comeBackAtNs.has_value())
                timeoutMs = (int) std::max<int64_t> (0, (*comeBackAtNs - monotonicNs() + 999999) / 1000000);

            if (::poll (fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
                fail (juce::String ("cannot wait: ") + juce::String (std::strerror (errno)));

            if (fds[0].revents != 0)
                break;

            readEvents();
            handleLines();

            if (comeBackAtNs.has_value() && monotonicNs() >= *comeBackAtNs)
            {
                comeBackAtNs.reset();
                appear ("came back");
            }
        }

        // Ended by a signal: the ports go as when the cable is pulled.
        leave();
    }

private:
    juce::String clientName() const
    {
        if (options.client.isNotEmpty())
            return options.client;

        return loader != nullptr ? juce::String (protocol::loaderPortName) : options.name;
    }

    /** The name of a port: the one given for the unit or the loader, whichever runs now. */
    juce::String portName (const juce::String& unitsName, const juce::String& loadersName) const
    {
        const auto& named = loader != nullptr ? loadersName : unitsName;
        return named.isNotEmpty() ? named : clientName() + " MIDI 1";
    }

    int64_t logTime() const { return client != nullptr ? client->now() : monotonicNs(); }

    /** Opens the client, unless the cable is out or the unit is still restarting. */
    void appear (const char* what)
    {
        if (client != nullptr || unplugged || comeBackAtNs.has_value())
            return;

        client = std::make_unique<SequencerClient> (clientName(), portName (options.receivingPort, options.loaderReceivingPort), portName (options.sendingPort, options.loaderSendingPort));
        pendingSysEx.clear();
        log.line (client->now(), portsText() + " " + what);
    }

    void leave()
    {
        if (client == nullptr)
            return;

        const auto ns = client->now();
        const auto ports = portsText();
        client = nullptr;
        log.line (ns, ports + " left");
    }

    /** The client's port, or its two ports, for the log. */
    juce::String portsText() const
    {
        const auto& receiving = client->getReceivingPortName();
        const auto& sending = client->getSendingPortName();
        return receiving == sending ? receiving : receiving + " and " + sending;
    }

    /** Leaves now and comes back after the restart's pause, as whatever it now runs. */
    void restart()
    {
        leave();
        comeBackAtNs = monotonicNs() + (int64_t) restartPauseMs * 1000000;
    }

    void readEvents()
    {
        SequencerClient::Received received;

        // The client may go while its events are read (a restart, a fault): what is left goes with it.
        while (client != nullptr)
        {
            const auto read = client->read (received);

            if (read == SequencerClient::Read::nothing)
                return;

            if (read == SequencerClient::Read::overrun)
            {
                log.line (client->now(), client->getReceivingPortName() + " lost messages: the kernel's pool overflowed");
                std::fprintf (stderr, "kelo_surface_stand_in: messages lost, the sequencer's pool overflowed\n");
                continue;
            }

            if (const auto message = wholeMessage (received.bytes))
                receive (*message, received);
        }
    }

    /** A System Exclusive message may come in pieces, one event each; a real-time byte may come
        between them. Everything else is a message of its own.
    */
    std::optional<juce::MidiMessage> wholeMessage (const std::vector<uint8_t>& bytes)
    {
        if (bytes.empty())
            return std::nullopt;

        const bool continues = ! pendingSysEx.empty() && bytes[0] < 0x80;

        if (! continues && bytes[0] != 0xf0)
            return juce::MidiMessage (bytes.data(), (int) bytes.size());

        if (! continues)
            pendingSysEx.clear();

        pendingSysEx.insert (pendingSysEx.end(), bytes.begin(), bytes.end());

        if (pendingSysEx.back() != 0xf7)
        {
            if (pendingSysEx.size() > maxSysExSize)
                pendingSysEx.clear();
            return std::nullopt;
        }

        juce::MidiMessage whole (pendingSysEx.data(), (int) pendingSysEx.size());
        pendingSysEx.clear();
        return whole;
    }

    void receive (const juce::MidiMessage& message, const SequencerClient::Received& received)
    {
        const auto ns = received.ns;
        log.line (ns, client->getReceivingPortName() + " <- " + sim::hexBytes (message));
        arrivals.line (ns, Log::time (received.readNs) + " " + Log::time (received.queueNs));
        ++numReceived;

        if (loader != nullptr)
        {
            if (const auto answer = loader->receive (message))
            {
                sendNow (protocol::loader::answerMessage (*answer));

                // After its reset the loader has its image and the unit comes back.
                if (*answer == protocol::loader::Answer::resetDone)
                {
                    const auto& image = loader->getImage();
                    juce::File (options.log.getFullPathName() + ".image").replaceWithData (image.data(), image.size());
                    loader = nullptr;
                    restart();
                }
            }
        }
        else
        {
            surface.receive (message);

            if (protocol::productOfUpgradeModeMessage (message) == productId)
            {
                loader = std::make_unique<sim::SimulatedLoader> (productId, options.fault);
                restart();
            }
        }

        if (options.fault.kind == sim::SimulatedFault::vanish && numReceived == options.fault.count)
            unplug();
    }

    void sendNow (const juce::MidiMessage& message)
    {
        const auto ns = client->send (message);
        log.line (ns, client->getSendingPortName() + " -> " + sim::hexBytes (message));
    }

    void unplug()
    {
        unplugged = true;
        leave();
    }

    //==============================================================================
    // The input's lines arrive on the follower's thread and are done on this one.

    void takeLine (const juce::String& line)
    {
        {
            const std::lock_guard<std::mutex> guard (linesLock);
            lines.push_back (line);
        }

        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
    }

    void handleLines()
    {
        char drain[64];
        while (::read (wakePipe[0], drain, sizeof (drain)) > 0)
        {
        }

        for (;;)
        {
            juce::String line;

            {
                const std::lock_guard<std::mutex> guard (linesLock);

                if (lines.empty())
                    return;

                line = lines.front();
                lines.pop_front();
            }

            handleLine (line);
        }
    }

    void handleLine (const juce::String& line)
    {
        const auto read = sim::InputLine::parse (line);
        const bool speaks = client != nullptr && loader == nullptr;
        auto ignore = [&] (const juce::String& why)
        { log.line (logTime(), "input ignored: " + line.trim() + " (" + why + ")"); };

        switch (read.kind)
        {
            case sim::InputLine::nothing:
                break;

            case sim::InputLine::unreadable:
                ignore (read.why);
                break;

            case sim::InputLine::unplug:
                unplug();
                break;

            case sim::InputLine::plug:
                unplugged = false;
                appear ("came back");
                break;

            case sim::InputLine::touch:
            {
                const auto messages = surface.messagesOfTouch (read.controlId, factoryPayloads);

                if (! speaks || messages.empty())
                    ignore ("nothing sent (no such control, or the surface is not there)");
                else
                    for (auto& m : messages)
                        sendNow (m);
                break;
            }

            case sim::InputLine::message:
                if (speaks)
                    sendNow (read.midi);
                else
                    ignore ("nothing sent (the surface is not there)");
                break;
        }
    }

    const Options options;
    const int productId;
    sim::SimulatedSurface surface;
    std::vector<std::array<uint8_t, 6>> factoryPayloads;
    std::unique_ptr<sim::SimulatedLoader> loader;
    Log log;

    /** One line per message received, as in the log: the kernel's stamp, and when it was read. */
    Log arrivals;

    std::unique_ptr<SequencerClient> client;
    bool unplugged = false;
    std::optional<int64_t> comeBackAtNs;
    std::vector<uint8_t> pendingSysEx;
    int numReceived = 0;

    int wakePipe[2] = { -1, -1 };
    std::mutex linesLock;
    std::deque<juce::String> lines;

    // Last: it stops before the rest goes.
    std::unique_ptr<sim::InputFollower> follower;
};
} // namespace

int main (int argc, char* argv[])
{
    try
    {
        const auto options = parseArguments (argc, argv);

        if (::pipe2 (signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            fail ("cannot make a pipe");

        struct sigaction action
        {
        };
        action.sa_handler = onEndSignal;
        sigemptyset (&action.sa_mask);
        sigaction (SIGTERM, &action, nullptr);
        sigaction (SIGINT, &action, nullptr);

        StandIn (options).run();
        return 0;
    }
    catch (const Failure& failure)
    {
        std::fprintf (stderr, "kelo_surface_stand_in: %s\n", failure.what());
        return 1;
    }
}
