#include "model/SurfaceConnection.h"
#include "TestSupport.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace model
{

using testsupport::runUntil;
using State = SurfaceConnection::State;

namespace
{
/** Waits long enough for several of the connection's port checks. */
constexpr int fewTicksMs = 6 * SurfaceConnection::pollIntervalMs;

/** A simulated "Vantel M" and a connection to it that records what reaches the message thread. */
class Listening : public testing::Test
{
protected:
    Listening()
    {
        connection.onStateChange = [this] (State s)
        { states.push_back (s); };

        connection.onMessage = [this] (const juce::MidiMessage& m, juce::Time)
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            const auto* d = m.getRawData();
            received.push_back (m.getRawDataSize() == 5 ? (d[1] << 14) + (d[2] << 7) + d[3] : -1);
        };
    }

    /** Message n of a numbered run: three data bytes of a System Exclusive message spell n. */
    static juce::MidiMessage numbered (int n)
    {
        const uint8_t bytes[] = { 0xf0, (uint8_t) ((n >> 14) & 0x7f), (uint8_t) ((n >> 7) & 0x7f), (uint8_t) (n & 0x7f), 0xf7 };
        return juce::MidiMessage (bytes, 5);
    }

    /** The surface sends count numbered messages from a thread of its own, as a device does. */
    void sendFromThread (int first, int count)
    {
        std::thread sender ([this, first, count]
                            {
                                for (int n = first; n < first + count; ++n)
                                    service->sendFromSurface ("Vantel M", numbered (n)); });
        sender.join();
    }

    std::shared_ptr<sim::SimulatedMidiService> service = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
    SurfaceConnection connection { *service };
    std::vector<State> states;
    std::vector<int> received;
    bool onMessageThread = true;
};
} // namespace

TEST_F (Listening, MessagesArriveInOrderOnTheMessageThread)
{
    connection.connect ("Vantel M");
    ASSERT_EQ (connection.getState(), State::listening);

    sendFromThread (0, 3000);
    ASSERT_TRUE (runUntil ([&]
                           { return received.size() == 3000; }));

    std::vector<int> expected (3000);
    std::iota (expected.begin(), expected.end(), 0);
    EXPECT_EQ (received, expected);
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (connection.getNumDropped(), 0);
}

TEST_F (Listening, UnpluggedTheSurfaceIsGoneAndPluggedBackItIsHeardAgain)
{
    connection.connect ("Vantel M");
    service->unplug ("Vantel M");
    ASSERT_TRUE (runUntil ([&]
                           { return connection.getState() == State::gone; },
                           fewTicksMs));

    // What the vanished port would say reaches nobody.
    EXPECT_FALSE (service->sendFromSurface ("Vantel M", numbered (1)));

    service->plug ("Vantel M");
    ASSERT_TRUE (runUntil ([&]
                           { return connection.getState() == State::listening; },
                           fewTicksMs));

    sendFromThread (7, 2);
    ASSERT_TRUE (runUntil ([&]
                           { return received.size() == 2; }));
    EXPECT_EQ (received, (std::vector<int> { 7, 8 }));
    EXPECT_EQ (states, (std::vector<State> { State::listening, State::gone, State::listening }));
    EXPECT_EQ (service->getNumOpenPorts(), 1); // the old input was closed, one new one is open

    connection.disconnect();
    EXPECT_EQ (connection.getState(), State::none);
    EXPECT_EQ (service->getNumOpenPorts(), 0);
}

TEST_F (Listening, WhatTheSurfaceSaidBeforeItWentArrivesBeforeTheStateSaysGone)
{
    connection.connect ("Vantel M");
    std::vector<int> receivedWhenGone;
    connection.onStateChange = [&] (State s)
    {
        if (s == State::gone)
            receivedWhenGone = received;
    };

    // Its last words still wait for the message thread when the port goes: a monitor that ends
    // at the state gone would never show them.
    sendFromThread (0, 3);
    ASSERT_EQ (connection.getNumWaiting(), 3);
    service->unplug ("Vantel M");
    connection.checkPorts();

    EXPECT_EQ (connection.getState(), State::gone);
    EXPECT_EQ (receivedWhenGone, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (received, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (connection.getNumWaiting(), 0);
}

TEST_F (Listening, ASurfaceNotThereWhenChosenIsHeardOnceItComes)
{
    service->unplug ("Vantel M");
    connection.connect ("Vantel M");
    EXPECT_EQ (connection.getState(), State::gone);

    service->plug ("Vantel M");
    ASSERT_TRUE (runUntil ([&]
                           { return connection.getState() == State::listening; },
                           fewTicksMs));
    EXPECT_EQ (connection.getPortName(), "Vantel M");
}

TEST_F (Listening, AFloodKeepsTheNewestInABoundedQueueAndIsDrainedInBatches)
{
    connection.connect ("Vantel M");
    constexpr int capacity = SurfaceConnection::queueCapacity;
    constexpr int sent = capacity * 6;

    // The message thread is busy elsewhere while the flood comes.
    sendFromThread (0, sent);
    EXPECT_EQ (connection.getNumWaiting(), capacity);
    EXPECT_EQ (connection.getNumDropped(), sent - capacity);

    // Work posted now runs after the first batch, before the rest.
    size_t deliveredBeforeOtherWork = 0;
    bool otherWorkDone = false;
    juce::MessageManager::callAsync ([&]
                                     {
                                         deliveredBeforeOtherWork = received.size();
                                         otherWorkDone = true; });

    ASSERT_TRUE (runUntil ([&]
                           { return received.size() == (size_t) capacity; }));
    EXPECT_TRUE (otherWorkDone);
    EXPECT_EQ (deliveredBeforeOtherWork, (size_t) SurfaceConnection::batchSize);

    // The newest survived, in order.
    EXPECT_EQ (received.front(), sent - capacity);
    EXPECT_EQ (received.back(), sent - 1);
    EXPECT_TRUE (std::is_sorted (received.begin(), received.end()));
}

} // namespace model
