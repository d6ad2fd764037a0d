/*
 * Pins the loader protocol to exact bytes, from the request that starts an upgrade to the answers
 * that come back. A 17-byte frame carries a command and its parameter; a write block is such a
 * frame followed by 512 image bytes and a checksum, 530 bytes in all. Each byte then travels as a
 * MIDI message of its own. The expected bytes are written out or summed here, so a change in the
 * layout shows up as a failure.
 */
#include "protocol/LoaderProtocol.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace protocol
{

using namespace protocol::loader;
using testsupport::hexBytes;

namespace
{
template <typename Container>
std::vector<uint8_t> asVector (const Container& c)
{
    return { c.begin(), c.end() };
}

std::vector<uint8_t> rawBytes (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}
} // namespace

TEST (LoaderProtocol, UpgradeModeRequest)
{
    // The product id is split into two 7-bit halves, high one first, because SysEx data bytes must
    // stay below 0x80: 156 is 1 x 128 + 28, hence 01 1C, while 117 fits in the low half as 00 75.
    EXPECT_EQ (rawBytes (makeUpgradeModeMessage (117)), hexBytes ("F0 1D 03 00 75 00 7F 7F F7"));
    EXPECT_EQ (rawBytes (makeUpgradeModeMessage (156)), hexBytes ("F0 1D 03 01 1C 00 7F 7F F7"));
    EXPECT_EQ (rawBytes (makeUpgradeModeMessage (94)), hexBytes ("F0 1D 03 00 5E 00 7F 7F F7"));
    EXPECT_TRUE (makeUpgradeModeMessage (117).isSysEx());
    EXPECT_EQ (makeUpgradeModeMessage (117).getTimeStamp(), 0.0);
}

TEST (LoaderProtocol, FramesByteForByte)
{
    struct Case
    {
        Command command;
        uint8_t parameter;
        const char* frame;
    };

    // The checksum is the sum of the sixteen bytes before it: 10 x 0x55 + 0x1D + 0x03 + 0x49 = 0x3BB.
    const Case cases[] = {
        { Command::connect, 0x00, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 7F 00 3A" },
        { Command::erase, 0x70, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 00 70 2B" },
        { Command::erase, 0x71, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 00 71 2C" },
        { Command::write, 0x00, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 01 00 BC" },
        { Command::write, 0x7B, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 01 7B 37" },
        { Command::reset, 0x00, "55 55 55 55 55 55 55 55 55 55 1D 03 00 49 02 00 BD" },
    };

    for (auto& c : cases)
        EXPECT_EQ (asVector (buildFrame (c.command, c.parameter)), hexBytes (c.frame)) << c.frame;
}

TEST (LoaderProtocol, WriteBlocksCarryTheImageInOrder)
{
    // An image of 63487 bytes, each different from its neighbours, followed in memory by bytes
    // that must never reach a block.
    std::vector<uint8_t> memory (maxImageSize + 1000, 0xee);
    // The i / 256 term keeps the blocks apart. With i * 7 alone, the bytes would repeat every 256
    // and all full blocks would be alike; with it, each block's bytes are 2 higher than the block
    // before, so a wrong offset is noticed.
    for (size_t i = 0; i < maxImageSize; ++i)
        memory[i] = (uint8_t) (i * 7 + i / 256);

    const auto* image = memory.data();
    // 63487 is 123 x 512 + 511, so the last block is one byte short of full.
    ASSERT_EQ (numBlocks (maxImageSize), 124u);
    std::vector<uint8_t> carried;

    for (size_t n = 0; n < numBlocks (maxImageSize); ++n)
    {
        const auto block = buildWriteBlock ((uint8_t) n, image, maxImageSize, n * blockPayloadSize);

        const auto frame = buildFrame (Command::write, (uint8_t) n);
        ASSERT_TRUE (std::equal (frame.begin(), frame.end(), block.begin())) << "block " << n;
        ASSERT_EQ (block[15], n);
        // The block's checksum is the low byte of the sum of everything before it, the frame's own
        // checksum at index 16 included.
        ASSERT_EQ (block[529], (uint8_t) std::accumulate (block.begin(), block.begin() + 529, 0u)) << "block " << n;

        carried.insert (carried.end(), block.begin() + 17, block.begin() + 529);
    }

    // The last block holds the image's last 511 bytes and one zero; nothing past the image.
    ASSERT_EQ (carried.size(), 124u * 512);
    EXPECT_TRUE (std::equal (image, image + maxImageSize, carried.begin()));
    EXPECT_EQ (carried.back(), 0);

    // Offset 512 of a 513-byte image leaves one byte to carry. The memory behind it is mostly not
    // zero, so 511 zeros show that the padding starts at the size passed in.
    const auto single = buildWriteBlock (0, image, 513, 512);
    EXPECT_EQ (single[17], image[512]);
    EXPECT_EQ (std::count (single.begin() + 18, single.begin() + 529, 0), 511);

    EXPECT_EQ (numBlocks (511), 1u);
    EXPECT_EQ (numBlocks (512), 1u);
    EXPECT_EQ (numBlocks (513), 2u);
}

TEST (LoaderProtocol, OneBlockByteForByte)
{
    std::vector<uint8_t> image (512);
    std::iota (image.begin(), image.end(), 0);

    const auto block = buildWriteBlock (3, image.data(), image.size(), 0);

    // The frame sums to 0x3BF (checksum BF); the block adds BF and 0..255 twice.
    EXPECT_EQ (block[16], 0xbf);
    // 0 to 255 twice sums to 0xFF00, whose low byte is zero, so only the frame counts: 0x3BF +
    // 0xBF = 0x47E, kept as 7E.
    EXPECT_EQ (block[529], 0x7e);
    EXPECT_TRUE (std::equal (image.begin(), image.end(), block.begin() + 17));
}

TEST (LoaderProtocol, BytesTravelAsNibblesOnChannel16)
{
    // The high nibble becomes the note and the low one the velocity, so both stay below 0x80: 0xB2
    // gives 0B 02.
    EXPECT_EQ (rawBytes (encodeByte (0x55)), hexBytes ("9F 05 05"));
    EXPECT_EQ (rawBytes (encodeByte (0xb2)), hexBytes ("9F 0B 02"));
    EXPECT_EQ (rawBytes (encodeByte (0x00)), hexBytes ("9F 00 00"));
    EXPECT_EQ (rawBytes (encodeByte (0xff)), hexBytes ("9F 0F 0F"));
}

TEST (LoaderProtocol, AnswersAreJudgedByTheirSecondByteAlone)
{
    struct Case
    {
        const char* message;
        std::optional<Answer> answer;
    };

    const Case cases[] = {
        { "90 7F 00", Answer::connected },
        { "9F 7F 00", Answer::connected },
        { "B3 7F 12", Answer::connected },
        { "F0 7F 01 02 F7", Answer::connected },
        { "80 00 40", Answer::erased },
        { "90 01 00", Answer::blockWritten },
        { "C0 01", Answer::blockWritten },
        { "90 02 00", Answer::resetDone },
        { "90 03 00", Answer::answer3 },
        { "90 04 00", std::nullopt },
        { "90 7E 00", std::nullopt },
        { "F8", std::nullopt },
        { "FE", std::nullopt },
    };

    for (auto& c : cases)
    {
        const auto b = hexBytes (c.message);
        const juce::MidiMessage m (b.data(), (int) b.size());
        EXPECT_EQ (judgeAnswer (m), c.answer) << c.message;
    }

    for (auto a : { Answer::connected, Answer::erased, Answer::blockWritten, Answer::resetDone, Answer::answer3 })
        EXPECT_EQ (judgeAnswer (answerMessage (a)), a);

    // A one-byte message keeps stale bytes behind its first; whatever they hold, they are no answer.
    for (uint8_t stale : { 0x00, 0x01, 0x7f })
    {
        // Filling the storage first and building the message in it gives the bytes the constructor
        // leaves alone a known value. Each of the three values would be an answer if read as a
        // second byte, so judgeAnswer has to heed the message's length.
        alignas (juce::MidiMessage) unsigned char storage[sizeof (juce::MidiMessage)];
        std::memset (storage, stale, sizeof (storage));
        auto* clock = new (storage) juce::MidiMessage (0xf8);
        EXPECT_EQ (judgeAnswer (*clock), std::nullopt) << (int) stale;
        // The message was built in a plain array, so nothing else calls its destructor.
        clock->~MidiMessage();
    }
}

} // namespace protocol
