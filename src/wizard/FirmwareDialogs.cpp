#include "wizard/FirmwareDialogs.h"

#include "firmware/FirmwareCatalogue.h"

namespace orvel
{
namespace
{
constexpr int dialogWidth = 300, dialogHeight = 200;
constexpr int cancelDelayMs = 300;
} // namespace

//==============================================================================
PortPicker::Options wizardPortOptions (const juce::StringArray& names)
{
    PortPicker::Options options;
    options.names = names;
    options.cancelOnTheLeft = true;
    options.cancelDelayMs = cancelDelayMs;
    return options;
}

//==============================================================================
FirmwareSelectComponent::FirmwareSelectComponent (juce::ValueTree& list)
    : firmwareList (list)
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (loadButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (versionList);

    for (int i = 0; i < firmwareList.getNumChildren(); ++i)
    {
        const auto entry = firmwareList.getChild (i);
        versionList.addItem (entry.getProperty ("name").toString() + " v" + entry.getProperty ("version").toString(), i + 1);
    }

    versionList.setSelectedItemIndex (0, juce::sendNotificationAsync);

    loadButton.addListener (this);
    cancelButton.addListener (this);
    versionList.addListener (this);

    setSize (dialogWidth, dialogHeight);
}

FirmwareSelectComponent::~FirmwareSelectComponent() = default;

juce::ValueTree FirmwareSelectComponent::getSelectedEntry() const
{
    // Outside the list's range getChild gives an invalid tree.
    return firmwareList.getChild (versionList.getSelectedItemIndex());
}

juce::URL FirmwareSelectComponent::getFirmwareUrl() const
{
    return firmwareFileUrl (getSelectedEntry());
}

void FirmwareSelectComponent::resized()
{
    // The list across the middle, two buttons of 100 at the bottom left, as in the port dialog.
    versionList.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    loadButton.setBounds (strip.removeFromLeft (100));
    cancelButton.setBounds (strip.removeFromLeft (100));
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (dialog == nullptr)
        return;

    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &loadButton)
        dialog->exitModalState (1);
}
} // namespace orvel
