/*
 * Plays the receiving end of a mapping transfer: a header resets the state, nibble messages fill
 * blocks of six bytes, and an end message closes the transfer. A complete transfer becomes the
 * held map, from which touches are answered until another complete one replaces it. One lock
 * guards all of this state, so the queries return copies.
 */
#include "sim/SimulatedSurface.h"

#include "protocol/DeviceMessages.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/SurfaceRows.h"

namespace sim
{
SimulatedSurface::SimulatedSurface (const juce::String& nameIn)
    : name (nameIn)
{
}

void SimulatedSurface::receive (const juce::MidiMessage& message)
{
    receive (message, juce::Time::getMillisecondCounterHiRes());
}

void SimulatedSurface::receive (const juce::MidiMessage& message, double arrivalMs)
{
    const juce::ScopedLock sl (lock);
    ++numReceived;
    decode (message, arrivalMs);
}

void SimulatedSurface::decode (const juce::MidiMessage& message, double arrivalMs)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (protocol::productOfUpgradeModeMessage (message).has_value())
        return;

    if (protocol::hasMakerPrefix (message))
    {
        // A header in mid-transfer drops the blocks so far and any half-filled one; the held map
        // stays.
        transfer = {};
        transfer.header.assign (data, data + size);
        numPending = 0;
        return;
    }

    if (const auto byte = protocol::byteOfNibbleMessage (message))
    {
        // The first of a block's six bytes marks its start time, the sixth its end.
        if (numPending == 0)
            transfer.blockStartMs.push_back (arrivalMs);

        pending[(size_t) numPending++] = *byte;

        if (numPending == 6)
        {
            transfer.payloads.push_back (pending);
            transfer.blockEndMs.push_back (arrivalMs);
            numPending = 0;
        }
        return;
    }

    // An end message inside an unfinished block counts as a stray and leaves the transfer open.
    if (protocol::isTransferEndMessage (message) && numPending == 0)
    {
        transfer.closed = true;

        // With any other number of blocks the transfer still closes, but the earlier map is kept.
        if (transfer.payloads.size() == (size_t) protocol::numRowBlocks)
            held = transfer.payloads;
        return;
    }

    ++transfer.strays;
}

DecodedTransfer SimulatedSurface::lastTransfer() const
{
    const juce::ScopedLock sl (lock);
    return transfer;
}

std::vector<std::array<uint8_t, 6>> SimulatedSurface::heldPayloads() const
{
    const juce::ScopedLock sl (lock);
    return held;
}

std::vector<juce::MidiMessage> SimulatedSurface::messagesOfTouch (int controlId, const std::vector<std::array<uint8_t, 6>>& factoryPayloads) const
{
    const int position = protocol::streamPositionOf (controlId);
    const juce::ScopedLock sl (lock);
    const auto& payloads = held.empty() ? factoryPayloads : held;

    // Positions count from 1, and 0 means no row: position 98 needs 98 payloads and reads index
    // 97.
    if (position == 0 || (int) payloads.size() < position)
        return {};

    return protocol::messagesOfPayload (payloads[(size_t) position - 1]);
}

int SimulatedSurface::getNumReceived() const
{
    const juce::ScopedLock sl (lock);
    return numReceived;
}

// Grouping by 1 puts a space after each byte: 0x90 0x3c 0x7f gives "90 3C 7F".
juce::String hexBytes (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
}
} // namespace sim
