#include "wizard/FirmwareDialogs.h"

#include "firmware/FirmwareServer.h"
#include "platform/MidiService.h"

namespace orvel
{
namespace
{
constexpr int dialogWidth = 300, dialogHeight = 200;
constexpr int cancelDelayMs = 300;

/** Both dialogs: the list across the middle, two buttons of 100 at the bottom left. */
void layOut (juce::Component& dialog, juce::ComboBox& list, juce::Button& first, juce::Button& second)
{
    const int w = dialog.getWidth(), h = dialog.getHeight();
    list.setBounds (8, h / 2 - 24, w - 16, 24);

    auto strip = dialog.getLocalBounds().removeFromBottom (30).translated (-10, -10);
    first.setBounds (strip.removeFromLeft (100));
    second.setBounds (strip.removeFromLeft (100));
}
} // namespace

//==============================================================================
DeviceSelectComponent::DeviceSelectComponent()
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (connectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceList);

    deviceList.addItemList (platform::listMidiPorts (false), 1);
    deviceList.setSelectedItemIndex (0, juce::dontSendNotification);
    selectedName = deviceList.getText();

    cancelButton.addListener (this);
    connectButton.addListener (this);
    deviceList.addListener (this);

    setSize (dialogWidth, dialogHeight);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

void DeviceSelectComponent::resized()
{
    layOut (*this, deviceList, cancelButton, connectButton);
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedName = deviceList.getText();
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (dialog == nullptr)
        return;

    if (button == &cancelButton)
    {
        juce::Thread::sleep (cancelDelayMs);
        dialog->closeButtonPressed();
    }
    else if (button == &connectButton)
    {
        dialog->exitModalState (1);
    }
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
    const auto entry = getSelectedEntry();
    const auto base = firmwareServerBaseUrl();

    if (! entry.isValid() || base.isEmpty())
        return {};

    return juce::URL (base + entry.getProperty ("fw").toString());
}

void FirmwareSelectComponent::resized()
{
    layOut (*this, versionList, loadButton, cancelButton);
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
