/*
 * Decides which MIDI service a run uses and keeps it alive through shared pointers; with simulated
 * surfaces, a second pointer of the concrete type is kept beside the general one.
 */
#include "cli/Services.h"

#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"

namespace cli
{
std::unique_ptr<Services> Services::fromEnvironment()
{
    if (juce::SystemStats::getEnvironmentVariable ("KELO_MIDI", {}) == "simulated")
    {
        auto simulated = sim::SimulatedMidiService::fromEnvironment();
        // Both pointers share one object. The two-argument constructor is private, so make_unique
        // could not call it.
        return std::unique_ptr<Services> (new Services (simulated, simulated));
    }

    return std::make_unique<Services> (platform::createJuceMidiService());
}

Services::Services (std::shared_ptr<platform::MidiService> midiIn)
    : Services (std::move (midiIn), nullptr)
{
}

Services::Services (std::shared_ptr<platform::MidiService> midiIn, std::shared_ptr<sim::SimulatedMidiService> simulatedIn)
    : midi (std::move (midiIn))
    , simulated (std::move (simulatedIn))
{
    // getMidi dereferences this pointer without a check of its own.
    jassert (midi != nullptr);
}

void Services::giveFactoryMap (sim::SimulatedMidiService& surfaces)
{
    const auto factory = model::MappingSession (model::MappingSession::Settings::untouched).buildTransfer();
    surfaces.setFactoryPayloads ({ factory.payloads.begin(), factory.payloads.end() });
}
} // namespace cli
