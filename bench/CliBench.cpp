#include "Bench.h"

#include "cli/CommandLine.h"
#include "model/MappingTransfer.h"
#include "sim/SimulatedMidi.h"

#include <iostream>
#include <sstream>
#include <vector>

bool benchCli()
{
    constexpr int runs = 11;
    std::vector<double> floors, totals;

    for (int run = 0; run < runs; ++run)
    {
        // A fresh simulated surface for each run, as each run of the program starts with its own.
        cli::Environment environment;
        auto service = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
        environment.midi = service;

        // The floor, measured just before each run as for the editor's transfer: the 98 pauses alone.
        const auto floorStart = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < model::transfer::numBlocks; ++i)
            juce::Thread::sleep (model::transfer::blockPauseMs);
        floors.push_back (juce::Time::getMillisecondCounterHiRes() - floorStart);

        // The whole command, as "kelo send --mode logic --port 'Vantel M'" runs it once the program has
        // started: arguments, port, map, transfer and the end of the run.
        std::ostringstream out, err;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const int status = cli::run ({ "send", "--mode", "logic", "--port", "Vantel M" }, out, err, environment);
        totals.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        const auto received = service->findSurface ("Vantel M")->lastTransfer();

        if (status != 0 || ! received.closed || received.payloads.size() != (size_t) model::transfer::numBlocks)
        {
            std::cout << "command line send failed: " << err.str() << std::endl;
            return false;
        }
    }

    return reportTarget ("command line send, whole command (median of " + juce::String (runs) + ") against its 98 pauses slept here",
                         median (totals),
                         "ms",
                         median (floors),
                         1.10);
}
