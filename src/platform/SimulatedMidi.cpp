/*
 * Plays the part of MIDI devices in memory: what is sent to an output port is logged, then decoded
 * by the surface into a transfer that can be inspected. Ports pass their messages to the service's
 * deliver, which also makes a surface vanish when the fault says so. The service's lock guards the
 * list of vanished names and the log, and each surface has a lock for its own transfer. The
 * service's lock is taken first, then the surface's.
 */
#include "platform/SimulatedMidi.h"

namespace platform
{
// "block:12" gives block with count 12. "vanish", "vanish:" and "vanish:-1" have no plain number
// and give no fault, while "connect:5" is connect with its number ignored.
SimulatedFault SimulatedFault::parse (const juce::String& text)
{
    const auto kind = text.upToFirstOccurrenceOf (":", false, false).trim();
    const auto number = text.fromFirstOccurrenceOf (":", false, false).trim();
    const bool hasCount = number.isNotEmpty() && number.containsOnly ("0123456789");

    if (kind == "connect")
        return { connect, 0 };
    if (kind == "erase")
        return { erase, 0 };
    if (kind == "reset")
        return { reset, 0 };
    if (kind == "block" && hasCount)
        return { block, number.getIntValue() };
    if (kind == "vanish" && hasCount)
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

// Sorts one message into header, payload byte, end or stray. The caller holds the lock.
void SimulatedSurface::decode (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    // A header starts afresh, even in the middle of a transfer, and drops any half-collected
    // payload.
    if (size >= 3 && data[0] == 0xf0 && data[1] == 0x1d && data[2] == 0x03)
    {
        transfer = {};
        transfer.header.assign (data, data + size);
        numPending = 0;
        return;
    }

    // Each message carries one byte as two halves, high half first: 9F 04 0B gives 4B. Six such
    // bytes make a payload.
    if (size == 3 && data[0] == 0x9f && data[1] < 0x10 && data[2] < 0x10)
    {
        pending[(size_t) numPending++] = (uint8_t) ((data[1] << 4) | data[2]);

        if (numPending == 6)
        {
            transfer.payloads.push_back (pending);
            numPending = 0;
        }
        return;
    }

    // The end counts only on a payload boundary; with one to five bytes pending it is a stray and
    // the transfer stays open.
    if (size == 3 && data[0] == 0x9e && data[1] == 0x7f && data[2] == 0x7f && numPending == 0)
    {
        transfer.closed = true;
        return;
    }

    ++transfer.strays;
}

// Returns a copy, so the caller can examine it while messages keep arriving.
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
namespace
{
class SimulatedOutputPort final : public MidiOutputPort
{
public:
    SimulatedOutputPort (std::shared_ptr<SimulatedMidiService> s, std::shared_ptr<SimulatedSurface> d)
        : service (std::move (s))
        , surface (std::move (d))
    {
    }

    void sendMessageNow (const juce::MidiMessage& message) override { service->deliver (surface, message); }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            service->deliver (surface, metadata.getMessage());
    }

private:
    // Shared ownership keeps the service and the surface alive for as long as the port is.
    std::shared_ptr<SimulatedMidiService> service;
    std::shared_ptr<SimulatedSurface> surface;
};

/** A surface sends nothing of its own accord, so its input port only has to exist. */
class SimulatedInputPort final : public MidiInputPort
{
public:
    void start() override {}
    void stop() override {}
};
} // namespace

SimulatedMidiService::SimulatedMidiService (const Options& options)
    : fault (options.fault)
{
    // Blank names are skipped, so a list of nothing but commas gives no devices at all.
    for (auto& name : options.deviceNames)
        if (name.trim().isNotEmpty())
            surfaces.push_back (std::make_shared<SimulatedSurface> (name.trim()));

    if (options.logFile != juce::File())
    {
        logStream = std::make_unique<juce::FileOutputStream> (options.logFile);

        // A log that cannot be opened is dropped, and the simulation runs on without one.
        if (! logStream->openedOk())
            logStream = nullptr;
    }
}

std::shared_ptr<SimulatedMidiService> SimulatedMidiService::fromEnvironment()
{
    Options options;
    const auto devices = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_DEVICES", {});
    const auto logPath = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_LOG", {});

    if (devices.isNotEmpty())
        options.deviceNames = juce::StringArray::fromTokens (devices, ",", {});

    // A relative path is taken from the working directory; an absolute one stands as it is.
    if (logPath.isNotEmpty())
        options.logFile = juce::File::getCurrentWorkingDirectory().getChildFile (logPath);

    options.fault = SimulatedFault::parse (juce::SystemStats::getEnvironmentVariable ("KELO_SIM_FAULT", {}));
    return std::make_shared<SimulatedMidiService> (options);
}

// The caller holds the lock.
juce::StringArray SimulatedMidiService::presentNames() const
{
    juce::StringArray names;
    for (auto& s : surfaces)
        if (! vanished.contains (s->getName()))
            names.add (s->getName());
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

// The index counts present surfaces only: with "A" and "B", once "A" has vanished, 0 opens "B".
// shared_from_this needs the service to be owned by a shared_ptr.
std::unique_ptr<MidiOutputPort> SimulatedMidiService::openOutput (int index)
{
    const juce::ScopedLock sl (lock);
    const auto names = presentNames();

    if (! juce::isPositiveAndBelow (index, names.size()))
        return nullptr;

    return std::make_unique<SimulatedOutputPort> (shared_from_this(), findSurface (names[index]));
}

std::unique_ptr<MidiInputPort> SimulatedMidiService::openInput (int index, MidiInputCallback)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (index, presentNames().size()))
        return nullptr;

    return std::make_unique<SimulatedInputPort>();
}

std::shared_ptr<SimulatedSurface> SimulatedMidiService::findSurface (const juce::String& name) const
{
    // openOutput calls this with the lock already held, which works because a CriticalSection can
    // be re-entered by the same thread.
    const juce::ScopedLock sl (lock);

    for (auto& s : surfaces)
        if (s->getName() == name)
            return s;

    return nullptr;
}

void SimulatedMidiService::deliver (const std::shared_ptr<SimulatedSurface>& surface, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);

    // A device whose ports have gone hears nothing more.
    if (vanished.contains (surface->getName()))
        return;

    log (surface->getName(), "<-", message);
    surface->receive (message);

    // Tested after delivery, so with "vanish:3" the surface still receives its third message and
    // the fourth is dropped. The count is each surface's own.
    if (fault.kind == SimulatedFault::vanish && surface->getNumReceived() >= fault.count)
        vanished.addIfNotAlreadyThere (surface->getName());
}

void SimulatedMidiService::log (const juce::String& portName, const char* direction, const juce::MidiMessage& message)
{
    if (logStream == nullptr)
        return;

    const auto bytes = juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
    *logStream << portName << " " << direction << " " << bytes << "\n";
    // Flushed line by line, so the log can be followed while the program runs.
    logStream->flush();
}
} // namespace platform
