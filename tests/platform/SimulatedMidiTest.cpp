/*
 * Checks how fault texts are read and how a simulated MIDI service is built from environment
 * variables. The first test is a plain table; the second sends through a port of such a service
 * and reads the log file back.
 */
#include "platform/SimulatedMidi.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using platform::SimulatedFault;

TEST (SimulatedMidi, FaultsParse)
{
    struct Case
    {
        const char* text;
        SimulatedFault::Kind kind;
        int count;
    };

    // A vanish whose count is missing or not a number is no fault at all: "vanish" and "vanish:x"
    // both give none with 0, while "vanish:120" gives 120.
    for (auto c : { Case { "connect", SimulatedFault::connect, 0 }, Case { "erase", SimulatedFault::erase, 0 }, Case { "reset", SimulatedFault::reset, 0 }, Case { "block:3", SimulatedFault::block, 3 }, Case { "vanish:120", SimulatedFault::vanish, 120 }, Case { "vanish", SimulatedFault::none, 0 }, Case { "vanish:x", SimulatedFault::none, 0 }, Case { "", SimulatedFault::none, 0 }, Case { "explode", SimulatedFault::none, 0 } })
    {
        const auto f = SimulatedFault::parse (c.text);
        EXPECT_EQ (f.kind, c.kind) << c.text;
        EXPECT_EQ (f.count, c.count) << c.text;
    }
}

TEST (SimulatedMidi, DevicesComeFromTheEnvironment)
{
    const testsupport::TempFolder temp;
    const auto log = temp.folder.getChildFile ("midi.log");

    setenv ("KELO_SIM_DEVICES", "Vantel M, Vantel X,,Other", 1);
    setenv ("KELO_SIM_LOG", log.getFullPathName().toRawUTF8(), 1);
    const auto service = platform::SimulatedMidiService::fromEnvironment();
    // Cleared before the checks, so that the second fromEnvironment() at the end finds neither
    // variable and falls back to its default.
    unsetenv ("KELO_SIM_DEVICES");
    unsetenv ("KELO_SIM_LOG");

    EXPECT_EQ (service->getOutputNames(), juce::StringArray ({ "Vantel M", "Vantel X", "Other" }));
    EXPECT_EQ (service->getInputNames(), service->getOutputNames());
    // Three names make 0 to 2 the valid indexes.
    EXPECT_EQ (service->openOutput (3), nullptr);
    EXPECT_EQ (service->openOutput (-1), nullptr);

    auto port = service->openOutput (1);
    ASSERT_NE (port, nullptr);
    port->sendMessageNow (juce::MidiMessage (0x90, 0x3c, 0x7f));
    EXPECT_EQ (log.loadFileAsString(), "Vantel X <- 90 3C 7F\n");

    EXPECT_EQ (platform::SimulatedMidiService::fromEnvironment()->getOutputNames(), juce::StringArray ({ "Vantel M" })) << "the default surface";
}
