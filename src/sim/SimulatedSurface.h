#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace sim
{
/** A mapping transfer as a simulated surface received it. */
struct DecodedTransfer
{
    std::vector<uint8_t> header;
    std::vector<std::array<uint8_t, 6>> payloads;

    /** When the first and the last message of each block arrived (Time::getMillisecondCounterHiRes). */
    std::vector<double> blockStartMs, blockEndMs;

    bool closed = false;

    /** Messages that fit nowhere in a transfer. */
    int strays = 0;
};

/** One simulated surface: an input and an output port of its name. */
class SimulatedSurface final
{
public:
    explicit SimulatedSurface (const juce::String& name);

    const juce::String& getName() const { return name; }

    /** A message that Kelo sent to the surface's port. */
    void receive (const juce::MidiMessage& message);

    /** The transfer that the latest header began (empty before any). */
    DecodedTransfer lastTransfer() const;
    int getNumReceived() const;

    /** The row payloads of the last transfer received complete (98 blocks and the closing
        message); empty before any.
    */
    std::vector<std::array<uint8_t, 6>> heldPayloads() const;

    /** What the surface sends when control N is touched (one message, or a HUI pair): its row
        under the map it holds, or under factoryPayloads (stream positions 1 to 98) before it has
        received one. None for a control without a row (75, 76, ids outside 1..85) or without any
        map. The row is sent whatever the unit: a Vantel X touched on a master control sends it too.
    */
    std::vector<juce::MidiMessage> messagesOfTouch (int controlId, const std::vector<std::array<uint8_t, 6>>& factoryPayloads) const;

private:
    void decode (const juce::MidiMessage& message);

    const juce::String name;
    mutable juce::CriticalSection lock;
    DecodedTransfer transfer;
    std::vector<std::array<uint8_t, 6>> held;
    int numReceived = 0;
    std::array<uint8_t, 6> pending {};
    int numPending = 0;
};

/** A message's bytes as the surfaces' logs write them: upper-case hexadecimal, separated by spaces. */
juce::String hexBytes (const juce::MidiMessage& message);

} // namespace sim
