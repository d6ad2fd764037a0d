/*
 * Collects the bytes sent to the loader's port until they make up a frame or a whole write block,
 * then checks it and picks the answer. Bytes gather in one buffer, are lined up with the frame
 * prefix, and are taken off once handled, whether accepted or refused. What is accepted depends on
 * what came before: connect opens the way to erase and reset, and erase to the write blocks, which
 * must follow one another from number zero.
 */
#include "sim/SimulatedLoader.h"

#include "protocol/DeviceMessages.h"
#include "protocol/Products.h"

namespace sim
{
namespace loader = protocol::loader;

SimulatedLoader::SimulatedLoader (int productIdIn, SimulatedFault faultIn)
    : productId (productIdIn)
    , fault (faultIn)
{
}

std::optional<loader::Answer> SimulatedLoader::receive (const juce::MidiMessage& message)
{
    // Anything but a note-on carrying a byte in its nibbles is no part of the stream.
    const auto byte = protocol::byteOfNibbleMessage (message);

    if (! byte.has_value())
        return std::nullopt;

    pending.push_back (*byte);
    return takeFrame();
}

std::optional<loader::Answer> SimulatedLoader::takeFrame()
{
    // Bytes that cannot begin a frame are dropped, so the loader finds the next one.
    for (;;)
    {
        // Only as many bytes as have arrived are compared, so half a prefix is kept to wait for
        // the rest. An empty buffer compares equal, which ends the loop.
        const auto checked = std::min (pending.size(), loader::framePrefix.size());

        if (std::equal (pending.begin(), pending.begin() + (long) checked, loader::framePrefix.begin()))
            break;

        pending.erase (pending.begin());
    }

    if (pending.size() < loader::frameSize)
        return std::nullopt;

    const auto size = pending[loader::commandAt] == (uint8_t) loader::Command::write ? loader::blockSize : loader::frameSize;

    if (pending.size() < size)
        return std::nullopt;

    const auto answer = handle (pending.data());
    pending.erase (pending.begin(), pending.begin() + (long) size);
    return answer;
}

// Asking uses up a fault that strikes once, so handle asks only after a stage's other checks have
// passed.
bool SimulatedLoader::silentAt (SimulatedFault::Kind stage, int sequence)
{
    if (struck || fault.kind != stage || (stage == SimulatedFault::block && fault.count != sequence))
        return false;

    struck = fault.once;
    return true;
}

std::optional<loader::Answer> SimulatedLoader::handle (const uint8_t* bytes)
{
    if (loader::checksum (bytes, loader::checksumAt) != bytes[loader::checksumAt])
        return std::nullopt;

    const auto parameter = bytes[loader::parameterAt];

    switch ((loader::Command) bytes[loader::commandAt])
    {
        case loader::Command::connect:
            // The stage takes effect even when its answer is held back, and so does an erase. A
            // silenced block, in contrast, is neither stored nor counted.
            connected = true;
            return silentAt (SimulatedFault::connect) ? std::nullopt : std::optional (loader::Answer::connected);

        case loader::Command::erase:
            if (! connected || parameter != protocol::getEraseParameter (productId))
                return std::nullopt;

            erased = true;
            image.clear();
            blocksWritten = 0;
            return silentAt (SimulatedFault::erase) ? std::nullopt : std::optional (loader::Answer::erased);

        case loader::Command::write:
            if (! erased || loader::checksum (bytes, loader::blockSize - 1) != bytes[loader::blockSize - 1])
                return std::nullopt;

            // Only the low byte of the count travels with a block, so block 256 carries 0. With a
            // fault at block 3 that strikes once, the first block 3 goes unanswered and
            // blocksWritten stays 3, so the same block sent again is accepted.
            if (parameter != (uint8_t) blocksWritten || silentAt (SimulatedFault::block, parameter))
                return std::nullopt;

            image.insert (image.end(), bytes + loader::frameSize, bytes + loader::frameSize + loader::blockPayloadSize);
            ++blocksWritten;
            return loader::Answer::blockWritten;

        case loader::Command::reset:
            if (! connected || silentAt (SimulatedFault::reset))
                return std::nullopt;

            return loader::Answer::resetDone;

        default:
            return std::nullopt;
    }
}
} // namespace sim
