/*
 * Lays out the row of buttons and passes their clicks on. The constructor sets up the five buttons
 * from one table and registers the toolbar as listener of each, so that a click arrives in
 * buttonClicked, which picks the action by the button's address. A right-click on the load button
 * takes its own path, through onPopupMenu. The positions follow from a few constants, checked
 * against the public size when compiling.
 */
#include "editor/Toolbar.h"

namespace editor
{

namespace layout
{
namespace
{
/** The firmware button stands apart at the left; the other four follow each other at pitch. */
constexpr int buttonWidth = 94, buttonHeight = 23, firmwareGap = 184, pitch = 106;

// 94 + 184 + 3 * 106 + 94 = 690. A pitch runs from left edge to left edge, so 12 pixels stay free
// between neighbours.
static_assert (buttonWidth + firmwareGap + 3 * pitch + buttonWidth == Toolbar::width);
static_assert (buttonHeight == Toolbar::height);
} // namespace
} // namespace layout

Toolbar::Toolbar (model::MappingSession& sessionToUse, juce::Component& dialogOwnerToUse, platform::MidiService& midiToUse, platform::Prompts& promptsToUse)
    : session (sessionToUse)
    , dialogOwner (dialogOwnerToUse)
    , midi (midiToUse)
    , prompts (promptsToUse)
{
    struct Entry
    {
        CommandButton* button;
        const char* text;
        const char* description;
    };

    const Entry entries[] = {
        { &saveButton, "Save File", "Saves the current mapping to a file" },
        { &loadButton, "Load File", "Loads a mapping from a file; right-click for the files used lately" },
        { &sendButton, "Send Data", "Sends the current mapping to the surface" },
        { &firmwareButton, "Firmware Upgrade", "Upgrades the firmware of a device" },
        { &connectButton, "Connect", "Chooses the MIDI port of the surface" }
    };

    // Each entry is copied, but its pointer still leads to the member button, so the table need
    // not outlive the constructor.
    for (auto [button, text, description] : entries)
    {
        addAndMakeVisible (*button);
        button->setButtonText (text);
        button->setTitle (text);
        button->setDescription (description);
        button->addListener (this);
    }

    loadButton.setTooltip ("Right-click for the files used lately");
    // The menu is made anew at each right-click, so it shows the recent files as they are then.
    loadButton.onPopupMenu = [this]
    {
        makeRecentFilesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&loadButton));
    };

    // Only the buttons take the mouse; between them it reaches the editor below.
    setInterceptsMouseClicks (false, true);
}

Toolbar::~Toolbar() = default;

std::unique_ptr<juce::AccessibilityHandler> Toolbar::createAccessibilityHandler()
{
    // A screen reader finds the buttons as parts of the editor, as the user sees them.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

// Each button after connectButton is placed from the one before it, so the order of these lines
// matters: the left edges come to 0, 278, 384, 490 and 596.
void Toolbar::resized()
{
    firmwareButton.setBounds (0, 0, layout::buttonWidth, layout::buttonHeight);
    connectButton.setBounds (layout::buttonWidth + layout::firmwareGap, 0, layout::buttonWidth, layout::buttonHeight);
    sendButton.setBounds (connectButton.getX() + layout::pitch, 0, layout::buttonWidth, layout::buttonHeight);
    loadButton.setBounds (sendButton.getX() + layout::pitch, 0, layout::buttonWidth, layout::buttonHeight);
    saveButton.setBounds (loadButton.getX() + layout::pitch, 0, layout::buttonWidth, layout::buttonHeight);
}

// Without an onFirmwareUpgrade callback, a click on the firmware button does nothing.
void Toolbar::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        saveFile();
    else if (button == &loadButton)
        loadFile();
    else if (button == &sendButton)
        sendData();
    else if (button == &connectButton)
        connect();
    else if (button == &firmwareButton && onFirmwareUpgrade != nullptr)
        onFirmwareUpgrade();
}

} // namespace editor
