/*
 * Builds the messages of a firmware upgrade and reads the answers to them. buildWriteBlock starts
 * from a frame of buildFrame, adds image bytes and closes with a second checksum, while encodeByte
 * turns a single byte into a note-on. Answers go both ways through one table, which judgeAnswer
 * searches by code and answerMessage by Answer.
 */
#include "protocol/LoaderProtocol.h"

#include "protocol/DeviceMessages.h"

#include <algorithm>
#include <numeric>

namespace protocol
{
juce::MidiMessage makeUpgradeModeMessage (int productId)
{
    const auto bytes = protocol::makerMessage (productId, 0x00, 0x7f, 0x7f);
    return juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0);
}

std::optional<int> productOfUpgradeModeMessage (const juce::MidiMessage& message)
{
    const auto* d = message.getRawData();

    // Like a transfer's header, with 00 7F 7F after the id.
    if (message.getRawDataSize() != 9 || ! protocol::hasMakerPrefix (message) || d[5] != 0x00 || d[6] != 0x7f || d[7] != 0x7f || d[8] != 0xf7)
        return std::nullopt;

    return protocol::idOfMakerMessage (message);
}

namespace loader
{
namespace
{
struct AnswerCode
{
    uint8_t code;
    Answer answer;
};

constexpr AnswerCode answerCodes[] = {
    { 0x7f, Answer::connected },
    { 0x00, Answer::erased },
    { 0x01, Answer::blockWritten },
    { 0x02, Answer::resetDone },
    { 0x03, Answer::answer3 },
};
} // namespace

uint8_t checksum (const uint8_t* bytes, size_t count)
{
    return (uint8_t) std::accumulate (bytes, bytes + count, 0u);
}

Frame buildFrame (Command command, uint8_t parameter)
{
    Frame f {};
    std::copy (framePrefix.begin(), framePrefix.end(), f.begin());
    f[commandAt] = (uint8_t) command;
    f[parameterAt] = parameter;
    // The sum covers bytes 0 to 15, so the command and parameter must be in place first. For
    // connect with parameter 0 it is 955 + 127 = 1082, which leaves 0x3a.
    f[checksumAt] = checksum (f.data(), checksumAt);
    return f;
}

Block buildWriteBlock (uint8_t sequence, const uint8_t* image, size_t imageSize, size_t offset)
{
    Block b {};
    const auto frame = buildFrame (Command::write, sequence);
    std::copy (frame.begin(), frame.end(), b.begin());

    // The last block of an image runs past its end; the rest of its payload stays zero.
    if (offset < imageSize)
    {
        // The test above keeps this unsigned subtraction from wrapping. For 1000 bytes at offset
        // 512, 488 are copied and 24 stay zero.
        const auto count = std::min (blockPayloadSize, imageSize - offset);
        std::copy (image + offset, image + offset + count, b.begin() + frameSize);
    }

    // Covers the frame with its own checksum as well as the payload, 529 bytes in all.
    b[blockSize - 1] = checksum (b.data(), blockSize - 1);
    return b;
}

size_t numBlocks (size_t imageSize)
{
    // Rounds up: 512 bytes give 1 block, 513 give 2.
    return (imageSize + blockPayloadSize - 1) / blockPayloadSize;
}

juce::MidiMessage encodeByte (uint8_t byte)
{
    return protocol::nibbleMessage (byte);
}

std::optional<Answer> judgeAnswer (const juce::MidiMessage& message)
{
    // Real ports also deliver one-byte real-time messages (clock, active sensing).
    if (message.getRawDataSize() < 2)
        return std::nullopt;

    const auto second = message.getRawData()[1];

    for (auto& a : answerCodes)
        if (a.code == second)
            return a.answer;

    return std::nullopt;
}

juce::MidiMessage answerMessage (Answer answer)
{
    for (auto& a : answerCodes)
        if (a.answer == answer)
            return juce::MidiMessage (0x90, a.code, 0);

    // Reached only by an Answer that answerCodes lacks, so a new one needs its row there.
    jassertfalse;
    return {};
}
} // namespace loader
} // namespace protocol
