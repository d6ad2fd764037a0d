#include "sim/SimulatedLoader.h"

#include "protocol/DeviceMessages.h"
#include "protocol/Products.h"

namespace sim
{
using namespace protocol::loader;

SimulatedLoader::SimulatedLoader (int productIdIn, SimulatedFault faultIn)
    : productId (productIdIn)
    , fault (faultIn)
{
}

std::optional<Answer> SimulatedLoader::receive (const juce::MidiMessage& message)
{
    // Anything but a note-on carrying a byte in its nibbles is no part of the stream.
    const auto byte = protocol::byteOfNibbleMessage (message);

    if (! byte.has_value())
        return std::nullopt;

    pending.push_back (*byte);
    return takeFrame();
}

std::optional<Answer> SimulatedLoader::takeFrame()
{
    // Bytes that cannot begin a frame are dropped, so the loader finds the next one.
    for (;;)
    {
        const auto checked = std::min (pending.size(), framePrefix.size());

        if (std::equal (pending.begin(), pending.begin() + (long) checked, framePrefix.begin()))
            break;

        pending.erase (pending.begin());
    }

    if (pending.size() < frameSize)
        return std::nullopt;

    const auto size = pending[commandAt] == (uint8_t) Command::write ? blockSize : frameSize;

    if (pending.size() < size)
        return std::nullopt;

    const auto answer = handle (pending.data());
    pending.erase (pending.begin(), pending.begin() + (long) size);
    return answer;
}

bool SimulatedLoader::silentAt (SimulatedFault::Kind stage, int sequence)
{
    if (struck || fault.kind != stage || (stage == SimulatedFault::block && fault.count != sequence))
        return false;

    struck = fault.once;
    return true;
}

std::optional<Answer> SimulatedLoader::handle (const uint8_t* bytes)
{
    if (checksum (bytes, checksumAt) != bytes[checksumAt])
        return std::nullopt;

    const auto parameter = bytes[parameterAt];

    switch ((Command) bytes[commandAt])
    {
        case Command::connect:
            connected = true;
            return silentAt (SimulatedFault::connect) ? std::nullopt : std::optional (Answer::connected);

        case Command::erase:
            if (! connected || parameter != protocol::getEraseParameter (productId))
                return std::nullopt;

            erased = true;
            image.clear();
            blocksWritten = 0;
            return silentAt (SimulatedFault::erase) ? std::nullopt : std::optional (Answer::erased);

        case Command::write:
            if (! erased || checksum (bytes, blockSize - 1) != bytes[blockSize - 1])
                return std::nullopt;

            if (parameter != (uint8_t) blocksWritten || silentAt (SimulatedFault::block, parameter))
                return std::nullopt;

            image.insert (image.end(), bytes + frameSize, bytes + frameSize + blockPayloadSize);
            ++blocksWritten;
            return Answer::blockWritten;

        case Command::reset:
            if (! connected || silentAt (SimulatedFault::reset))
                return std::nullopt;

            return Answer::resetDone;

        default:
            return std::nullopt;
    }
}
} // namespace sim
