/*
 * Sends hand-made transfers through a MappingSender to simulated MIDI surfaces and compares what
 * arrives with what was handed over. A case builds its bytes with countingTransfer, sets the
 * sender's output name, sends, then reads back the last transfer of the surface it expects. The
 * simulated service counts messages per surface, so the counts taken before a send show whether
 * another surface heard it. The last test wants the send to fail with an exact message and nothing
 * received.
 */
#include "model/MappingSender.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;

namespace
{
/** Bytes that no map gives: each block counts on from the one before, through every byte value
    (the high nibble set too), starting at first.
*/
transfer::Transfer countingTransfer (int modelId, CtMode mode, int first)
{
    transfer::Transfer t { transfer::buildHeader (modelId, mode), {} };
    int next = first;

    // Counting runs on across payloads. 7 shares no factor with 256, so 256 bytes in a row take
    // every value once: from 0 they go 0, 7, 14 and on to 252, then 259 wraps to 3.
    for (auto& payload : t.payloads)
        for (auto& byte : payload)
            byte = (uint8_t) (next++ * 7);

    return t;
}

/** Two simulated surfaces, handed to the send. */
class MappingSenderTest : public testing::Test
{
protected:
    MappingSenderTest()
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = { "Vantel M", "Vantel X" };
        service = std::make_shared<sim::SimulatedMidiService> (options);
    }

    std::shared_ptr<sim::SimulatedMidiService> service;
};
} // namespace

TEST_F (MappingSenderTest, SendsTheBytesItIsGivenToTheNamedPortAloneAndClosesIt)
{
    struct Case
    {
        const char* port;
        const char* other;
        int modelId;
        CtMode mode;
        int first;
    };

    MappingSender sender;

    // One sender serves both cases, so the second also shows that a new output name replaces the
    // old. Starting at 201 makes its first byte 127 (1407 modulo 256), where the first case begins
    // with 0.
    for (const auto c : { Case { "Vantel X", "Vantel M", transfer::modelIdX, CtMode::proTools, 0 },
                          Case { "Vantel M", "Vantel X", transfer::modelIdM, CtMode::audition, 201 } })
    {
        const auto bytes = countingTransfer (c.modelId, c.mode, c.first);
        // Counts add up over the service's life: the second case finds Vantel X already at 590, so
        // only the differences can be checked.
        const int before = service->findSurface (c.port)->getNumReceived();
        const int otherBefore = service->findSurface (c.other)->getNumReceived();

        sender.setOutputDeviceName (c.port);
        const auto result = sender.send (*service, bytes);
        ASSERT_TRUE (result.wasOk()) << c.port << ": " << result.getErrorMessage();

        const auto received = service->findSurface (c.port)->lastTransfer();
        EXPECT_EQ (received.header, std::vector<uint8_t> (bytes.header.begin(), bytes.header.end())) << c.port;
        EXPECT_EQ (received.payloads, std::vector<transfer::Payload> (bytes.payloads.begin(), bytes.payloads.end())) << c.port;
        EXPECT_TRUE (received.closed) << c.port;
        EXPECT_EQ (received.strays, 0) << c.port;
        // Header, six messages for each block, closing message: with 98 blocks, 1 + 588 + 1 = 590.
        EXPECT_EQ (service->findSurface (c.port)->getNumReceived() - before, 1 + 6 * transfer::numBlocks + 1) << c.port;
        EXPECT_EQ (service->findSurface (c.other)->getNumReceived(), otherBefore) << c.port << ": the other surface hears nothing";
        EXPECT_EQ (service->getNumOpenPorts(), 0) << c.port << ": the port closes with the transfer";
    }
}

} // namespace model

namespace model
{
TEST (MappingSenderSurfaces, ReachesEachSurfaceByItsSelectorWhateverItsPortsAreCalled)
{
    sim::SimulatedMidiService::Options options;
    // Two surfaces share a name and are told apart as #1 and #2, one is listed with a number
    // before its name, and one has differently named input and output ports, split here by a bar.
    options.deviceNames = { "Vantel X", "Vantel X", "117:USB Audio Device", "Vantel M MIDI In|Vantel M MIDI Out" };
    const auto service = std::make_shared<sim::SimulatedMidiService> (options);
    const juce::StringArray surfaces { "Vantel X#1", "Vantel X#2", "USB Audio Device", "Vantel M MIDI In" };

    struct Case
    {
        const char* selector;
        const char* surface;
    };

    MappingSender sender;
    int first = 0;

    // By the input's name, the output's, and the second of two ports of one name.
    for (const auto c : { Case { "Vantel X#2", "Vantel X#2" },
                          Case { "Vantel X", "Vantel X#1" },
                          Case { "USB Audio Device", "USB Audio Device" },
                          Case { "Vantel M MIDI In", "Vantel M MIDI In" },
                          Case { "Vantel M MIDI Out", "Vantel M MIDI In" } })
    {
        juce::Array<int> before;
        for (const auto& s : surfaces)
            before.add (service->findSurface (s)->getNumReceived());

        // The start moves on by 37 for each case, so a surface reached twice, as Vantel M MIDI In
        // is by the last two, can't pass on the transfer it kept from before.
        const auto bytes = countingTransfer (transfer::modelIdM, CtMode::userDefined, first += 37);
        sender.setOutputDeviceName (c.selector);
        const auto result = sender.send (*service, bytes);
        ASSERT_TRUE (result.wasOk()) << c.selector << ": " << result.getErrorMessage();

        const auto received = service->findSurface (c.surface)->lastTransfer();
        EXPECT_EQ (received.payloads, std::vector<transfer::Payload> (bytes.payloads.begin(), bytes.payloads.end())) << c.selector;
        EXPECT_TRUE (received.closed) << c.selector;

        for (int i = 0; i < surfaces.size(); ++i)
            if (surfaces[i] != c.surface)
                EXPECT_EQ (service->findSurface (surfaces[i])->getNumReceived(), before[i]) << c.selector << ": " << surfaces[i] << " hears nothing";
    }
}

TEST (MappingSenderSurfaces, SaysWhyWhenNothingCanBeSent)
{
    struct Case
    {
        const char* devices;
        const char* fault;
        const char* selector;
        const char* error;
    };

    // A port that exists but won't open, a name in the wrong case, and a #3 where only two ports
    // share the name. The message begins with the selector exactly as it was given.
    for (const auto c : { Case { "Vantel M", "held", "Vantel M", "Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again." },
                          Case { "Vantel M", "", "vantel m", "vantel m: device does not exist" },
                          Case { "Vantel X,Vantel X", "", "Vantel X#3", "Vantel X#3: device does not exist" } })
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = juce::StringArray::fromTokens (c.devices, ",", {});
        options.fault = sim::SimulatedFault::parse (c.fault);
        const auto service = std::make_shared<sim::SimulatedMidiService> (options);

        MappingSender sender;
        sender.setOutputDeviceName (c.selector);
        const auto result = sender.send (*service, countingTransfer (transfer::modelIdM, CtMode::nuendo, 1));

        EXPECT_EQ (result.getErrorMessage(), juce::String (c.error)) << c.selector;
        // The third case has no Vantel M; findSurface then gives null, and the count is taken as
        // 0.
        EXPECT_EQ (service->findSurface ("Vantel M") != nullptr ? service->findSurface ("Vantel M")->getNumReceived() : 0, 0) << c.selector;
    }
}
} // namespace model
