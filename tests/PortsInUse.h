#pragma once

#include "platform/MidiService.h"

#include <memory>
#include <mutex>

/** The MIDI service a test hands to what it builds, standing for whichever service the test uses at
    the moment: a test that replaces its simulated devices midway (one unplugged and others plugged
    in, a service that fails) keeps the session, the editor or the upload it built. With none in use
    it lists no ports and opens none.
*/
class PortsInUse final : public platform::MidiService
{
public:
    void use (std::shared_ptr<platform::MidiService> service)
    {
        const std::lock_guard<std::mutex> hold (lock);
        current = std::move (service);
    }

    juce::StringArray getInputNames() override
    {
        const auto service = inUse();
        return service != nullptr ? service->getInputNames() : juce::StringArray();
    }

    juce::StringArray getOutputNames() override
    {
        const auto service = inUse();
        return service != nullptr ? service->getOutputNames() : juce::StringArray();
    }

    std::vector<platform::PortInfo> getInputs() override
    {
        const auto service = inUse();
        return service != nullptr ? service->getInputs() : std::vector<platform::PortInfo>();
    }

    std::vector<platform::PortInfo> getOutputs() override
    {
        const auto service = inUse();
        return service != nullptr ? service->getOutputs() : std::vector<platform::PortInfo>();
    }

    std::unique_ptr<platform::MidiOutputPort> openOutput (int index) override
    {
        const auto service = inUse();
        return service != nullptr ? service->openOutput (index) : nullptr;
    }

    std::unique_ptr<platform::MidiInputPort> openInput (int index, platform::MidiInputCallback callback) override
    {
        const auto service = inUse();
        return service != nullptr ? service->openInput (index, std::move (callback)) : nullptr;
    }

private:
    std::shared_ptr<platform::MidiService> inUse()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return current;
    }

    std::mutex lock;
    std::shared_ptr<platform::MidiService> current;
};
