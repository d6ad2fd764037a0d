#pragma once

#include "devices/SurfaceDirectory.h"
#include "platform/MidiService.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

namespace model
{

/** Listens to the connected surface: keeps its MIDI input open, notices its ports going and coming
    back, and hands what it sends to the message thread.

    The surface is found by its selector in the surface directory, which pairs its input with the
    output the transfer goes to. JUCE has no notice of devices coming and going on every system, so
    a timer compares the port list every pollIntervalMs: when the input is gone the port is closed
    and the state is gone; when the surface is back the port is opened again, by itself.

    Messages arrive on a thread of the MIDI service. They wait in a bounded queue and reach
    onMessage on the message thread, at most batchSize in one go, the next batch in a later
    message-loop turn, so that a flood leaves the message thread free for painting and input
    between batches. When the queue is full, the oldest waiting message is dropped and counted
    (getNumDropped): a monitor wants the newest. Nothing here waits on the message thread beyond a
    short lock round the queue.

    Everything but the MIDI callback belongs to the message thread.
*/
class SurfaceConnection final : private juce::Timer,
                                private juce::AsyncUpdater
{
public:
    enum class State
    {
        none,      // no surface chosen
        listening, // its input is open
        gone       // chosen, but its input is not in the list, or would not open
    };

    static constexpr int pollIntervalMs = 500;
    static constexpr int queueCapacity = 8192;
    static constexpr int batchSize = 256;

    /** Listens on that service's ports, which must outlive the connection. */
    explicit SurfaceConnection (platform::MidiService& midi);
    ~SurfaceConnection() override;

    /** Listens to the surface of this selector (see devices::SurfaceDirectory), from now on and
        across unplugging; an empty selector stops listening (state none). The state is known when
        this returns.
    */
    void connect (const juce::String& selector);

    /** Closes the input and forgets the surface: state none. */
    void disconnect();

    State getState() const { return state; }

    /** The selector given to connect; empty for none. */
    juce::String getPortName() const { return portName; }

    /** Why the surface is not listened to although it is there: it has no input Kelo can pair,
        or its input would not open (another program may hold it). Empty otherwise.
    */
    juce::String getProblem() const { return problem; }

    /** The state in words: "not connected", "listening", "gone". */
    static juce::String stateText (State state);

    /** Called on the message thread when the state changes, with the new state. */
    std::function<void (State)> onStateChange;

    /** Called on the message thread for each message from the surface, in the order they came, with
        the local time at which the message was received.
    */
    std::function<void (const juce::MidiMessage&, juce::Time arrival)> onMessage;

    /** Messages dropped because the queue was full, since this object was made. */
    int64_t getNumDropped() const;

    /** Messages waiting for the message thread now (at most queueCapacity). */
    int getNumWaiting() const;

    /** Compares the port list now, as the timer does every pollIntervalMs. When the port has gone,
        the messages that came before it are delivered before the state changes.
    */
    void checkPorts();

    /** Hands every waiting message to onMessage now, not batch by batch: for an end, such as a
        monitor that stops.
    */
    void deliverWaiting();

private:
    struct Queue;

    void timerCallback() override { checkPorts(); }
    void handleAsyncUpdate() override;
    void open (const devices::SurfaceDirectory& directory, const devices::Surface& surface);
    void close();
    void setState (State newState);

    platform::MidiService& midi;
    juce::String portName, problem;
    std::optional<devices::Port> listenedPort;
    State state = State::none;
    std::shared_ptr<Queue> queue;
    std::unique_ptr<platform::MidiInputPort> input;

    JUCE_DECLARE_NON_COPYABLE (SurfaceConnection)
};

} // namespace model
