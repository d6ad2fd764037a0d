#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** The bytes of a firmware upgrade, built without any port or clock.

    The running device takes one System Exclusive request that restarts it into its firmware
    loader. The loader speaks in 17-byte frames (connect, erase, write, reset) and 530-byte write
    blocks; every byte travels as a note-on on channel 16 whose note number carries the high
    nibble and whose velocity the low one. The loader answers each frame with one message.
*/
namespace protocol
{
/** The 9-byte System Exclusive request that restarts the running device into its loader. */
juce::MidiMessage makeUpgradeModeMessage (int productId);

/** The product that an upgrade-mode request names; nothing for any other message. */
std::optional<int> productOfUpgradeModeMessage (const juce::MidiMessage& message);

namespace loader
{
enum class Command : uint8_t
{
    connect = 0x7f,
    erase = 0x00,
    write = 0x01,
    reset = 0x02
};

/** What the loader's answer says, by its second byte. */
enum class Answer
{
    connected,
    erased,
    blockWritten,
    resetDone,
    answer3
};

/** How many answers there are: each Answer's value lies below it. */
constexpr size_t numAnswers = (size_t) Answer::answer3 + 1;

constexpr size_t frameSize = 17;
constexpr size_t blockPayloadSize = 512;
constexpr size_t blockSize = frameSize + blockPayloadSize + 1;

/** Images from 512 to 63487 bytes fit the loader (at most 124 blocks). */
constexpr size_t minImageSize = 512;
constexpr size_t maxImageSize = 0xf800 - 1;

/** Pauses before each message of a frame; a write block goes out without any. */
constexpr int connectPauseMs = 1;
constexpr int erasePauseMs = 1;
constexpr int resetPauseMs = 2;

/** Every frame begins so: ten bytes 55, the maker's 1D 03, then 00 49. The command, its
    parameter and the checksum of the bytes before follow.
*/
constexpr std::array<uint8_t, 14> framePrefix { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1d, 0x03, 0x00, 0x49 };
constexpr size_t commandAt = 14, parameterAt = 15, checksumAt = 16;

using Frame = std::array<uint8_t, frameSize>;
using Block = std::array<uint8_t, blockSize>;

/** The sum of the bytes, modulo 256. */
uint8_t checksum (const uint8_t* bytes, size_t count);

/** A frame of the command with its parameter byte and checksum. */
Frame buildFrame (Command command, uint8_t parameter);

/** Write block number sequence: its frame, the 512 image bytes from offset on (zeros past the
    image's end: nothing outside the image is read), and the block checksum.
*/
Block buildWriteBlock (uint8_t sequence, const uint8_t* image, size_t imageSize, size_t offset);

/** How many write blocks carry an image of that size. */
size_t numBlocks (size_t imageSize);

/** The note-on that carries one byte. */
juce::MidiMessage encodeByte (uint8_t byte);

/** The answer a message from the loader carries; nothing for a second byte the loader never
    sends, or for a message too short to have one.
*/
std::optional<Answer> judgeAnswer (const juce::MidiMessage& message);

/** The message a loader sends for an answer. */
juce::MidiMessage answerMessage (Answer answer);

} // namespace loader
} // namespace protocol
