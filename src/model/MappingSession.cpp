#include "model/MappingSession.h"

#include "model/Identifiers.h"
#include "model/MappingFiles.h"
#include "model/MappingTransfer.h"
#include "model/SettingsStore.h"
#include "platform/MidiService.h"

#include "protocol/Products.h"

using namespace catalogue;

class MappingSession::Impl
{
public:
    explicit Impl (Settings settingsIn)
        : settings (settingsIn)
    {
        properties = std::make_unique<SettingsStore>();
        root = juce::ValueTree (ids::modes);
    }

    virtual ~Impl() = default;

    /** Building each map resets the record tables of its mode: those of HUI, or those of every
        other mode at once. The user-defined map, built last, leaves every table at its defaults.
    */
    void createDefaultMaps (RecordTables& records, JogFunction jog)
    {
        root.removeAllChildren (nullptr);

        for (auto mode : { nuendo, logic, proTools, userDefined })
            root.appendChild (ControlMap (mode, records, jog).getTree(), nullptr);

        setMode (nuendo);
    }

    /** The first map whose "mode" reads as that mode, the way getMode reads it, so that a loaded
        map with blanks round its mode, or with none, is found again under the mode it stands for.
    */
    juce::ValueTree findMap (CtMode mode) const
    {
        for (const auto& child : root)
            if (ControlMap (child).getMode() == mode)
                return child;

        return {};
    }

    void setMode (CtMode mode)
    {
        currentModeIndex = mode;
        currentMap = findMap (mode);
        root.setProperty (ids::current, modeIdString (mode), nullptr);
    }

    /** Writes every map into the settings store; runs when the model is destroyed. Nothing reads them back. */
    void saveSettings()
    {
        if (settings == Settings::untouched)
            return;

        auto& common = properties->getCommonSettings();

        // One line of XML with its declaration (the framework's own Xml setter would drop it).
        if (const auto xml = root.createXml())
            common.setValue ("modes", xml->toString (juce::XmlElement::TextFormat().singleLine()));
    }

    /** Puts the map in place of any map of its mode, or adds it, and makes it current. */
    void replaceMap (const ControlMap& map)
    {
        const auto mode = map.getMode();
        const int position = root.indexOf (findMap (mode));

        if (position >= 0)
            root.removeChild (position, nullptr);

        root.addChild (map.getTree(), position, nullptr);
        setMode (mode);
    }

    const Settings settings;
    int modelId = transfer::modelIdM;
    int currentModeIndex = 1;
    std::unique_ptr<SettingsStore> properties;
    juce::ValueTree root;
    juce::ValueTree currentMap;
    juce::String outputDeviceName;
};

//==============================================================================
MappingSession::MappingSession (Settings settings)
    : impl (std::make_unique<Impl> (settings))
{
    impl->createDefaultMaps (records, jog);
}

MappingSession::~MappingSession()
{
    impl->saveSettings();
}

void MappingSession::useDefaultMap (CtMode mode)
{
    impl->replaceMap (ControlMap (mode, records, jog));
}

void MappingSession::resetMaps()
{
    impl->createDefaultMaps (records, jog);
    impl->outputDeviceName.clear();
}

CtMode MappingSession::getCurrentMode() const
{
    return getCurrentMap().getMode();
}

void MappingSession::setUnit (Unit newUnit)
{
    unit = newUnit;
    impl->modelId = unit == Unit::x ? orvel::productIds::vantelXPlus : orvel::productIds::vantelMPlus;
}

ControlMap MappingSession::getCurrentMap() const
{
    return ControlMap (impl->currentMap);
}

void MappingSession::setMode (CtMode mode)
{
    impl->setMode (mode);
}

void MappingSession::setModelId (int id)
{
    impl->modelId = id;
}

int MappingSession::getModelId() const
{
    return impl->modelId;
}

void MappingSession::setOutputDeviceName (const juce::String& name)
{
    impl->outputDeviceName = name;
}

juce::String MappingSession::getOutputDeviceName() const
{
    return impl->outputDeviceName;
}

juce::Result MappingSession::saveToFile (const juce::File& file)
{
    if (! impl->currentMap.isValid())
        return juce::Result::fail ("Could not save current mapping to disk");

    if (! mappingfiles::write (impl->currentMap, file))
        return juce::Result::fail ("Failed to write mapping file");

    return juce::Result::ok();
}

juce::Result MappingSession::loadFromFile (const juce::File& file)
{
    const ControlMap map (mappingfiles::read (file));

    if (! map.isValid())
        return juce::Result::fail ("Could not load mapping data");

    const auto mode = map.getMode();
    impl->replaceMap (map);

    if (mode == userDefined)
        mappingfiles::copyIntoUserDefinedTable (map, records, jog);

    return juce::Result::ok();
}

juce::Result MappingSession::sendToDevice()
{
    const auto map = getCurrentMap();
    const auto& name = impl->outputDeviceName;

    if (name.isEmpty())
        return juce::Result::fail ("No device selected");

    auto& midi = platform::MidiService::get();
    const int index = midi.getOutputNames().indexOf (name);

    if (index < 0)
        return juce::Result::fail (name + ": device does not exist");

    auto port = midi.openOutput (index);

    if (port == nullptr)
        return juce::Result::fail (name + ": could not open device");

    impl->modelId = unit == Unit::x ? transfer::modelIdX : transfer::modelIdM;
    const auto bytes = buildTransfer();

    // The system takes messages for a port that has gone without complaint, so the transfer looks
    // for the port after every block and at the end: a surface unplugged midway is no success.
    auto portIsPresent = [&]
    { return midi.getOutputNames().contains (name); };

    const auto disconnected = juce::Result::fail (name + ": device was disconnected during the transfer");

    port->sendMessageNow (transfer::headerMessage (bytes.header));

    for (const auto& payload : bytes.payloads)
    {
        port->sendBlockOfMessagesNow (transfer::blockMessages (payload));
        juce::Thread::sleep (transfer::blockPauseMs);

        if (! portIsPresent())
            return disconnected;
    }

    port->sendMessageNow (transfer::closingMessage());
    return portIsPresent() ? juce::Result::ok() : disconnected;
}

transfer::Transfer MappingSession::buildTransfer() const
{
    return transfer::build (getCurrentMap(), unit == Unit::x ? transfer::modelIdX : transfer::modelIdM, records, jog);
}

juce::ValueTree MappingSession::getRoot() const
{
    return impl->root;
}
