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
        /** Surface names; "loader:NAME" starts the surface NAME in its loader. */
        juce::StringArray deviceNames { "Vantel M" };
        juce::File logFile;
        SimulatedFault fault;
    };

    /** The name of a loader's input and output port. */
    static constexpr const char* loaderPortName = orvel::loaderPortName;

    explicit SimulatedMidiService (const Options& options);
    ~SimulatedMidiService() override;

    /** KELO_SIM_DEVICES (comma-separated names; "Vantel M" when unset, none when empty), KELO_SIM_LOG
        and KELO_SIM_FAULT. A name written "loader:NAME" is a surface that starts in its firmware
        loader, as one does after an upgrade that was cut short.
    */
    static std::shared_ptr<SimulatedMidiService> fromEnvironment();

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<platform::MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<platform::MidiInputPort> openInput (int index, platform::MidiInputCallback callback) override;

    /** The surface of that name, present or vanished; nullptr when there is none. */
    std::shared_ptr<SimulatedSurface> findSurface (const juce::String& name) const;

    /** What the latest loader received before its reset: the payloads of all its write blocks
        (empty before any reset). With a log file it also goes to the log's name plus ".image".
    */
    std::vector<uint8_t> lastLoaderImage() const;

    /** What a port was opened on: a surface, or the loader that the surface ran at the time. */
    struct Target
    {
        std::shared_ptr<SimulatedSurface> surface;
        std::shared_ptr<SimulatedLoader> loader;
    };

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

        /** Messages received by the surface and by its loader, which count alike towards vanishing. */
        int numReceived = 0;
    };

    void log (const juce::String& portName, const char* direction, const juce::MidiMessage& message);
    std::vector<Target> presentPorts() const;
    juce::StringArray presentNames() const;
    Device* findDevice (const std::shared_ptr<SimulatedSurface>& surface);
    void restartIntoLoader (Device& device, int productId);
    void sendAnswer (const Target& target, const juce::MidiMessage& answer, bool isReset);

    mutable juce::CriticalSection lock;
    std::vector<Device> devices;
    juce::StringArray vanished;
    SimulatedFault fault;
    std::unique_ptr<juce::FileOutputStream> logStream;
    juce::File imageFile;
    std::vector<uint8_t> loaderImage;

    std::atomic<int> numOpenPorts { 0 };

    juce::CriticalSection listenerLock;
    std::vector<std::shared_ptr<Listener>> listeners;

    // Last, so that it stops before anything its answers reach goes.
    std::unique_ptr<DelayedTasks> answerThread;
};

} // namespace sim
