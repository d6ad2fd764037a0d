/*
 * Checks that the monitor's work keeps up with a steady flood of messages. A second thread sends
 * them through the simulated service while the calling thread runs the message loop, in which the
 * connection's callback turns each into a line. The sender shares only its start and end times
 * with that loop, and the two rates are compared over spans that begin at the same start.
 */
#include "Bench.h"

#include "model/SurfaceConnection.h"
#include "model/SurfaceMessages.h"
#include "sim/SimulatedMidi.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <iostream>
#include <thread>

bool benchMonitor()
{
    // A flood of 10,000 messages a second for two seconds, each handled as the monitor handles
    // it: named under the map, made into its line and kept among the newest lines.
    constexpr int ratePerSecond = 10000;
    constexpr int seconds = 2;
    constexpr int total = ratePerSecond * seconds;
    constexpr int perMillisecond = ratePerSecond / 1000;
    constexpr size_t keptLines = 2000;

    auto service = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});

    const model::MappingSession session (model::MappingSession::Settings::untouched);
    const model::surfaceMessages::MessageTable table (session);
    std::deque<juce::String> lines;
    juce::MidiMessage previous;
    // The callback and the waiting loop both run on the message thread, so these counters need no
    // lock.
    int handled = 0;
    double lastHandledMs = 0;
    double busyMs = 0;

    {
        model::SurfaceConnection connection (*service);
        // Set before connect, so that no message can arrive without a handler.
        connection.onMessage = [&] (const juce::MidiMessage& message, juce::Time arrival)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            lines.push_back (model::surfaceMessages::monitorLine (message, arrival, table, previous).toText());
            previous = message;

            if (lines.size() > keptLines)
                lines.pop_front();

            // One clock reading ends both the busy time and the handled span, so trimming the old
            // lines is counted too.
            lastHandledMs = juce::Time::getMillisecondCounterHiRes();
            busyMs += lastHandledMs - start;
            ++handled;
        };

        connection.connect ("Vantel M");

        if (connection.getState() != model::SurfaceConnection::State::listening)
        {
            std::cout << "monitor: could not listen to the simulated surface" << std::endl;
            return false;
        }

        // The surface's thread sends in steps of one millisecond, keeping to its rate.
        std::atomic<double> sendStartMs { 0 }, sendEndMs { 0 };
        std::thread surface ([&]
                             {
                                 const juce::MidiMessage touches[] = { juce::MidiMessage (0x90, 0x12, 0x7f), juce::MidiMessage (0xb0, 0x12, 0x41),
                                                                       juce::MidiMessage (0xe2, 0x00, 0x40), juce::MidiMessage (0x90, 0x7f, 0x7f) };
                                 const auto start = juce::Time::getMillisecondCounterHiRes();
                                 sendStartMs = start;

                                 for (int sent = 0; sent < total;)
                                 {
                                     for (int i = 0; i < perMillisecond; ++i, ++sent)
                                         service->sendFromSurface ("Vantel M", touches[sent % 4]);

                                     // Reckoned from the start, not from the previous step, so a
                                     // late step is caught up and delays do not add up: message 10
                                     // is due after 1 ms, message 20,000 after 2,000 ms.
                                     const auto due = start + sent / (double) perMillisecond;
                                     while (juce::Time::getMillisecondCounterHiRes() < due)
                                         std::this_thread::yield();
                                 }

                                 sendEndMs = juce::Time::getMillisecondCounterHiRes(); });

        // The message thread runs its loop as the editor's does, until every message is handled
        // or dropped, or a second after the last was sent.
        while (sendEndMs == 0 || (handled + connection.getNumDropped() < total && juce::Time::getMillisecondCounterHiRes() < sendEndMs + 1000))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        // The loop above ends only once sendEndMs is set, the thread's last act, so this hardly
        // waits.
        surface.join();
        const double sentPerSecond = total / ((sendEndMs - sendStartMs) / 1000.0);
        // The span ends at the later of the two times, so the handled rate cannot exceed the sent
        // rate. With sending done at 2,000 ms and all handled by 2,010 ms, it is about 9,950 a
        // second, a ratio of 0.995 that passes; at 2,040 ms it is 0.98 and misses.
        const double handledPerSecond = handled / ((juce::jmax ((double) lastHandledMs, (double) sendEndMs) - sendStartMs) / 1000.0);

        report ("monitor, time on the message thread per message", busyMs * 1000.0 / juce::jmax (1, handled), "us", 0);
        std::cout << "monitor: " << handled << " of " << total << " handled, " << connection.getNumDropped() << " dropped" << std::endl;

        // Here the limit is the lowest ratio allowed, and dropped messages count against it
        // because they are never in handled.
        return reportTarget ("monitor under a flood of 10,000 messages a second: messages handled a second against messages sent a second",
                             handledPerSecond,
                             "messages/s",
                             sentPerSecond,
                             0.99,
                             true);
    }
}
