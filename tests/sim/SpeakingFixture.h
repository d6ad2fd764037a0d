/*
 * Gives tests a running service and a started input on its first surface, and gathers what that
 * input hears under a lock, as messages may arrive on other threads.
 */
#pragma once

#include "TestSupport.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

/** Two simulated surfaces, an input open on the first, everything it hears as hex lines. */
class Speaking : public testing::Test
{
protected:
    Speaking()
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = { "Vantel M", "Vantel X" };
        options.logFile = temp.folder.getChildFile ("sim.log");
        service = std::make_shared<sim::SimulatedMidiService> (options);
        input = openInput();
    }

    /* Members are destroyed in reverse order, heard and lock before input, so the input is closed
       here while what its callback uses still exists. */
    ~Speaking() override { input = nullptr; }

    std::unique_ptr<platform::MidiInputPort> openInput()
    {
        auto port = service->openInput (0, [this] (const juce::MidiMessage& m)
                                        {
                                            const juce::ScopedLock sl (lock);
                                            heard.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 1).toUpperCase()); });
        if (port != nullptr)
            port->start();
        return port;
    }

    int numHeard()
    {
        const juce::ScopedLock sl (lock);
        return heard.size();
    }

    juce::StringArray takeHeard()
    {
        const juce::ScopedLock sl (lock);
        /* Copying and clearing under one lock keeps a message from slipping in between and being
           lost. */
        auto h = heard;
        heard.clear();
        return h;
    }

    testsupport::TempFolder temp;
    std::shared_ptr<sim::SimulatedMidiService> service;
    std::unique_ptr<platform::MidiInputPort> input;
    juce::CriticalSection lock;
    juce::StringArray heard;
};
