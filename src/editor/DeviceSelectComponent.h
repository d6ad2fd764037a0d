#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The content of the "Select your device" dialog: the output ports that belong to the surface. */
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    juce::String getSelectedDeviceName() const { return selectedName; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** True when the name, ignoring case, holds "Vantel", or both "orvel" and "midi". */
    static bool isAcceptedDeviceName (const juce::String& name);

    /** The system's output port names in its order, without duplicates or blank names, that are accepted. */
    static juce::StringArray listAcceptedOutputDevices();

    juce::ComboBox& getDeviceList() { return deviceList; }
    juce::TextButton& getConnectButton() { return connectButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    juce::ComboBox deviceList;
    juce::TextButton cancelButton { "Cancel" }, connectButton { "Connect" };
    juce::String selectedName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};
