/*
 * Keeps a combo box of port names in step with a list that may change while the dialog is open,
 * and ends the dialog on Connect or Cancel. The constructor and the timer both go through
 * showNames, which rebuilds the list, restores the choice and decides which of list, notice and
 * note are visible. The selected name is stored apart from the combo box, so that it outlasts a
 * rebuild.
 */
#include "ui/PortPicker.h"

namespace ui
{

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
    addChildComponent (emptyNotice);
    addChildComponent (note);

    emptyNotice.setText (options.whenEmpty, juce::dontSendNotification);
    emptyNotice.setJustificationType (juce::Justification::centred);
    // Dark on the dialogs' light grey, as the editor's own labels are.
    emptyNotice.setColour (juce::Label::textColourId, juce::Colours::black);
    // At a scale of 1 long text wraps or is shortened instead of being squeezed.
    emptyNotice.setMinimumHorizontalScale (1.0f);
    note.setJustificationType (juce::Justification::centredLeft);
    note.setColour (juce::Label::textColourId, juce::Colours::black);
    note.setMinimumHorizontalScale (1.0f);
    note.setFont (juce::Font (13.0f));

    // Set before showNames, which looks this name up to make the first choice.
    selectedName = options.initial;
    showNames (options.names);

    cancelButton.addListener (this);
    connectButton.addListener (this);
    // Return connects wherever the focus lies in the dialog; Escape is the dialog's close button.
    connectButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    deviceList.addListener (this);

    setSize (width, height);

    if (options.listNames != nullptr)
        startTimer (refreshIntervalMs);
}

PortPicker::~PortPicker() = default;

void PortPicker::refreshNames()
{
    if (options.listNames == nullptr)
        return;

    // An unchanged list is left alone, so the combo box is not rebuilt at every tick.
    if (const auto names = options.listNames(); names != shownNames)
        showNames (names);
}

void PortPicker::showNames (const juce::StringArray& names)
{
    // The name chosen stays chosen while it is offered; otherwise the first is, as at first.
    const auto chosen = selectedName;
    shownNames = names;

    deviceList.clear (juce::dontSendNotification);
    // Item ids start at 1 because a combo box reserves 0 for no selection.
    deviceList.addItemList (names, 1);
    // indexOf gives -1 for a name no longer offered, which jmax turns into 0, the first item. With
    // no names at all nothing is selected, and the stored name becomes empty.
    deviceList.setSelectedItemIndex (juce::jmax (0, names.indexOf (chosen)), juce::dontSendNotification);
    // The changes above send no notification, so comboBoxChanged does not run and the name is
    // stored here.
    selectedName = deviceList.getText();

    const bool nothingToOffer = names.isEmpty() && options.whenEmpty.isNotEmpty();
    emptyNotice.setVisible (nothingToOffer);
    deviceList.setVisible (! nothingToOffer);
    connectButton.setEnabled (! nothingToOffer);

    const auto noteText = options.describe != nullptr && ! nothingToOffer ? options.describe (names) : juce::String();
    note.setText (noteText, juce::dontSendNotification);
    note.setVisible (noteText.isNotEmpty());
}

void PortPicker::resized()
{
    // At 300 by 200 the list covers y 76 to 100, and the note above it ends at y 72.
    deviceList.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);
    emptyNotice.setBounds (8, 8, getWidth() - 16, getHeight() - 56);
    note.setBounds (8, 4, getWidth() - 16, getHeight() / 2 - 32);

    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);

    if (options.cancelOnTheLeft)
    {
        cancelButton.setBounds (strip.removeFromLeft (buttonWidth));
        connectButton.setBounds (strip.removeFromLeft (buttonWidth));
    }
    else
    {
        // Cancel is cut off first and so lies outermost: x 190 to 290, with Connect at 90 to 190.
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

    // Outside a DialogWindow there is nothing to close, and both buttons do nothing.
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
        // A click that arrives while the notice replaces the list must not end the dialog without
        // a name.
        if (! connectButton.isEnabled())
            return;

        // A refused name leaves the dialog open for another choice.
        if (options.accepts == nullptr || options.accepts (deviceList.getText()))
            dialog->exitModalState (1);
    }
}

} // namespace ui
