#include "sim/SimulatedMidi.h"

#include "protocol/DeviceMessages.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"
#include "sim/SimulatedLoader.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace sim
{
using platform::MidiInputCallback;
using platform::MidiInputPort;
using platform::MidiOutputPort;

SimulatedFault SimulatedFault::parse (const juce::String& text)
{
    auto parts = juce::StringArray::fromTokens (text, ":", {});
    parts.trim();

    const bool once = parts.size() > 1 && parts[parts.size() - 1] == "once";

    if (once)
        parts.remove (parts.size() - 1);

    const auto kind = parts[0];
    const auto number = parts[1];
    const bool hasCount = parts.size() == 2 && number.isNotEmpty() && number.containsOnly ("0123456789");

    if (kind == "connect")
        return { connect, 0, once };
    if (kind == "erase")
        return { erase, 0, once };
    if (kind == "reset")
        return { reset, 0, once };
    if (kind == "block" && hasCount)
        return { block, number.getIntValue(), once };
    if (kind == "vanish" && hasCount && ! once)
        return { vanish, number.getIntValue() };

    return {};
}

//==============================================================================
SimulatedSurface::SimulatedSurface (const juce::String& nameIn)
    : name (nameIn)
{
}

void SimulatedSurface::receive (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    ++numReceived;
    decode (message);
}

void SimulatedSurface::decode (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (orvel::productOfUpgradeModeMessage (message).has_value())
        return;

    if (protocol::hasMakerPrefix (message))
    {
        transfer = {};
        transfer.header.assign (data, data + size);
        numPending = 0;
        return;
    }

    if (const auto byte = protocol::byteOfNibbleMessage (message))
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (numPending == 0)
            transfer.blockStartMs.push_back (now);

        pending[(size_t) numPending++] = *byte;

        if (numPending == 6)
        {
            transfer.payloads.push_back (pending);
            transfer.blockEndMs.push_back (now);
            numPending = 0;
        }
        return;
    }

    if (size == 3 && data[0] == 0x9e && data[1] == 0x7f && data[2] == 0x7f && numPending == 0)
    {
        transfer.closed = true;
        return;
    }

    ++transfer.strays;
}

DecodedTransfer SimulatedSurface::lastTransfer() const
{
    const juce::ScopedLock sl (lock);
    return transfer;
}

int SimulatedSurface::getNumReceived() const
{
    const juce::ScopedLock sl (lock);
    return numReceived;
}

//==============================================================================
/** Runs the loaders' answers on a thread of its own, each a short while after the message that
    asked for it, never inside the sender's call.
*/
class SimulatedMidiService::AnswerThread final
{
public:
    AnswerThread()
        : thread ([this]
                  { run(); })
    {
    }

    ~AnswerThread()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    void post (std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            tasks.push_back ({ Clock::now() + delay, std::move (task) });
        }
        wake.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto delay = std::chrono::milliseconds (2);

    struct Task
    {
        Clock::time_point due;
        std::function<void()> run;
    };

