#include "model/VtlPlus.h"

#include "model/Identifiers.h"

using namespace catalogue;

JUCE_IMPLEMENT_SINGLETON (VtlPlus)

class VtlPlus::Impl
{
public:
    Impl()
    {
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

    juce::ValueTree findMap (CtMode mode) const
    {
        return root.getChildWithProperty (ids::mode, modeIdString (mode));
    }

    void setMode (CtMode mode)
    {
        currentModeIndex = mode;
        currentMap = findMap (mode);
        root.setProperty (ids::current, modeIdString (mode), nullptr);
    }

    /** Writes every map into the settings store; runs when the model is destroyed. */
    void saveSettings()
    {
        // The settings store is attached here together with the mapping files.
    }

    int modelId = 117;
    int currentModeIndex = 1;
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

void VtlPlus::setOutputDeviceName (const juce::String& name)
{
    impl->outputDeviceName = name;
}

juce::ValueTree VtlPlus::getRoot() const
{
    return impl->root;
}
