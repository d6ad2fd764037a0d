#pragma once

#include "protocol/LoaderProtocol.h"
#include "sim/SimulatedMidi.h"

#include <optional>
#include <vector>

namespace sim
{
/** The firmware loader that a simulated surface restarts into.

    It decodes the nibble stream, checks every frame and block as a careful loader would (the
    checksums, the erase parameter of its product, the order of the stages and of the blocks) and
    says what it answers. A frame it refuses gets no answer, and neither does the stage that the
    fault names (the first time only, for a fault that strikes once). It knows nothing of ports or threads: the service sends its answers.
*/
class SimulatedLoader final
{
public:
    SimulatedLoader (int productId, SimulatedFault fault);

    /** A message sent to the loader's port; the answer to it, once a frame or block is complete. */
    std::optional<protocol::loader::Answer> receive (const juce::MidiMessage& message);

    /** The payloads of all blocks written since the erase, in order. */
    const std::vector<uint8_t>& getImage() const { return image; }

private:
    std::optional<protocol::loader::Answer> takeFrame();
    std::optional<protocol::loader::Answer> handle (const uint8_t* bytes);
    bool silentAt (SimulatedFault::Kind stage, int sequence = 0);

    const int productId;
    const SimulatedFault fault;
    std::vector<uint8_t> pending;
    std::vector<uint8_t> image;
    bool connected = false, erased = false;

    /** Set once a fault that strikes once has struck. */
    bool struck = false;
    int blocksWritten = 0;
};
} // namespace sim
