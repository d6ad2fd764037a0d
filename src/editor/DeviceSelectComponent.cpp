/*
 * Lets the user pick a MIDI output port from those whose names are accepted, inside a dialog
 * window. The list is read once, on construction, and selectedName follows its selection. Connect
 * ends the dialog with result 1, after which the name can be read.
 */
#include "editor/DeviceSelectComponent.h"

#include "platform/MidiService.h"

DeviceSelectComponent::DeviceSelectComponent()
{
    setName ("DeviceSelectComponent");
    cancelButton.setButtonText ("Cancel");
    connectButton.setButtonText ("Connect");

    addAndMakeVisible (connectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceList);

    deviceList.addItemList (listAcceptedOutputDevices(), 1);
    deviceList.setSelectedItemIndex (0, juce::dontSendNotification);
    // Copied by hand, because the selection above sends no notification and the listener is not
    // yet added.
    selectedName = deviceList.getText();

    cancelButton.addListener (this);
    connectButton.addListener (this);
    deviceList.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

bool DeviceSelectComponent::isAcceptedDeviceName (const juce::String& name)
{
    return name.containsIgnoreCase ("Vantel")
           || (name.containsIgnoreCase ("orvel") && name.containsIgnoreCase ("midi"));
}

juce::StringArray DeviceSelectComponent::listAcceptedOutputDevices()
{
    juce::StringArray accepted;

    for (auto& name : platform::listMidiPorts (true))
        if (isAcceptedDeviceName (name))
            accepted.add (name);

    return accepted;
}

void DeviceSelectComponent::resized()
{
    deviceList.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    // At 300 by 200 the strip spans x -10 to 290, so Cancel takes 190 to 290 and Connect 90 to
    // 190.
    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    connectButton.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedName = deviceList.getText();
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
    else if (button == &connectButton)
    {
        // The name is tested again, so with no port listed Connect leaves the dialog open.
        if (isAcceptedDeviceName (deviceList.getText()) && dialog != nullptr)
            dialog->exitModalState (1);
    }
}
