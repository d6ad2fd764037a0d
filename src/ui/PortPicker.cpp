#include "ui/PortPicker.h"

namespace
{
constexpr int width = 300, height = 200;
constexpr int buttonWidth = 100;
} // namespace

PortPicker::PortPicker (Options optionsIn)
    : options (std::move (optionsIn))
{
    // The name both dialogs' contents have always had.
    setName ("DeviceSelectComponent");

    addAndMakeVisible (connectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceList);

    deviceList.addItemList (options.names, 1);
    deviceList.setSelectedItemIndex (0, juce::dontSendNotification);
    selectedName = deviceList.getText();

    cancelButton.addListener (this);
    connectButton.addListener (this);
    deviceList.addListener (this);

    setSize (width, height);
}

PortPicker::~PortPicker() = default;

void PortPicker::resized()
{
    deviceList.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);

    if (options.cancelOnTheLeft)
    {
        cancelButton.setBounds (strip.removeFromLeft (buttonWidth));
        connectButton.setBounds (strip.removeFromLeft (buttonWidth));
    }
    else
    {
        cancelButton.setBounds (strip.removeFromRight (buttonWidth));
        connectButton.setBounds (strip.removeFromRight (buttonWidth));
    }
}

void PortPicker::comboBoxChanged (juce::ComboBox*)
{
    selectedName = deviceList.getText();
}

void PortPicker::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (dialog == nullptr)
        return;

    if (button == &cancelButton)
    {
        if (options.cancelDelayMs > 0)
            juce::Thread::sleep (options.cancelDelayMs);

        dialog->closeButtonPressed();
    }
    else if (button == &connectButton)
    {
        if (options.accepts == nullptr || options.accepts (deviceList.getText()))
            dialog->exitModalState (1);
    }
}
