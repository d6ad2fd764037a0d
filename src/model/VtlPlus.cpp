#include "model/VtlPlus.h"

#include "model/Identifiers.h"
#include "model/MappingFiles.h"
#include "model/MappingTransfer.h"
#include "model/SettingsStore.h"
#include "platform/MidiService.h"

using namespace catalogue;

JUCE_IMPLEMENT_SINGLETON (VtlPlus)

class VtlPlus::Impl
{
public:
    Impl()
    {
        properties = std::make_unique<SettingsStore>();
        root = juce::ValueTree (ids::modes);
        createDefaultMaps();
    }

    virtual ~Impl() = default;

    void createDefaultMaps()
    {
        if (root.getNumChildren() > 0)
            return;

        for (auto mode : { nuendo, logic, proTools, userDefined })
            root.appendChild (ControlMap (mode).getTree(), nullptr);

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
        auto& settings = properties->getCommonSettings();

        // One line of XML with its declaration (the framework's own Xml setter would drop it).
        if (const auto xml = root.createXml())
            settings.setValue ("modes", xml->toString (juce::XmlElement::TextFormat().singleLine()));
    }

    int modelId = transfer::modelIdM;
    int currentModeIndex = 1;
    std::unique_ptr<SettingsStore> properties;
    juce::ValueTree root;
    juce::ValueTree currentMap;
    juce::String outputDeviceName;
};

//==============================================================================
VtlPlus::VtlPlus()
    : impl (std::make_unique<Impl>())
{
}

VtlPlus::~VtlPlus()
{
    impl->saveSettings();
    impl.reset();
    clearSingletonInstance();
}

CtMode VtlPlus::getCurrentMode() const
{
    return getCurrentMap().getMode();
}

CtMode VtlPlus::currentModeOrCubase()
{
    const auto* model = getInstanceWithoutCreating();
    return model != nullptr ? model->getCurrentMode() : cubase;
}

ControlMap VtlPlus::currentMapOrNone()
{
    const auto* model = getInstance();
    return model != nullptr ? model->getCurrentMap() : ControlMap (juce::ValueTree());
}

ControlMap VtlPlus::getCurrentMap() const
{
    return ControlMap (impl->currentMap);
}

void VtlPlus::setMode (CtMode mode)
{
    impl->setMode (mode);
}

void VtlPlus::setModelId (int id)
{
    impl->modelId = id;
}

int VtlPlus::getModelId() const
{
    return impl->modelId;
}

void VtlPlus::setOutputDeviceName (const juce::String& name)
{
    impl->outputDeviceName = name;
}

juce::String VtlPlus::getOutputDeviceName() const
{
    return impl->outputDeviceName;
}

juce::Result VtlPlus::saveToFile (const juce::File& file)
{
    if (! impl->currentMap.isValid())
        return juce::Result::fail ("Could not save current mapping to disk");

    if (! mappingfiles::write (impl->currentMap, file))
        return juce::Result::fail ("Failed to write mapping file");

    return juce::Result::ok();
}

juce::Result VtlPlus::loadFromFile (const juce::File& file)
{
    const ControlMap map (mappingfiles::read (file));

    if (! map.isValid())
        return juce::Result::fail ("Could not load mapping data");

    const auto mode = map.getMode();
    auto& root = impl->root;
    const int position = root.indexOf (impl->findMap (mode));

    if (position >= 0)
        root.removeChild (position, nullptr);

    root.addChild (map.getTree(), position, nullptr);
    impl->setMode (mode);

    if (mode == userDefined)
        mappingfiles::copyIntoUserDefinedTable (map);

    return juce::Result::ok();
}

juce::Result VtlPlus::sendToDevice()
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

    impl->modelId = variantX ? transfer::modelIdX : transfer::modelIdM;
    const auto bytes = transfer::build (map, impl->modelId);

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

juce::ValueTree VtlPlus::getRoot() const
{
    return impl->root;
}
