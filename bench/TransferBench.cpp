#include "Bench.h"

#include "model/MappingTransfer.h"
#include "model/VtlPlus.h"
#include "platform/SimulatedMidi.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
/** Passes everything to a simulated surface and notes when each block left. */
class TimedService final : public platform::MidiService
{
public:
    TimedService()
        : inner (std::make_shared<platform::SimulatedMidiService> (platform::SimulatedMidiService::Options {}))
    {
    }

    juce::StringArray getInputNames() override { return inner->getInputNames(); }
    juce::StringArray getOutputNames() override { return inner->getOutputNames(); }
    std::unique_ptr<platform::MidiInputPort> openInput (int i, platform::MidiInputCallback cb) override { return inner->openInput (i, std::move (cb)); }

    std::unique_ptr<platform::MidiOutputPort> openOutput (int index) override
    {
        struct Port final : platform::MidiOutputPort
        {
            Port (std::unique_ptr<platform::MidiOutputPort> p, std::vector<double>& t)
                : port (std::move (p))
                , times (t)
            {
            }
            void sendMessageNow (const juce::MidiMessage& m) override { port->sendMessageNow (m); }
            void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override
            {
                times.push_back (juce::Time::getMillisecondCounterHiRes());
                port->sendBlockOfMessagesNow (b);
            }
            std::unique_ptr<platform::MidiOutputPort> port;
            std::vector<double>& times;
        };

        return std::make_unique<Port> (inner->openOutput (index), blockTimes);
    }

    std::shared_ptr<platform::SimulatedMidiService> inner;
    std::vector<double> blockTimes;
};
} // namespace

bool benchTransfer()
{
    constexpr int runs = 10;
    const double nominal = transfer::numBlocks * transfer::blockPauseMs;

    // Medians, so that one run disturbed by the rest of the machine does not decide.
    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    };

    // The floor measured on this machine: the transfer's pauses alone.
    std::vector<double> floors;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < transfer::numBlocks; ++i)
            juce::Thread::sleep (transfer::blockPauseMs);
        floors.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }
    const double floor = median (floors);

    auto service = std::make_shared<TimedService>();
    platform::MidiService::install (service);

    VtlPlus model;
    model.setOutputDeviceName ("Vantel M");

    std::vector<double> totals;
    double smallestGap = 1.0e9;
    for (int run = 0; run < runs; ++run)
    {
        service->blockTimes.clear();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = model.sendToDevice();
        totals.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        if (result.failed() || service->blockTimes.size() != (size_t) transfer::numBlocks)
        {
            std::cout << "transfer failed: " << result.getErrorMessage() << std::endl;
            return false;
        }

        for (size_t i = 1; i < service->blockTimes.size(); ++i)
            smallestGap = std::min (smallestGap, service->blockTimes[i] - service->blockTimes[i - 1]);
    }

    platform::MidiService::install (nullptr);
    const double total = median (totals);

    report ("transfer wall time (median of 10)", total, "ms", nominal);
    report ("transfer wall time against measured pauses", total, "ms", floor);
    report ("smallest gap between two blocks", smallestGap, "ms", transfer::blockPauseMs);

    const bool ok = total / nominal <= 1.10 && smallestGap >= transfer::blockPauseMs;
    std::cout << (ok ? "targets met" : "TARGET MISSED") << ": ratio <= 1.10 against 98 x 3 ms, no gap under 3 ms" << std::endl;
    return ok;
}
