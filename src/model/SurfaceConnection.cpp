/*
 * Carries MIDI messages from the port's callback to onMessage and keeps the port open while its
 * surface is present. The callback pushes into a ring, and the push that finds the ring empty
 * triggers an async update, which takes out one batch and triggers itself again while more is
 * waiting. Apart from this, checkPorts opens or closes the input and sets the state, both from
 * connect and from the timer. The queue has one lock for the ring and another for the pointer back
 * to its owner.
 */
#include "model/SurfaceConnection.h"

#include "devices/SurfaceDirectory.h"

#include <vector>

namespace model
{

/** The messages on their way to the message thread: a ring of queueCapacity entries under a lock
    that is held only to copy one message in or one batch out. The MIDI callback holds it through a
    shared pointer, so that a callback late from a closed port finds it alive.
*/
struct SurfaceConnection::Queue
{
    struct Entry
    {
        juce::MidiMessage message;
        juce::Time arrival;
    };

    explicit Queue (SurfaceConnection& o)
        : owner (&o)
    {
        // The ring gets its full size once, so push overwrites entries and the vector never grows.
        ring.resize ((size_t) queueCapacity);
    }

    /** On the MIDI service's thread. */
    void push (const juce::MidiMessage& message)
    {
        // Taken before the lock, so that waiting for it does not shift the arrival time.
        const auto now = juce::Time::getCurrentTime();
        bool wasEmpty;

        {
            const juce::SpinLock::ScopedLockType sl (lock);

            if (count == queueCapacity)
            {
                // Full: the oldest gives way.
                head = (head + 1) % queueCapacity;
                --count;
                ++dropped;
            }

            // When the ring is full this is the slot just given up: with head 5 and 8192 entries,
            // head becomes 6 and count 8191, and (6 + 8191) % 8192 is 5.
            ring[(size_t) ((head + count) % queueCapacity)] = { message, now };
            // Only the message that finds the ring empty asks for an update. Later ones rely on
            // handleAsyncUpdate, which triggers again as long as entries remain.
            wasEmpty = count++ == 0;
        }

        if (wasEmpty)
        {
            // Held across the trigger, so forgetOwner cannot return while the owner is still being
            // used here.
            const juce::SpinLock::ScopedLockType sl (ownerLock);
            if (owner != nullptr)
                owner->triggerAsyncUpdate();
        }
    }

    /** Up to max entries, oldest first. */
    void popBatch (std::vector<Entry>& batch, int max)
    {
        // The old entries are released before the lock is taken, which keeps the MIDI thread's
        // wait short.
        batch.clear();
        const juce::SpinLock::ScopedLockType sl (lock);

        while (count > 0 && (int) batch.size() < max)
        {
            batch.push_back (std::move (ring[(size_t) head]));
            head = (head + 1) % queueCapacity;
            --count;
        }
    }

    int size() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return count;
    }

    void clear()
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        // The dropped count stays, as it runs for the life of the object and not per connection.
        head = count = 0;
    }

    void forgetOwner()
    {
        const juce::SpinLock::ScopedLockType sl (ownerLock);
        owner = nullptr;
    }

    mutable juce::SpinLock lock;
    std::vector<Entry> ring;
    int head = 0, count = 0;
    int64_t dropped = 0;

    juce::SpinLock ownerLock;
    SurfaceConnection* owner;
};

SurfaceConnection::SurfaceConnection (platform::MidiService& midiToUse)
    : midi (midiToUse)
    , queue (std::make_shared<Queue> (*this))
{
}

SurfaceConnection::~SurfaceConnection()
{
    // The order matters. With the timer stopped nothing reopens the port, and once the owner is
    // forgotten a late callback can no longer trigger an update. The pending update is therefore
    // cancelled last, when no new one can follow.
    stopTimer();
    queue->forgetOwner();
    close();
    cancelPendingUpdate();
}

juce::String SurfaceConnection::stateText (State s)
{
    switch (s)
    {
        case State::listening:
            return "listening";
        case State::gone:
            return "gone";
        case State::none:
            break;
    }
    return "not connected";
}

void SurfaceConnection::connect (const juce::String& selector)
{
    // Closing comes before clearing, so that messages arriving between the two do not stay in the
    // queue for the next surface. The state is left as it is here, so a change from one listening
    // surface straight to another calls no onStateChange.
    close();
    queue->clear();
    problem = {};
    portName = selector;

    if (portName.isEmpty())
    {
        stopTimer();
        setState (State::none);
        return;
    }

    checkPorts();
    startTimer (pollIntervalMs);
}

void SurfaceConnection::disconnect()
{
    connect ({});
}

int64_t SurfaceConnection::getNumDropped() const
{
    const juce::SpinLock::ScopedLockType sl (queue->lock);
    return queue->dropped;
}

int SurfaceConnection::getNumWaiting() const
{
    return queue->size();
}

void SurfaceConnection::checkPorts()
{
    if (portName.isEmpty())
        return;

    const devices::SurfaceDirectory directory (midi);

    if (input != nullptr)
    {
        // listenedPort has a value whenever input is set, because open assigns both together.
        if (directory.isPresent (*listenedPort, devices::Direction::input))
            return;

        close();
        deliverWaiting();
        problem = {};
        setState (State::gone);
        return;
    }

    const auto surface = directory.findBySelector (portName);

    // A surface that would not open leaves input null, so each later check tries again and
    // refreshes the problem text.
    if (surface.has_value())
        open (directory, *surface);
    else
        problem = {};

    setState (input != nullptr ? State::listening : State::gone);
}

void SurfaceConnection::open (const devices::SurfaceDirectory& directory, const devices::Surface& surface)
{
    // The callback keeps only a weak reference and locks it for the length of one push. Once the
    // connection and its queue are gone, a late message is ignored.
    std::weak_ptr<Queue> target = queue;

    auto opened = directory.openInput (surface, [target] (const juce::MidiMessage& message)
                                       {
                                           if (auto q = target.lock())
                                               q->push (message); });

    input = std::move (opened.port);
    problem = opened.result.failed() ? opened.result.getErrorMessage() : juce::String();

    if (input != nullptr)
    {
        listenedPort = surface.input;
        input->start();
    }
}

void SurfaceConnection::close()
{
    if (input != nullptr)
    {
        input->stop();
        input = nullptr;
    }
}

void SurfaceConnection::setState (State newState)
{
    if (newState == state)
        return;

    // Set before the callback, so that getState already gives the new state inside it.
    state = newState;

    if (onStateChange != nullptr)
        onStateChange (state);
}

void SurfaceConnection::deliverWaiting()
{
    cancelPendingUpdate();
    std::vector<Queue::Entry> batch;

    do
    {
        // Repeats until a batch comes back empty, so messages that arrive during delivery are
        // handed over too.
        queue->popBatch (batch, queueCapacity);

        for (auto& entry : batch)
            if (onMessage != nullptr)
                onMessage (entry.message, entry.arrival);
    } while (! batch.empty());
}

void SurfaceConnection::handleAsyncUpdate()
{
    std::vector<Queue::Entry> batch;
    batch.reserve ((size_t) batchSize);
    // The batch is moved out first, so no lock is held while onMessage runs. With 600 messages
    // waiting, the turns deliver 256, 256 and 88.
    queue->popBatch (batch, batchSize);

    // What did not fit in this batch comes in a later turn of the message loop.
    if (queue->size() > 0)
        triggerAsyncUpdate();

    for (auto& entry : batch)
        if (onMessage != nullptr)
            onMessage (entry.message, entry.arrival);
}

} // namespace model
