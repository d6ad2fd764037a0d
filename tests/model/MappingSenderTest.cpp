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

    for (const auto c : { Case { "Vantel X", "Vantel M", transfer::modelIdX, CtMode::proTools, 0 },
                          Case { "Vantel M", "Vantel X", transfer::modelIdM, CtMode::audition, 201 } })
    {
        const auto bytes = countingTransfer (c.modelId, c.mode, c.first);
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
        EXPECT_EQ (service->findSurface (c.port)->getNumReceived() - before, 1 + 6 * transfer::numBlocks + 1) << c.port;
        EXPECT_EQ (service->findSurface (c.other)->getNumReceived(), otherBefore) << c.port << ": the other surface hears nothing";
        EXPECT_EQ (service->getNumOpenPorts(), 0) << c.port << ": the port closes with the transfer";
    }
}

} // namespace model
