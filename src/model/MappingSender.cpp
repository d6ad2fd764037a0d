#include "model/MappingSender.h"

#include "devices/SurfaceDirectory.h"

#include <chrono>
#include <thread>

namespace model
{

juce::Result MappingSender::send (platform::MidiService& midi, const transfer::Transfer& bytes) const
{
    const auto& name = outputDeviceName;

    if (name.isEmpty())
        return juce::Result::fail ("No device selected");

    const devices::SurfaceDirectory directory (midi);
    const auto surface = directory.findBySelector (name);

    if (! surface.has_value())
        return juce::Result::fail (name + ": device does not exist");

    auto opened = directory.openOutput (*surface);

    if (opened.result.failed())
        return opened.result;

    auto& port = opened.port;
    const auto& output = *surface->output;

    // The system takes messages for a port that has gone without complaint, so the transfer looks
    // for the port after every block and at the end: a surface unplugged midway is no success.
    auto portIsPresent = [&]
    { return directory.isPresent (output, devices::Direction::output); };

    const auto disconnected = juce::Result::fail (output.name + ": device was disconnected during the transfer");

    port->sendMessageNow (transfer::headerMessage (bytes.header));

    for (const auto& payload : bytes.payloads)
    {
        port->sendBlockOfMessagesNow (transfer::blockMessages (payload));
        const auto pauseEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds (transfer::blockPauseMs);

        // The look for the port takes its time out of the pause, which still lasts its whole
        // length: through the system's sequencer it asks after every client, which may take a
        // good part of a millisecond.
        if (! portIsPresent())
            return disconnected;

        // A sleep may end early where the system counts it in whole milliseconds (Windows' does):
        // the pause ends by the clock, not by the sleep.
        while (std::chrono::steady_clock::now() < pauseEnds)
            std::this_thread::sleep_until (pauseEnds);
    }

    port->sendMessageNow (transfer::closingMessage());

    if (! portIsPresent())
        return disconnected;

    return juce::Result::ok();
}

} // namespace model
