#pragma once

#include "model/MappingTransfer.h"
#include "platform/MidiService.h"

#include <juce_core/juce_core.h>

namespace model
{

/** Takes a mapping transfer to the surface: finds the output port the user chose by its name,
    opens it, and sends the header, each block followed by the pause the surface needs, and the
    closing note. The send blocks the caller until the last message has gone (some 300 ms), and
    the port is closed again when it returns.
*/
class MappingSender
{
public:
    void setOutputDeviceName (const juce::String& name) { outputDeviceName = name; }
    juce::String getOutputDeviceName() const { return outputDeviceName; }

    /** Sends the bytes on the stored output port, found among that service's. Fails, sending nothing, when no port is chosen,
        when none of that name is listed or it cannot be opened; fails too when the port goes
        during the transfer, which stops after the block under way.
    */
    juce::Result send (platform::MidiService& midi, const transfer::Transfer& bytes) const;

private:
    juce::String outputDeviceName;
};

} // namespace model
