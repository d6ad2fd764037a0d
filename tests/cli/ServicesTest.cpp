/*
 * Checks which MIDI service cli::Services ends up with: one picked from KELO_MIDI, or one handed
 * to its constructor. Tests that go through the environment set it by scoped objects before
 * building the service. The last test leaves the environment alone, gives a simulated service the
 * factory map and listens to what a touch then sends.
 */
#include "cli/Services.h"
#include "TestSupport.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <mutex>

// The program and the command line both run on the service chosen here.
TEST (Services, OnlyKeloMidiSimulatedChoosesSimulatedSurfacesWithTheirOptions)
{
    const testsupport::ScopedEnvironment devices ("KELO_SIM_DEVICES", "Vantel X,Synth");
    // Not const, unlike the devices above, because the loop below sets it again for each value.
    testsupport::ScopedEnvironment midi ("KELO_MIDI", "simulated");

    const auto simulated = cli::Services::fromEnvironment();
    ASSERT_NE (simulated->getSimulated(), nullptr);
    EXPECT_EQ (&simulated->getMidi(), simulated->getSimulated().get());
    EXPECT_EQ (simulated->getMidi().getOutputNames(), juce::StringArray ({ "Vantel X", "Synth" }));

    // The capital S shows that case counts, and the null pointer stands for a variable that is not
    // set. Its cast is needed: a bare nullptr has a type of its own, and the list's element type
    // could not be deduced.
    for (const char* other : { "Simulated", "", "alsa", static_cast<const char*> (nullptr) })
    {
        midi.set (other);
        const auto system = cli::Services::fromEnvironment();
        EXPECT_EQ (system->getSimulated(), nullptr) << (other != nullptr ? other : "unset");
        EXPECT_EQ (dynamic_cast<sim::SimulatedMidiService*> (&system->getMidi()), nullptr) << (other != nullptr ? other : "unset");
    }
}

TEST (Services, ServiceHandedInIsTheOneUsedAndIsNoSimulationToSetUp)
{
    const testsupport::ScopedEnvironment midi ("KELO_MIDI", "simulated");
    const auto own = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});

    const cli::Services services (own);
    EXPECT_EQ (&services.getMidi(), own.get());
    EXPECT_EQ (services.getSimulated(), nullptr) << "a test's service keeps the map it was given";
}

TEST (Services, SimulatedSurfacesGivenTheFactoryMapSendWhatItsFirstModeSays)
{
    const auto surfaces = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
    // Shared by the callback and the final check, so heard is not read while a message is being
    // added.
    std::mutex lock;
    juce::StringArray heard;
    auto input = surfaces->openInput (0, [&] (const juce::MidiMessage& m)
                                      {
                                          const std::lock_guard<std::mutex> hold (lock);
                                          heard.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 1).toUpperCase()); });
    ASSERT_NE (input, nullptr);
    input->start();

    EXPECT_FALSE (surfaces->touch ("Vantel M", 19)) << "no map yet";
    cli::Services::giveFactoryMap (*surfaces);
    EXPECT_TRUE (surfaces->touch ("Vantel M", 19)); // strip 3 mute

    // Taken only after the touches: held across them, a callback run from within touch would wait
    // for it forever.
    const std::lock_guard<std::mutex> hold (lock);
    // 90 is a note on for channel 1, 12 is note 18 and 7F is velocity 127. The single entry also
    // shows that the touch made before the map arrived sent nothing.
    EXPECT_EQ (heard, juce::StringArray ({ "90 12 7F" }));
}
