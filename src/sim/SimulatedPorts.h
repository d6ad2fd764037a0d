#pragma once

#include "sim/SimulatedMidi.h"

namespace sim
{
/** The ports that a simulated service opens: what goes out is delivered to the device (or its
    loader) that the port was opened on; what the device says reaches the input's callback.
*/
class SimulatedOutputPort final : public platform::MidiOutputPort
{
public:
    SimulatedOutputPort (std::shared_ptr<SimulatedMidiService> s, SimulatedMidiService::Target t)
        : service (std::move (s))
        , target (std::move (t))
    {
        service->portOpened();
    }

    ~SimulatedOutputPort() override { service->portClosed(); }

    void sendMessageNow (const juce::MidiMessage& message) override { service->deliver (target, message); }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            service->deliver (target, metadata.getMessage());
    }

private:
    std::shared_ptr<SimulatedMidiService> service;
    SimulatedMidiService::Target target;
};

/** Hears what its device sends once started; after it has gone, its callback is never called. */
class SimulatedInputPort final : public platform::MidiInputPort
{
public:
    SimulatedInputPort (std::shared_ptr<SimulatedMidiService> s, std::shared_ptr<SimulatedMidiService::Listener> l)
        : service (std::move (s))
        , listener (std::move (l))
    {
        service->addListener (listener);
        service->portOpened();
    }

    ~SimulatedInputPort() override
    {
        service->removeListener (listener);
        service->portClosed();
    }

    void start() override { listener->started = true; }
    void stop() override { listener->started = false; }

private:
    std::shared_ptr<SimulatedMidiService> service;
    std::shared_ptr<SimulatedMidiService::Listener> listener;
};

} // namespace sim
