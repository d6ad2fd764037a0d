#pragma once

#include "model/MappingTransfer.h"
#include "platform/MidiService.h"

#include <juce_core/juce_core.h>

namespace model
{

/** Takes a mapping transfer to the surface: finds the surface the user chose by its selector
    (see devices::SurfaceDirectory), opens its output, and sends the header, each block followed by the pause the surface needs, and the
    closing note. The send blocks the caller until the last message has gone (some 300 ms), and
    the port is closed again when it returns.
*/
class MappingSender
{
public:
    /** The surface's selector: a port's name, "NAME#N" for the Nth of several of one name. */
    void setOutputDeviceName (const juce::String& name) { outputDeviceName = name; }
    juce::String getOutputDeviceName() const { return outputDeviceName; }

    /** Sends the bytes to the chosen surface's output, found among that service's. Fails, sending
        nothing, when no surface is chosen, when none is listed under its selector, it has no
        output, or the output cannot be opened; fails too when the port goes during the transfer,
        which stops after the block under way.
    */
    juce::Result send (platform::MidiService& midi, const transfer::Transfer& bytes) const;

private:
    juce::String outputDeviceName;
};

} // namespace model
