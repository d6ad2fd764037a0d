/*
 * Times a mapping transfer over a MIDI route and compares it with its pauses alone, slept on the
 * same machine. Each run measures that floor, sends the model's mapping and reads back what the
 * surface recorded; a transfer that differs from what was sent ends the benchmark. The block times
 * noted at the surface give the gaps, which are held against the transfer's block pause. The
 * second function runs all this over a simulated service.
 */
#include "Bench.h"

#include "model/MappingSession.h"
#include "model/MappingTransfer.h"
#include "sim/SimulatedMidi.h"

#include <algorithm>
#include <iostream>
#include <vector>

// Returns true only when both targets are met. A failed transfer returns before a target is
// recorded, which is how the summary tells a benchmark that could not run from one that missed.
bool benchTransferThrough (const TransferRoute& route)
{
    constexpr int runs = 11;
    const double nominal = model::transfer::numBlocks * model::transfer::blockPauseMs;

    model::MappingSession model;
    model.setOutputDeviceName (route.portName);
    // Built once as the reference that each run's received header and payloads are compared with.
    const auto sent = model.buildTransfer();

    std::vector<double> floors, totals, gaps;
    // Far above a real gap in ms, so the first gap measured replaces it.
    double smallestAllowed = 1.0e9;

    for (int run = 0; run < runs; ++run)
    {
        // The floor, measured on this machine just before each transfer, so that both meet the
        // same load: the transfer's pauses alone, slept as it sleeps them.
        const auto floorStart = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < model::transfer::numBlocks; ++i)
            juce::Thread::sleep (model::transfer::blockPauseMs);
        floors.push_back (juce::Time::getMillisecondCounterHiRes() - floorStart);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = model.sendToDevice (*route.midi);
        totals.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        // The gaps as the surface saw them: from the last message of one block to the first of the next.
        const auto received = result.wasOk() ? route.lastTransfer() : std::nullopt;

        // A figure counts only for a transfer that arrived as it was sent.
        const bool whole = received.has_value() && received->closed && received->strays == 0
                           && received->payloads.size() == (size_t) model::transfer::numBlocks
                           && received->blockStartMs.size() == received->blockEndMs.size()
                           && received->blockEndMs.size() == (size_t) model::transfer::numBlocks
                           && std::equal (sent.payloads.begin(), sent.payloads.end(), received->payloads.begin())
                           && std::equal (sent.header.begin(), sent.header.end(), received->header.begin(), received->header.end());

        // The size checks come before the payload comparison because that std::equal is given no
        // end for the received side. The headers are compared with both ends, so a different
        // length fails too.
        if (! whole)
        {
            std::cout << route.figurePrefix << "transfer failed: "
                      << (result.failed() ? result.getErrorMessage() : juce::String ("the surface did not receive it as sent")) << std::endl;
            return false;
        }

        const double fall = route.clockFallMs != nullptr ? route.clockFallMs() : 0.0;

        // Starts at 1 because a gap needs a block before it: 98 blocks give 97 gaps a run.
        for (size_t i = 1; i < received->blockStartMs.size(); ++i)
        {
            gaps.push_back (received->blockStartMs[i] - received->blockEndMs[i - 1]);
            // The fall is added per run, and only here; gaps keeps the raw figures. A gap of 2.9
            // ms with a fall of 0.2 ms counts as 3.1 ms.
            smallestAllowed = std::min (smallestAllowed, gaps.back() + fall);
        }
    }

    // What the transfer does besides its pauses: after each block it looks for the port among the
    // service's outputs, which on a real system asks the system for all its ports.
    std::vector<double> lookups;
    for (int i = 0; i < model::transfer::numBlocks; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        [[maybe_unused]] const auto names = route.midi->getOutputNames();
        lookups.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }

    const double total = median (totals), floor = median (floors);
    // There is a smallest element to read: a run that added no gaps through failure has already
    // returned.
    const double smallestGap = *std::min_element (gaps.begin(), gaps.end());

    report (route.figurePrefix + "transfer wall time against 98 x 3 ms nominal", total, "ms", nominal);
    report (route.figurePrefix + "the port's lookup after a block (median of " + juce::String (model::transfer::numBlocks) + ")", median (lookups), "ms", 0);
    report (route.figurePrefix + "gap between two blocks at the surface (median of " + juce::String (gaps.size()) + ")", median (gaps), "ms", model::transfer::blockPauseMs);
    bool ok = reportTarget (route.figurePrefix + "transfer wall time (median of " + juce::String (runs) + ") against its 98 pauses slept here",
                            total,
                            "ms",
                            floor,
                            route.wallLimit);
    if (route.clockFallMs != nullptr)
        report (route.figurePrefix + "smallest gap between two blocks by the surface's clock alone", smallestGap, "ms", model::transfer::blockPauseMs);

    // The final true turns the target round: with a 3 ms pause, 3.1 / 3 = 1.033 meets it and 2.9 /
    // 3 = 0.967 misses. The call stands left of && so that it is made even after a missed wall
    // time.
    ok = reportTarget (route.figurePrefix + "smallest gap between two blocks at the surface (" + juce::String (runs) + " transfers"
                           + (route.clockFallMs != nullptr ? ", allowing for its clock's fall)" : ")"),
                       smallestAllowed,
                       "ms",
                       model::transfer::blockPauseMs,
                       1.0,
                       true)
         && ok;
    return ok;
}

bool benchTransfer()
{
    auto service = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
    const auto surface = service->findSurface ("Vantel M");

    TransferRoute route;
    // A plain pointer: the local service keeps the object alive until the benchmark returns.
    route.midi = service.get();
    route.portName = "Vantel M";
    route.lastTransfer = [surface]
    { return std::optional<sim::DecodedTransfer> (surface->lastTransfer()); };

    return benchTransferThrough (route);
}
