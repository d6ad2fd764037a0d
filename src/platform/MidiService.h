#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace platform
{
/** An open MIDI output port. Closing happens when the object goes. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    virtual void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) = 0;
};

/** An open MIDI input port; it delivers messages once started. Closing happens when the object goes. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
};

/** One port as the system lists it: its name, and the system's identifier for it, which tells two
    ports of one name apart where the system gives them different ones (empty where it gives none).
*/
struct PortInfo
{
    juce::String name, identifier;
};

/** Called on a thread of the MIDI service, never on the message thread. */
using MidiInputCallback = std::function<void (const juce::MidiMessage&)>;

/** The system's MIDI ports, as Kelo uses them: names in system order, ports opened by position.

    Which service runs is decided once, at start-up, by whoever starts the program (simulated
    surfaces when KELO_MIDI=simulated, JUCE's real ports otherwise), and handed to every part that
    opens a port; tests hand theirs in the same way. Nothing else in the program knows which one
    it talks to.
*/
class MidiService
{
public:
    virtual ~MidiService() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** The ports in the same order as their names, with the system's identifiers; a service that
        has none gives the names alone.
    */
    virtual std::vector<PortInfo> getInputs() { return withoutIdentifiers (getInputNames()); }
    virtual std::vector<PortInfo> getOutputs() { return withoutIdentifiers (getOutputNames()); }

    /** nullptr when the port cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;
    virtual std::unique_ptr<MidiInputPort> openInput (int index, MidiInputCallback callback) = 0;

protected:
    static std::vector<PortInfo> withoutIdentifiers (const juce::StringArray& names)
    {
        std::vector<PortInfo> ports;
        for (const auto& name : names)
            ports.push_back ({ name, {} });
        return ports;
    }
};

/** The service's MIDI outputs (or inputs) in its order, without repeated or blank names. */
juce::StringArray listMidiPorts (MidiService& midi, bool outputs);

/** The operating system's MIDI ports through JUCE. */
std::shared_ptr<MidiService> createJuceMidiService();

} // namespace platform
