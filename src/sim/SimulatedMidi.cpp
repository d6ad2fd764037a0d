#include "sim/SimulatedMidi.h"

#include "protocol/DeviceMessages.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"
#include "sim/DelayedTasks.h"
#include "sim/SimulatedLoader.h"
#include "sim/SimulatedPorts.h"

#include <cstdlib>

namespace sim
{
using platform::MidiInputCallback;
using platform::MidiInputPort;
using platform::MidiOutputPort;

SimulatedMidiService::SimulatedMidiService (const Options& options)
    : fault (options.fault)
    , answerThread (std::make_unique<DelayedTasks>())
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
