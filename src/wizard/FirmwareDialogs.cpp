/*
 * Sets up the port picker's options and provides the content of the firmware selection dialog.
 * That content owns no window: its buttons find the DialogWindow around it and end its modal run,
 * and the opener then reads the selection from the component, which it still holds.
 */
#include "wizard/FirmwareDialogs.h"

namespace wizard
{
namespace
{
constexpr int dialogWidth = 300, dialogHeight = 200;
constexpr int cancelDelayMs = 300;
} // namespace

//==============================================================================
ui::PortPicker::Options wizardPortOptions (const juce::StringArray& names)
{
    ui::PortPicker::Options options;
    options.names = names;
    options.cancelOnTheLeft = true;
    options.cancelDelayMs = cancelDelayMs;
    return options;
}

//==============================================================================
FirmwareSelectComponent::FirmwareSelectComponent (const std::vector<firmware::FirmwareEntry>& entriesIn)
    : entries (entriesIn)
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (loadButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (versionList);

    // ComboBox keeps id 0 for "nothing selected", so ids start at 1. Rows follow the order of the
    // entries: entries[2] gets id 3 and sits at row index 2, which lets a row index serve as an
    // entry index.
    for (size_t i = 0; i < entries.size(); ++i)
        versionList.addItem (entries[i].name + " v" + entries[i].version, (int) i + 1);

    // With no entries there is no row 0 to select, and getSelectedIndex() goes on returning -1.
    versionList.setSelectedItemIndex (0, juce::sendNotificationAsync);

    loadButton.addListener (this);
    cancelButton.addListener (this);
    versionList.addListener (this);

    setSize (dialogWidth, dialogHeight);
}

FirmwareSelectComponent::~FirmwareSelectComponent() = default;

int FirmwareSelectComponent::getSelectedIndex() const
{
    const int index = versionList.getSelectedItemIndex();
    // With three entries, 0 to 2 pass and the combo box's own -1 stays -1, so getFirmwareUrl()
    // cannot index outside the vector.
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? index : -1;
}

juce::URL FirmwareSelectComponent::getFirmwareUrl() const
{
    const int index = getSelectedIndex();
    return index >= 0 ? firmware::firmwareFileUrl (entries[(size_t) index]) : juce::URL();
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

    // Outside a DialogWindow there is no modal state to end, so a click does nothing.
    if (dialog == nullptr)
        return;

    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &loadButton)
        dialog->exitModalState (1);
}
} // namespace wizard
