#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{

/** The content of a dialog that lets the user pick one MIDI port by name: a list across the middle
    and two buttons, Cancel and Connect, at the bottom. Connect ends the dialog's modal state with 1;
    Cancel closes it as its close button does.

    The editor offers the ports that belong to a surface, the firmware wizard every input; the
    options say what each of them needs.
*/
class PortPicker final : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         private juce::Timer
{
public:
    struct Options
    {
        /** The names offered, in this order; the first one is chosen at first. */
        juce::StringArray names;

        /** Connect ends the dialog only for a name that this accepts; for any name, or none, when empty. */
        std::function<bool (const juce::String&)> accepts;

        /** Cancel at the left edge with Connect beside it; otherwise both at the right, Cancel last. */
        bool cancelOnTheLeft = false;

        /** Cancel waits this long before the dialog closes. */
        int cancelDelayMs = 0;

        /** When set, the names are asked for again every refreshIntervalMs while the picker
            lives, and the list follows them: a device plugged in or out while the dialog is open
            comes or goes, and the name chosen stays chosen while it is offered.
        */
        std::function<juce::StringArray()> listNames;

        /** When set, shown in place of the list while there is no name to offer, and Connect is off
            meanwhile; otherwise an empty list is shown, and Connect works as for any name.
        */
        juce::String whenEmpty;

        /** The name chosen at first when it is offered (such as the device connected now);
            otherwise the first name is.
        */
        juce::String initial;

        /** When set, a line above the list says this of the names offered (nothing when empty). */
        std::function<juce::String (const juce::StringArray&)> describe;
    };

    /** As often as the editor's connection compares the port list. */
    static constexpr int refreshIntervalMs = 500;

    explicit PortPicker (Options options);
    ~PortPicker() override;

    juce::String getSelectedDeviceName() const { return selectedName; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Asks options.listNames for the names now, as the timer does, and shows them if they changed. */
    void refreshNames();

    /** The text shown in place of an empty list (see Options::whenEmpty); hidden otherwise. */
    juce::Label& getEmptyNotice() { return emptyNotice; }

    /** The line above the list (see Options::describe). */
    juce::Label& getNote() { return note; }

    juce::ComboBox& getDeviceList() { return deviceList; }
    juce::TextButton& getConnectButton() { return connectButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    /** The list of ports, whose arrow keys choose, but which leaves Return to the dialog's
        Connect: a combo box would open its menu on it.
    */
    struct PortList final : juce::ComboBox
    {
        bool keyPressed (const juce::KeyPress& key) override { return key != juce::KeyPress::returnKey && juce::ComboBox::keyPressed (key); }
    };

    void timerCallback() override { refreshNames(); }
    void showNames (const juce::StringArray& names);

    const Options options;
    juce::StringArray shownNames;
    juce::Label emptyNotice, note;
    PortList deviceList;
    juce::TextButton cancelButton { "Cancel" }, connectButton { "Connect" };
    juce::String selectedName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortPicker)
};

} // namespace ui
