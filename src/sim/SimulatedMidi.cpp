/*
 * Plays the MIDI system for a list of pretend devices: it lists their ports, opens them, and
 * carries messages both ways. What is sent to an output arrives in deliver and goes to the surface
 * or to its running loader, whose answers return by way of a second thread to the listeners on
 * matching inputs. A port holds a snapshot of its device's state and works only while that still
 * matches. The device list and the log share one lock and the listeners have another; the first is
 * let go before callbacks run, because a callback may send and so come back into deliver.
 */
#include "sim/SimulatedMidi.h"

#include "platform/Environment.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"
#include "sim/DelayedTasks.h"
#include "sim/SimulatedInput.h"
#include "sim/SimulatedLoader.h"
#include "sim/SimulatedPorts.h"

#include <cstdlib>
#include <optional>

namespace sim
{
using platform::MidiInputCallback;
using platform::MidiInputPort;
using platform::MidiOutputPort;

SimulatedMidiService::SimulatedMidiService (const Options& options)
    : fault (options.fault)
    , answerThread (std::make_unique<DelayedTasks>())
{
    // An entry is taken apart from the left: "117:A|B" gives the id 117, the input name A and the
    // output name B.
    for (auto& entry : options.deviceNames)
    {
        const bool startsInLoader = entry.trim().startsWith ("loader:");
        auto name = (startsInLoader ? entry.trim().fromFirstOccurrenceOf (":", false, false) : entry).trim();

        // "117:USB Audio Device": a product whose ports carry a name that says nothing of it.
        std::optional<int> givenId;
        const auto prefix = name.upToFirstOccurrenceOf (":", false, false).trim();

        // Nine digits are the most that fit an int whatever they are. Any other text before a
        // colon stays part of the name.
        if (name.contains (":") && prefix.isNotEmpty() && prefix.containsOnly ("0123456789") && prefix.length() <= 9)
        {
            givenId = prefix.getIntValue();
            name = name.fromFirstOccurrenceOf (":", false, false).trim();
        }

        // "Vantel M MIDI In|Vantel M MIDI Out": ports named apart, as some systems name them.
        const auto inputName = name.upToFirstOccurrenceOf ("|", false, false).trim();
        auto outputName = name.fromFirstOccurrenceOf ("|", false, false).trim();

        // Without a bar the part after it comes out empty, so the input's name serves for both. In
        // "NAME|" the bar is there, so the output stays empty and the entry is skipped below.
        if (! name.contains ("|"))
            outputName = inputName;

        if (inputName.isEmpty() || outputName.isEmpty())
            continue;

        auto productId = protocol::identifyProduct (inputName);

        if (productId == protocol::UnknownProductId)
            productId = protocol::identifyProduct (outputName);

        Device device;
        device.surface = std::make_shared<SimulatedSurface> (inputName);
        device.inputName = inputName;
        device.outputName = outputName;
        device.productId = givenId.value_or (productId);
        // The list grows only here, in the constructor. Later code relies on that: it works with
        // pointers into the list and derives port identifiers from positions in it.
        devices.push_back (std::move (device));

        if (startsInLoader)
            restartIntoLoader (devices.back(), productId);
    }

    if (options.logFile != juce::File())
    {
        // Unbuffered, so another process reads each line as soon as it is written, without the
        // cost of syncing the file to the disk after every one of an upload's 65,000 messages.
        logStream = std::make_unique<juce::FileOutputStream> (options.logFile, 0);

        // JUCE opens an existing file at its end, so another run adds to the same log. A log that
        // cannot be opened turns logging off and the service runs on.
        if (! logStream->openedOk())
            logStream = nullptr;

        imageFile = juce::File (options.logFile.getFullPathName() + ".image");
    }
}

SimulatedMidiService::~SimulatedMidiService()
{
    // No line and no answer may run while the rest of the service goes.
    inputFollower = nullptr;
    // This goes second because a line from the follower can reach a listener that sends, and
    // deliver then posts to this thread.
    answerThread = nullptr;
}

std::shared_ptr<SimulatedMidiService> SimulatedMidiService::fromEnvironment()
{
    Options options;
    const auto logPath = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_LOG", {});

    // Set but empty means no surface at all; unset means the default one.
    if (const auto names = platform::environmentVariable ("KELO_SIM_DEVICES"))
        options.deviceNames = juce::StringArray::fromTokens (*names, ",", {});

    // getChildFile takes an absolute path as it is and puts a relative one under the working
    // directory.
    if (logPath.isNotEmpty())
        options.logFile = juce::File::getCurrentWorkingDirectory().getChildFile (logPath);

    options.fault = SimulatedFault::parse (juce::SystemStats::getEnvironmentVariable ("KELO_SIM_FAULT", {}));
    auto service = std::make_shared<SimulatedMidiService> (options);

    if (const auto inputPath = juce::SystemStats::getEnvironmentVariable ("KELO_SIM_INPUT", {}); inputPath.isNotEmpty())
        service->followInput (juce::File::getCurrentWorkingDirectory().getChildFile (inputPath));

    return service;
}

// The pointers lead into the device list, so the caller must hold the lock for as long as it uses
// them.
std::vector<const SimulatedMidiService::Device*> SimulatedMidiService::presentDevices() const
{
    std::vector<const Device*> present;
    for (auto& d : devices)
        if (d.present)
            present.push_back (&d);
    return present;
}

// Ports come in the same order as in presentPortInfos, since both walk presentDevices. That is
// what makes an index from getInputs or getOutputs open the port listed there, as long as no
// device came or went in between.
std::vector<SimulatedMidiService::Target> SimulatedMidiService::presentPorts() const
{
    std::vector<Target> ports;
    for (auto* d : presentDevices())
        ports.push_back ({ d->surface, d->loader, d->plugging });
    return ports;
}

juce::String SimulatedMidiService::portNameOf (const Device& device, bool output)
{
    if (device.loader != nullptr)
        return loaderPortName;

    return output ? device.outputName : device.inputName;
}

// The number in an identifier is the device's place in the whole list, not among those present.
// With the second of three unplugged, the others stay "sim:1" and "sim:3" although their indexes
// are now 0 and 1.
std::vector<platform::PortInfo> SimulatedMidiService::presentPortInfos (bool outputs) const
{
    std::vector<platform::PortInfo> ports;

    // Each port has an identifier of its own, as a system's sequencer gives, so that two of one
    // name can be told apart the way they are on a real system.
    for (auto* d : presentDevices())
        ports.push_back ({ portNameOf (*d, outputs),
                           "sim:" + juce::String ((int) (d - devices.data()) + 1) + (d->loader != nullptr ? ":loader" : "") });

    return ports;
}

juce::String SimulatedMidiService::portLabel (const Device& device, bool output) const
{
    const auto name = portNameOf (device, output);
    int occurrence = 0, count = 0;

    for (auto* d : presentDevices())
    {
        if (portNameOf (*d, output) != name)
            continue;

        ++count;

        // The occurrence stops growing once the walk is past the device. For the second of three
        // present ports named "Vantel M", count runs 1, 2, 3 while occurrence stays at 2, which
        // gives "Vantel M#2".
        if (d <= &device)
            occurrence = count;
    }

    return count > 1 ? name + "#" + juce::String (occurrence) : name;
}

juce::StringArray SimulatedMidiService::getInputNames()
{
    juce::StringArray names;
    for (auto& port : getInputs())
        names.add (port.name);
    return names;
}

juce::StringArray SimulatedMidiService::getOutputNames()
{
    juce::StringArray names;
    for (auto& port : getOutputs())
        names.add (port.name);
    return names;
}

std::vector<platform::PortInfo> SimulatedMidiService::getInputs()
{
    const juce::ScopedLock sl (lock);
    return presentPortInfos (false);
}

std::vector<platform::PortInfo> SimulatedMidiService::getOutputs()
{
    const juce::ScopedLock sl (lock);
    return presentPortInfos (true);
}

// A held fault keeps every surface port shut and lets the loader's open. Saying no for a busy
// fault that strikes once also uses it up, so this must be asked once per attempt to open.
bool SimulatedMidiService::refusesToOpen (const Target& port, bool isInput)
{
    if (fault.kind == SimulatedFault::held)
        return port.loader == nullptr;

    // Only the loader's input refuses: the upload needs both, and the output gets it a second try.
    if (fault.kind != SimulatedFault::busy || busyStruck || port.loader == nullptr || ! isInput)
        return false;

    busyStruck = fault.once;
    return true;
}

std::unique_ptr<MidiOutputPort> SimulatedMidiService::openOutput (int index)
{
    const juce::ScopedLock sl (lock);
    const auto ports = presentPorts();

    // The index has to be checked first: it picks the port that refusesToOpen looks at.
    if (! juce::isPositiveAndBelow (index, (int) ports.size()) || refusesToOpen (ports[(size_t) index], false))
        return nullptr;

    // shared_from_this needs a service that is already owned by a shared_ptr, as fromEnvironment
    // creates it.
    return std::make_unique<SimulatedOutputPort> (shared_from_this(), ports[(size_t) index]);
}

std::unique_ptr<MidiInputPort> SimulatedMidiService::openInput (int index, MidiInputCallback callback)
{
    auto listener = std::make_shared<Listener>();
    listener->callback = std::move (callback);

    {
        const juce::ScopedLock sl (lock);
        const auto ports = presentPorts();

        if (! juce::isPositiveAndBelow (index, (int) ports.size()) || refusesToOpen (ports[(size_t) index], true))
            return nullptr;

        // The snapshot is taken under the same lock as the index check, so the device cannot
        // change between the two. The listener still hears nothing until its started flag is set.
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
    // sendToListeners holds this lock through its callbacks, so when another thread returns from
    // here the listener's callback is not running and will not be called by it again.
    const juce::ScopedLock sl (listenerLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

std::shared_ptr<SimulatedSurface> SimulatedMidiService::findSurface (const juce::String& name) const
{
    auto wanted = name;
    int occurrence = 1;

    // fromLastOccurrenceOf gives back the whole string when there is no "#", hence the separate
    // test for one. A "#" followed by anything but one to four digits is left as part of the name.
    if (const auto number = name.fromLastOccurrenceOf ("#", false, false);
        name.contains ("#") && number.isNotEmpty() && number.containsOnly ("0123456789") && number.length() <= 4)
    {
        wanted = name.upToLastOccurrenceOf ("#", false, false);
        occurrence = number.getIntValue();
    }

    const juce::ScopedLock sl (lock);

    // The count goes down only on a match. For "Vantel M#2" the first match leaves 1 and the
    // second reaches 0; "#0" goes straight to -1 and finds nothing.
    for (auto& d : devices)
        if ((d.inputName == wanted || d.outputName == wanted) && --occurrence == 0)
            return d.surface;

    return nullptr;
}

// A null surface finds nothing, because each device is given a surface when it is made. Callers
// can therefore pass the result of findSurface on unchecked.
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
    if (! isCurrent (device, target))
        return;

    ++device->numReceived;

    // The message that reaches the count is still handled below, but an answer to it is dropped in
    // sendAnswer, as plugging has moved on. The count is never reset, so after the device is
    // plugged in again its next message makes it vanish once more.
    if (fault.kind == SimulatedFault::vanish && device->numReceived >= fault.count)
        vanish (*device);

    if (target.loader != nullptr)
    {
        log (portLabel (*device, true), "<-", message);

        if (const auto answer = target.loader->receive (message))
        {
            const bool isReset = *answer == protocol::loader::Answer::resetDone;
            // The answer is posted because this thread still holds the lock, which must be free
            // when listeners run. The copied target keeps the loader alive until the task is done.
            answerThread->post ([this, target, isReset, m = protocol::loader::answerMessage (*answer)]
                                { sendAnswer (target, m, isReset); });
        }
        return;
    }

    log (portLabel (*device, true), "<-", message);
    device->surface->receive (message);

    // An upgrade request for another product gives a different id and any other message gives
    // none, so neither restarts the surface.
    if (const auto product = protocol::productOfUpgradeModeMessage (message); product == device->productId)
        restartIntoLoader (*device, *product);
}

void SimulatedMidiService::restartIntoLoader (Device& device, int productId)
{
    // The new object is what sets ports apart: targets are compared by loader pointer, so a port
    // opened on the surface does not match while this loader runs.
    device.loader = std::make_shared<SimulatedLoader> (productId, fault);
}

void SimulatedMidiService::sendAnswer (const Target& target, const juce::MidiMessage& answer, bool isReset)
{
    {
        const juce::ScopedLock sl (lock);
        auto* device = findDevice (target.surface);

        // A loader whose ports have gone sends nothing more.
        if (! isCurrent (device, target))
            return;

        log (portLabel (*device, false), "->", answer);
    }

    sendToListeners (target, answer);

    if (! isReset)
        return;

    // After its reset the loader keeps what it received and the surface comes back.
    const juce::ScopedLock sl (lock);

    // The device is looked up again because the lock was free while the listeners ran. Presence is
    // not asked for, so a reset whose answer went out is completed even if the surface was
    // unplugged meanwhile.
    if (auto* device = findDevice (target.surface); device != nullptr && device->loader == target.loader)
    {
        loaderImage = target.loader->getImage();

        if (imageFile != juce::File())
            imageFile.replaceWithData (loaderImage.data(), loaderImage.size());

        device->loader = nullptr;
    }
}

bool SimulatedMidiService::isCurrent (const Device* device, const Target& target) const
{
    // A port opened at plugging 0 stops matching when an unplug makes it 1. Plugging in again
    // leaves it at 1, so the old port stays deaf and a newly opened one works.
    return device != nullptr && device->loader == target.loader && device->plugging == target.plugging && device->present;
}

void SimulatedMidiService::vanish (Device& device)
{
    // A second unplug in a row changes nothing. The loader is left in place, so a device unplugged
    // while running it comes back in the loader with its progress kept.
    if (! device.present)
        return;

    device.present = false;
    ++device.plugging;
}

void SimulatedMidiService::sendToListeners (const Target& target, const juce::MidiMessage& message)
{
    // A callback that sends takes the device lock while this one is held. Taking this one while
    // holding the device lock would reverse that order and could deadlock two threads.
    const juce::ScopedLock sl (listenerLock);

    for (auto& l : listeners)
        if (l->started && l->target.surface == target.surface && l->target.loader == target.loader && l->target.plugging == target.plugging)
            l->callback (message);
}

bool SimulatedMidiService::sendFromSurface (const juce::String& name, const juce::MidiMessage& message)
{
    Target target;

    {
        const juce::ScopedLock sl (lock);
        // findSurface takes the same lock again, which a juce::CriticalSection allows on one
        // thread. Holding it throughout keeps the check, the snapshot and the log line in step.
        auto* device = findDevice (findSurface (name));

        if (device == nullptr || device->loader != nullptr || ! device->present)
            return false;

        target = { device->surface, nullptr, device->plugging };
        log (portLabel (*device, false), "->", message);
    }

    sendToListeners (target, message);
    return true;
}

bool SimulatedMidiService::touch (const juce::String& name, int controlId)
{
    std::vector<juce::MidiMessage> messages;

    {
        const juce::ScopedLock sl (lock);
        const auto surface = findSurface (name);

        if (surface == nullptr)
            return false;

        // The messages are only collected here; they are sent after the lock is released, because
        // sending runs callbacks.
        messages = surface->messagesOfTouch (controlId, factoryPayloads);
    }

    bool sent = ! messages.empty();

    // The call stands before "&& sent" so that a later message still goes out when an earlier one
    // failed. The result is true only if there was at least one message and each was sent.
    for (auto& m : messages)
        sent = sendFromSurface (name, m) && sent;

    return sent;
}

void SimulatedMidiService::setFactoryPayloads (const std::vector<std::array<uint8_t, 6>>& payloads)
{
    const juce::ScopedLock sl (lock);
    factoryPayloads = payloads;
}

void SimulatedMidiService::unplug (const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    if (auto* device = findDevice (findSurface (name)))
        vanish (*device);
}

void SimulatedMidiService::plug (const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    if (auto* device = findDevice (findSurface (name)))
        device->present = true;
}

juce::String SimulatedMidiService::firstSurfaceName() const
{
    const juce::ScopedLock sl (lock);
    return devices.empty() ? juce::String() : devices.front().surface->getName();
}

bool SimulatedMidiService::handleInputLine (const juce::String& line)
{
    const auto read = InputLine::parse (line);
    const auto name = firstSurfaceName();
    auto done = [&] (bool ok, const juce::String& why)
    {
        if (! ok)
            logIgnored (line.trim(), why);
        return ok;
    };

    // These kinds are settled before a surface is asked for, so an unreadable line is logged with
    // its own reason even when there is no surface at all.
    switch (read.kind)
    {
        case InputLine::nothing:
            return true;
        case InputLine::unreadable:
            return done (false, read.why);
        default:
            break;
    }

    if (name.isEmpty())
        return done (false, "no simulated surface");

    // Only four kinds are left by now, so the default case is a line of message bytes.
    switch (read.kind)
    {
        case InputLine::unplug:
            unplug (name);
            return true;
        case InputLine::plug:
            plug (name);
            return true;
        case InputLine::touch:
            return done (touch (name, read.controlId), "nothing sent (no such control, or the surface is not there)");
        default:
            return done (sendFromSurface (name, read.midi), "nothing sent (the surface is not there)");
    }
}

void SimulatedMidiService::followInput (const juce::File& file)
{
    // The callback holds a bare pointer to the service, which is sound because the destructor lets
    // the follower go first. Calling this again replaces the earlier follower.
    inputFollower = std::make_unique<InputFollower> (file, [this] (const juce::String& line)
                                                     { handleInputLine (line); });
}

void SimulatedMidiService::logIgnored (const juce::String& line, const juce::String& why)
{
    // Takes the lock itself, since handleInputLine holds none when it reports a line.
    const juce::ScopedLock sl (lock);

    if (logStream != nullptr)
        logStream->writeText ("KELO_SIM_INPUT ignored: " + line + " (" + why + ")\n", false, false, nullptr);
}

// Does not take the lock: callers already hold it, which keeps lines from different threads whole
// and in the order the devices handled them.
void SimulatedMidiService::log (const juce::String& portName, const char* direction, const juce::MidiMessage& message)
{
    if (logStream == nullptr)
        return;

    logStream->writeText (portName + " " + direction + " " + hexBytes (message) + "\n", false, false, nullptr);
}
} // namespace sim
