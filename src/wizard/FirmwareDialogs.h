#pragma once

#include "firmware/FirmwareCatalogue.h"
#include "ui/PortPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The small dialogs of the firmware wizard. Each reports the user's choice through its dialog
    window's modal result: 1 for the confirming button, anything else otherwise.
*/
namespace wizard
{
/** The port dialog of the Connect and Activate steps, offering the names given: the running
    device's port in Connect, its loader's in Activate. Connect takes any name, or none from an
    empty list; Cancel closes after a short pause.
*/
ui::PortPicker::Options wizardPortOptions (const juce::StringArray& names);

/** Lets the user pick one entry of the firmware catalogue. */
class FirmwareSelectComponent final : public juce::Component,
                                      public juce::Button::Listener,
                                      public juce::ComboBox::Listener
{
public:
    /** Shares the entries, which must outlive the dialog. */
    explicit FirmwareSelectComponent (const std::vector<firmware::FirmwareEntry>& entries);
    ~FirmwareSelectComponent() override;

    /** The chosen file under the firmware server's base URL; an empty URL without a choice. */
    juce::URL getFirmwareUrl() const;

    /** The index of the entry chosen in the list; -1 without a choice. */
    int getSelectedIndex() const;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    juce::ComboBox& getFirmwareList() { return versionList; }
    juce::TextButton& getLoadButton() { return loadButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

private:
    juce::ComboBox versionList;
    juce::TextButton cancelButton { "Cancel" }, loadButton { "Load" };
    const std::vector<firmware::FirmwareEntry>& entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};
} // namespace wizard
