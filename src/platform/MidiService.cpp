/*
 * Implements MidiService on JUCE's MIDI devices. Listing calls ask JUCE for its devices afresh and
 * keep JUCE's order; opening takes a position in that order, turns it into the device's identifier
 * and wraps the opened device in a port object. Incoming messages go from JUCE's callback straight
 * to the function given to openInput, on the thread JUCE calls from.
 */
#include "platform/MidiService.h"

#include "platform/QuietAlsa.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace platform
{
namespace
{
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (auto& d : devices)
        names.add (d.name);
    return names;
}

std::vector<PortInfo> portsOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    std::vector<PortInfo> ports;
    for (auto& d : devices)
        ports.push_back ({ d.name, d.identifier });
    return ports;
}

class JuceOutputPort final : public MidiOutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> o)
        : output (std::move (o))
    {
    }

    void sendMessageNow (const juce::MidiMessage& m) override { output->sendMessageNow (m); }
    void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override { output->sendBlockOfMessagesNow (b); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class JuceInputPort final : public MidiInputPort, private juce::MidiInputCallback
{
public:
    JuceInputPort (const juce::String& identifier, platform::MidiInputCallback cb)
        : callback (std::move (cb))
    {
        // Opened in the body, after callback is set, because JUCE receives this object as its
        // receiver here. A failed open leaves input null, which isOpen reports.
        input = juce::MidiInput::openDevice (identifier, this);
    }

    ~JuceInputPort() override
    {
        if (input != nullptr)
            input->stop();
    }

    bool isOpen() const { return input != nullptr; }
    // Neither start nor stop checks for null: openInput hands out a port only when isOpen is true.
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override { callback (m); }

    platform::MidiInputCallback callback;
    // Declared after callback so that it is destroyed first; the device is closed while the
    // function it calls still exists.
    std::unique_ptr<juce::MidiInput> input;
};

class JuceMidiService final : public MidiService
{
public:
    // Runs before this service lists or opens a port.
    JuceMidiService() { silenceSoundSystemErrors(); }

    juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }
    juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }
    std::vector<PortInfo> getInputs() override { return portsOf (juce::MidiInput::getAvailableDevices()); }
    std::vector<PortInfo> getOutputs() override { return portsOf (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<MidiOutputPort> openOutput (int index) override
    {
        // The list is taken anew, so index counts in the devices present at this call.
        const auto devices = juce::MidiOutput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return nullptr;

        if (auto output = juce::MidiOutput::openDevice (devices[index].identifier))
            return std::make_unique<JuceOutputPort> (std::move (output));

        return nullptr;
    }

    std::unique_ptr<MidiInputPort> openInput (int index, platform::MidiInputCallback callback) override
    {
        const auto devices = juce::MidiInput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return nullptr;

        auto port = std::make_unique<JuceInputPort> (devices[index].identifier, std::move (callback));

        if (! port->isOpen())
            return nullptr;

        return port;
    }
};
} // namespace

std::shared_ptr<MidiService> createJuceMidiService()
{
    return std::make_shared<JuceMidiService>();
}

juce::StringArray listMidiPorts (MidiService& midi, bool outputs)
{
    juce::StringArray names;

    // Positions in the result are not positions for openOutput or openInput: "A", "", "A", "B"
    // gives "A", "B", where "B" is at 1 but opens at 3. Names are compared and kept untrimmed,
    // since the trim serves only the blank test.
    for (auto& name : outputs ? midi.getOutputNames() : midi.getInputNames())
        if (name.trim().isNotEmpty() && ! names.contains (name))
            names.add (name);

    return names;
}
} // namespace platform
