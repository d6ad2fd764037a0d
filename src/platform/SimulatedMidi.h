#pragma once

#include "platform/MidiService.h"

#include <array>
#include <vector>

namespace platform
{
/** What a simulated device does wrong, from KELO_SIM_FAULT. */
struct SimulatedFault
{
    enum Kind
    {
        none,
        connect,
        erase,
        block,
        reset,
        vanish
    };

    Kind kind = none;
    int count = 0;

    /** "connect", "erase", "block:N", "reset" or "vanish:N"; anything else is no fault. */
    static SimulatedFault parse (const juce::String& text);
};

/** A mapping transfer as a simulated surface received it. */
struct DecodedTransfer
{
    std::vector<uint8_t> header;
    std::vector<std::array<uint8_t, 6>> payloads;
    bool closed = false;

    /** Messages that fit nowhere in a transfer. */
    int strays = 0;
};

/** One simulated surface: an input and an output port of its name. */
class SimulatedSurface final
{
public:
    explicit SimulatedSurface (const juce::String& name);

    const juce::String& getName() const { return name; }

    /** A message that Kelo sent to the surface's port. */
    void receive (const juce::MidiMessage& message);

    /** The transfer that the latest header began (empty before any). */
    DecodedTransfer lastTransfer() const;
    int getNumReceived() const;

private:
    void decode (const juce::MidiMessage& message);

    const juce::String name;
    mutable juce::CriticalSection lock;
    DecodedTransfer transfer;
    int numReceived = 0;
    std::array<uint8_t, 6> pending {};
    int numPending = 0;
};

/** Simulated surfaces that stand in for real devices: for tests, benchmarks, and trying Kelo without one. */
class SimulatedMidiService final : public MidiService,
                                   public std::enable_shared_from_this<SimulatedMidiService>
{
public:
    struct Options
    {
        juce::StringArray deviceNames { "Vantel M" };
        juce::File logFile;
        SimulatedFault fault;
    };

    explicit SimulatedMidiService (const Options& options);

    /** KELO_SIM_DEVICES (comma-separated names, default "Vantel M"), KELO_SIM_LOG and KELO_SIM_FAULT. */
    static std::shared_ptr<SimulatedMidiService> fromEnvironment();

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, MidiInputCallback callback) override;

    /** The surface of that name, present or vanished; nullptr when there is none. */
    std::shared_ptr<SimulatedSurface> findSurface (const juce::String& name) const;

    /** Called by an open output port for every message sent to it. */
    void deliver (const std::shared_ptr<SimulatedSurface>& surface, const juce::MidiMessage& message);

private:
    void log (const juce::String& portName, const char* direction, const juce::MidiMessage& message);
    juce::StringArray presentNames() const;

    mutable juce::CriticalSection lock;
    std::vector<std::shared_ptr<SimulatedSurface>> surfaces;
    juce::StringArray vanished;
    SimulatedFault fault;
    std::unique_ptr<juce::FileOutputStream> logStream;
};

} // namespace platform
