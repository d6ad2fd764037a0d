#pragma once

#include "platform/MidiService.h"
#include "protocol/Products.h"
#include "sim/SimulatedFault.h"
#include "sim/SimulatedSurface.h"

#include <array>
#include <atomic>
#include <vector>

namespace sim
{
class DelayedTasks;
class InputFollower;
class SimulatedLoader;

/** Simulated surfaces that stand in for real devices: for tests, benchmarks, and trying Kelo without one.

    A surface that receives the upgrade-mode request for its own product restarts into its
    firmware loader: its ports give way to the loader's, named "Orvel firmware upgrade". The loader
    answers from a thread of its own, and after its reset the surface comes back.
*/
class SimulatedMidiService final : public platform::MidiService,
                                   public std::enable_shared_from_this<SimulatedMidiService>
{
public:
    struct Options
    {
        /** Surfaces: each a name for both its ports, or "INPUT|OUTPUT" for ports named apart;
            "ID:NAME" makes it that product whatever its name says, and "loader:NAME" starts it in
            its loader. Two of one name are two surfaces.
        */
        juce::StringArray deviceNames { "Vantel M" };
        juce::File logFile;
        SimulatedFault fault;
    };

    /** The name of a loader's input and output port. */
    static constexpr const char* loaderPortName = protocol::loaderPortName;

    explicit SimulatedMidiService (const Options& options);
    ~SimulatedMidiService() override;

    /** KELO_SIM_DEVICES (comma-separated surfaces as Options::deviceNames has them; "Vantel M"
        when unset, none when empty), KELO_SIM_LOG, KELO_SIM_FAULT and KELO_SIM_INPUT (a file or
        FIFO of lines for handleInputLine). A surface written "loader:NAME" starts in its firmware
        loader, as one does after an upgrade that was cut short.
    */
    static std::shared_ptr<SimulatedMidiService> fromEnvironment();

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::vector<platform::PortInfo> getInputs() override;
    std::vector<platform::PortInfo> getOutputs() override;
    std::unique_ptr<platform::MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<platform::MidiInputPort> openInput (int index, platform::MidiInputCallback callback) override;

    /** The surface with a port of that name, present or vanished, the first of several of one
        name; "NAME#N" is the Nth of them. nullptr when there is none.
    */
    std::shared_ptr<SimulatedSurface> findSurface (const juce::String& name) const;

    /** What the latest loader received before its reset: the payloads of all its write blocks
        (empty before any reset). With a log file it also goes to the log's name plus ".image".
    */
    std::vector<uint8_t> lastLoaderImage() const;

    /** What a port was opened on: a surface, or the loader that the surface ran at the time, and
        how many times the surface had been unplugged by then (a port outlives no unplugging).
    */
    struct Target
    {
        std::shared_ptr<SimulatedSurface> surface;
        std::shared_ptr<SimulatedLoader> loader;
        int plugging = 0;
    };

    //==============================================================================
    // What the surfaces say and do, for tests and KELO_SIM_INPUT; callable from any thread.

    /** The surface sends a message: every started input port open on it hears it, on the caller's
        thread. False (nothing sent) when no surface of that name is present, or it runs its loader.
    */
    bool sendFromSurface (const juce::String& name, const juce::MidiMessage& message);

    /** The surface sends what its control sends when touched (one message, or a HUI pair), under
        the last map it received complete, or before any under its factory map (see
        setFactoryPayloads). False when nothing was sent: no such surface present, a control
        without a row (75, 76, ids outside 1..85), or no map at all. The row is sent whatever the
        unit: a surface named "Vantel X" touched on a master control sends that control's row too.
    */
    bool touch (const juce::String& name, int controlId);

    /** The row payloads (stream positions 1 to 98) of the map every surface holds before it has
        received one. The simulation cannot build maps itself: whoever creates the service gives
        them (the command line gives the default map of the first mode, nuendo); without them a
        surface touched before any transfer sends nothing.
    */
    void setFactoryPayloads (const std::vector<std::array<uint8_t, 6>>& payloads);

    /** The surface's ports leave the lists, as when its cable is pulled: ports open on it hear
        nothing more and deliver nothing more, also after it comes back. Nothing for an unknown name.
    */
    void unplug (const juce::String& name);

    /** The surface's ports are back in the lists, to be opened again; it keeps the map it held. */
    void plug (const juce::String& name);

    /** The name of the first surface given (its input's), present or not; empty when there is none. */
    juce::String firstSurfaceName() const;

    /** One line for the first surface, as KELO_SIM_INPUT gives them: hexadecimal bytes
        ("90 3C 7F", one complete message) are sent as they are; "touch N" sends what control N
        sends (see touch); "unplug" and "plug" do that. Blank lines and lines beginning with "#"
        do nothing. Any other line, and one whose action cannot be done (no surface present, a
        control that sends nothing), is ignored and written to the log; false then.
    */
    bool handleInputLine (const juce::String& line);

    /** Follows a file or FIFO (see InputFollower), each line through handleInputLine, until the
        service goes; fromEnvironment does this for KELO_SIM_INPUT.
    */
    void followInput (const juce::File& file);

    /** Called by an open output port for every message sent to it. */
    void deliver (const Target& target, const juce::MidiMessage& message);

    /** Open input ports, each with the callback that hears its device. */
    struct Listener
    {
        Target target;
        platform::MidiInputCallback callback;
        std::atomic<bool> started { false };
    };

    void addListener (std::shared_ptr<Listener> listener);
    void removeListener (const std::shared_ptr<Listener>& listener);

    /** Input and output ports opened and not yet closed; the ports count themselves in and out. */
    int getNumOpenPorts() const { return numOpenPorts; }
    void portOpened() { ++numOpenPorts; }
    void portClosed() { --numOpenPorts; }

private:
    struct Device
    {
        std::shared_ptr<SimulatedSurface> surface;
        std::shared_ptr<SimulatedLoader> loader;

        /** Its ports' names, which differ where the entry said "INPUT|OUTPUT". */
        juce::String inputName, outputName;

        /** False while unplugged or vanished. */
        bool present = true;

        /** The product it is, whatever its ports are called. */
        int productId = protocol::UnknownProductId;

        /** Messages received by the surface and by its loader, which count alike towards vanishing. */
        int numReceived = 0;

        /** How many times it was unplugged (or vanished). */
        int plugging = 0;
    };

    void log (const juce::String& portName, const char* direction, const juce::MidiMessage& message);
    void logIgnored (const juce::String& line, const juce::String& why);
    std::vector<const Device*> presentDevices() const;
    std::vector<Target> presentPorts() const;
    std::vector<platform::PortInfo> presentPortInfos (bool outputs) const;

    /** The name of the device's port as it is listed now, and as a selector of the surface
        directory writes it: "NAME#2" for the second port of one name. */
    juce::String portLabel (const Device& device, bool output) const;
    static juce::String portNameOf (const Device& device, bool output);
    Device* findDevice (const std::shared_ptr<SimulatedSurface>& surface);
    void restartIntoLoader (Device& device, int productId);
    void sendAnswer (const Target& target, const juce::MidiMessage& answer, bool isReset);
    bool isCurrent (const Device* device, const Target& target) const;
    void vanish (Device& device);
    void sendToListeners (const Target& target, const juce::MidiMessage& message);

    /** Whether a fault keeps the port from opening; called under the lock. */
    bool refusesToOpen (const Target& port, bool isInput);

    mutable juce::CriticalSection lock;
    std::vector<Device> devices;
    SimulatedFault fault;
    bool busyStruck = false;
    std::unique_ptr<juce::FileOutputStream> logStream;
    juce::File imageFile;
    std::vector<uint8_t> loaderImage;
    std::vector<std::array<uint8_t, 6>> factoryPayloads;

    std::atomic<int> numOpenPorts { 0 };

    juce::CriticalSection listenerLock;
    std::vector<std::shared_ptr<Listener>> listeners;

    // Last, so that it stops before anything its answers reach goes.
    std::unique_ptr<DelayedTasks> answerThread;
    std::unique_ptr<InputFollower> inputFollower;
};

} // namespace sim
