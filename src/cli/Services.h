#pragma once

#include "platform/MidiService.h"

#include <memory>

namespace sim
{
class SimulatedMidiService;
}

namespace cli
{
/** The MIDI service a run of the program uses, chosen in this one place for the editor and the
    command line alike, made once at start and handed by reference to every part that opens a
    port. It goes before JUCE does: a simulated device writes its log and its loader image when
    its service goes.
*/
class Services
{
public:
    /** Simulated surfaces when KELO_MIDI=simulated, with the options the simulation reads from
        the environment (sim::SimulatedMidiService::fromEnvironment); the system's ports through
        JUCE otherwise.
    */
    static std::unique_ptr<Services> fromEnvironment();

    /** A service of the caller's, as tests hand theirs in. */
    explicit Services (std::shared_ptr<platform::MidiService> midi);

    platform::MidiService& getMidi() const { return *midi; }

    /** The simulated surfaces, or nullptr for the system's ports or a service handed in. */
    std::shared_ptr<sim::SimulatedMidiService> getSimulated() const { return simulated; }

    /** Simulated surfaces hold the first mode's default map until they receive another, as a
        surface fresh from its maker would whatever the editor restored: touching one before any
        transfer sends what that map says.
    */
    static void giveFactoryMap (sim::SimulatedMidiService& surfaces);

private:
    Services (std::shared_ptr<platform::MidiService> midi, std::shared_ptr<sim::SimulatedMidiService> simulated);

    std::shared_ptr<platform::MidiService> midi;
    std::shared_ptr<sim::SimulatedMidiService> simulated;

    JUCE_DECLARE_NON_COPYABLE (Services)
};
} // namespace cli