    void run()
    {
        std::unique_lock<std::mutex> guard (mutex);

        for (;;)
        {
            wake.wait (guard, [this]
                       { return quit || ! tasks.empty(); });

            if (quit || wake.wait_until (guard, tasks.front().due, [this]
                                         { return quit; }))
                return;

            auto task = std::move (tasks.front().run);
            tasks.pop_front();

            guard.unlock();
            task();
            guard.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool quit = false;
    std::thread thread;
};

//==============================================================================
namespace
{
class SimulatedOutputPort final : public MidiOutputPort
{
public:
    SimulatedOutputPort (std::shared_ptr<SimulatedMidiService> s, SimulatedMidiService::Target t)
        : service (std::move (s))
        , target (std::move (t))
    {
        service->portOpened();
    }

    ~SimulatedOutputPort() override { service->portClosed(); }

    void sendMessageNow (const juce::MidiMessage& message) override { service->deliver (target, message); }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            service->deliver (target, metadata.getMessage());
    }

private:
    std::shared_ptr<SimulatedMidiService> service;
    SimulatedMidiService::Target target;
};

/** Hears what its device sends once started; after it has gone, its callback is never called. */
class SimulatedInputPort final : public MidiInputPort
{
public:
    SimulatedInputPort (std::shared_ptr<SimulatedMidiService> s, std::shared_ptr<SimulatedMidiService::Listener> l)
        : service (std::move (s))
        , listener (std::move (l))
    {
        service->addListener (listener);
        service->portOpened();
    }

    ~SimulatedInputPort() override
    {
        service->removeListener (listener);
        service->portClosed();
    }

    void start() override { listener->started = true; }
    void stop() override { listener->started = false; }

private:
    std::shared_ptr<SimulatedMidiService> service;
    std::shared_ptr<SimulatedMidiService::Listener> listener;
};
} // namespace

SimulatedMidiService::SimulatedMidiService (const Options& options)
    : fault (options.fault)
    , answerThread (std::make_unique<AnswerThread>())
{
    for (auto& entry : options.deviceNames)
    {
        const bool startsInLoader = entry.trim().startsWith ("loader:");
        const auto name = (startsInLoader ? entry.trim().fromFirstOccurrenceOf (":", false, false) : entry).trim();

        if (name.isEmpty())
            continue;

        devices.push_back ({ std::make_shared<SimulatedSurface> (name), nullptr });

        if (startsInLoader)
            restartIntoLoader (devices.back(), orvel::identifyProduct (name));
    }

    if (options.logFile != juce::File())
    {
        // Unbuffered, so another process reads each line as soon as it is written, without the
        // cost of syncing the file to the disk after every one of an upload's 65,000 messages.
        logStream = std::make_unique<juce::FileOutputStream> (options.logFile, 0);

        if (! logStream->openedOk())
            logStream = nullptr;

        imageFile = juce::File (options.logFile.getFullPathName() + ".image");
    }
}

SimulatedMidiService::~SimulatedMidiService()
{
    // No answer may run while the rest of the service goes.
    answerThread = nullptr;
}

std::shared_ptr<SimulatedMidiService> SimulatedMidiService::fromEnvironment()
{
    Options options;
    const auto names = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_DEVICES", {});
    const auto logPath = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_LOG", {});

    // Set but empty means no surface at all; unset means the default one.
    if (std::getenv ("KELO_SIM_DEVICES") != nullptr)
        options.deviceNames = juce::StringArray::fromTokens (names, ",", {});

    if (logPath.isNotEmpty())
        options.logFile = juce::File::getCurrentWorkingDirectory().getChildFile (logPath);

    options.fault = SimulatedFault::parse (juce::SystemStats::getEnvironmentVariable ("KELO_SIM_FAULT", {}));
    return std::make_shared<SimulatedMidiService> (options);
}

std::vector<SimulatedMidiService::Target> SimulatedMidiService::presentPorts() const
{
    std::vector<Target> ports;
    for (auto& d : devices)
        if (! vanished.contains (d.surface->getName()))
            ports.push_back ({ d.surface, d.loader });
    return ports;
}

juce::StringArray SimulatedMidiService::presentNames() const
{
    juce::StringArray names;
    for (auto& p : presentPorts())
        names.add (p.loader != nullptr ? juce::String (loaderPortName) : p.surface->getName());
    return names;
}

juce::StringArray SimulatedMidiService::getInputNames()
{
    const juce::ScopedLock sl (lock);
    return presentNames();
}

juce::StringArray SimulatedMidiService::getOutputNames()
{
    const juce::ScopedLock sl (lock);
    return presentNames();
}

std::unique_ptr<MidiOutputPort> SimulatedMidiService::openOutput (int index)
{
    const juce::ScopedLock sl (lock);
    const auto ports = presentPorts();

    if (! juce::isPositiveAndBelow (index, (int) ports.size()))
        return nullptr;

    return std::make_unique<SimulatedOutputPort> (shared_from_this(), ports[(size_t) index]);
}

std::unique_ptr<MidiInputPort> SimulatedMidiService::openInput (int index, MidiInputCallback callback)
{
    auto listener = std::make_shared<Listener>();
    listener->callback = std::move (callback);

    {
        const juce::ScopedLock sl (lock);
        const auto ports = presentPorts();

        if (! juce::isPositiveAndBelow (index, (int) ports.size()))
            return nullptr;

        listener->target = ports[(size_t) index];
    }

    return std::make_unique<SimulatedInputPort> (shared_from_this(), std::move (listener));
}

void SimulatedMidiService::addListener (std::shared_ptr<Listener> listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.push_back (std::move (listener));
}

void SimulatedMidiService::removeListener (const std::shared_ptr<Listener>& listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

std::shared_ptr<SimulatedSurface> SimulatedMidiService::findSurface (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);

    for (auto& d : devices)
        if (d.surface->getName() == name)
            return d.surface;

    return nullptr;
}

SimulatedMidiService::Device* SimulatedMidiService::findDevice (const std::shared_ptr<SimulatedSurface>& surface)
{
    for (auto& d : devices)
        if (d.surface == surface)
            return &d;

    return nullptr;
}

std::vector<uint8_t> SimulatedMidiService::lastLoaderImage() const
{
    const juce::ScopedLock sl (lock);
    return loaderImage;
}

void SimulatedMidiService::deliver (const Target& target, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    auto* device = findDevice (target.surface);

    // A port hears nothing more once its device has gone, or has restarted into or out of its loader.
    if (device == nullptr || vanished.contains (device->surface->getName()) || device->loader != target.loader)
        return;

    ++device->numReceived;

    if (fault.kind == SimulatedFault::vanish && device->numReceived >= fault.count)
        vanished.addIfNotAlreadyThere (device->surface->getName());

    if (target.loader != nullptr)
    {
        log (loaderPortName, "<-", message);

        if (const auto answer = target.loader->receive (message))
        {
            const bool isReset = *answer == orvel::loader::Answer::resetDone;
            answerThread->post ([this, target, isReset, m = orvel::loader::answerMessage (*answer)]
                                { sendAnswer (target, m, isReset); });
        }
        return;
    }

    log (device->surface->getName(), "<-", message);
    device->surface->receive (message);

    if (const auto product = orvel::productOfUpgradeModeMessage (message); product == orvel::identifyProduct (device->surface->getName()))
        restartIntoLoader (*device, *product);
}

void SimulatedMidiService::restartIntoLoader (Device& device, int productId)
{
    device.loader = std::make_shared<SimulatedLoader> (productId, fault);
}

void SimulatedMidiService::sendAnswer (const Target& target, const juce::MidiMessage& answer, bool isReset)
{
    {
        const juce::ScopedLock sl (lock);
        auto* device = findDevice (target.surface);

        // A loader whose ports have gone sends nothing more.
        if (device == nullptr || device->loader != target.loader || vanished.contains (device->surface->getName()))
            return;

        log (loaderPortName, "->", answer);
    }

    {
        const juce::ScopedLock sl (listenerLock);

        for (auto& l : listeners)
            if (l->started && l->target.surface == target.surface && l->target.loader == target.loader)
                l->callback (answer);
    }

    if (! isReset)
        return;

    // After its reset the loader keeps what it received and the surface comes back.
    const juce::ScopedLock sl (lock);

    if (auto* device = findDevice (target.surface); device != nullptr && device->loader == target.loader)
    {
        loaderImage = target.loader->getImage();

        if (imageFile != juce::File())
            imageFile.replaceWithData (loaderImage.data(), loaderImage.size());

        device->loader = nullptr;
    }
}

void SimulatedMidiService::log (const juce::String& portName, const char* direction, const juce::MidiMessage& message)
{
    if (logStream == nullptr)
        return;

    const auto bytes = juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
    logStream->writeText (portName + " " + direction + " " + bytes + "\n", false, false, nullptr);
}
} // namespace sim
