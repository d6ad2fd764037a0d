#pragma once

#include "editor/ControlSection.h"
#include "editor/EditorWidgets.h"
#include "editor/MixerSection.h"
#include "editor/MonitorComponent.h"
#include "editor/ScaledPicture.h"
#include "editor/StatusLine.h"
#include "model/SurfaceConnection.h"
#include "model/SurfaceMessages.h"

#include <optional>

/** The editor: the picture of the device with its two panels of controls, the lists that show
    and edit the selected control's message, the toolbar, the M/X switch and the logo.

    Layout, painting and routing live in ContentComponent.cpp; selecting and editing controls in
    ControlSelection.cpp; undo, copy and paste in EditCommands.cpp; the toolbar's actions and the
    question at quit in ToolbarActions.cpp.
*/
class ContentComponent final : public juce::Component,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener
{
public:
    explicit ContentComponent (MappingSession& session);
    ~ContentComponent() override;

    /** Starts decoding the pictures that the next editor's first paint shows, on other threads: the
        program calls it as it starts, long before it makes the editor.
    */
    static void decodePicturesAhead();

    /** Whether the pictures that a paint shows now are decoded, so that it need not wait for them
        (nor hold their decoding's buffers and a window's image at once).
    */
    bool arePicturesReady() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Shows the X unit when x is true, the M unit otherwise; the window follows the new width. */
    void setVariant (bool x);
    bool showsX() const { return session.getUnit() == MappingSession::Unit::x; }

    MappingSession& getSession() { return session; }

    juce::Rectangle<int> variantSwitchBounds() const;
    juce::Rectangle<int> logoBounds() const;

    void showAbout();

    /** The Firmware Upgrade button: asks the owner of the editor to open the upgrade for the unit
        shown (its product id).
    */
    void openFirmwareUpgrade();
    std::function<void (int presetProductId)> onFirmwareUpgrade;

    //==============================================================================
    // Selection and editing.
    void clearSelection();
    MappableButton* findSelectedControl() const;
    void refreshBindings();
    void showControl (MappableButton& control);
    void fillEditor (MapComboBox& list, MappableButton& control);
    void updateJogPageSwitches();
    void updateJogSides();

    //==============================================================================
    // Undo, copy and paste.

    /** Takes back the last change to the maps (Ctrl+Z) and shows the mode and the map it puts back. */
    void undo();

    /** Makes the change last taken back again (Ctrl+Shift+Z or Ctrl+Y). */
    void redo();

    /** Copies the control's message: its type, channel and data byte (Ctrl+C copies the selected
        control's). Fails, saying why, where the control has no such message (HUI mode, the jog
        page buttons, a control the map lacks).
    */
    juce::Result copyMessage (MappableButton& control);

    /** Gives the control the message copied, as one change (Ctrl+V pastes to the selected control).
        Fails, saying why, outside the user-defined mode or with nothing copied.
    */
    juce::Result pasteMessage (MappableButton& control);

    /** Gives this control of each of the eight strips the message copied, as one change: the
        control's own strip gets it as it is, every other strip with its channel and data byte
        stepped as the strips' defaults step from this strip to it. Fails, saying why and changing
        nothing, where pasteMessage would, for a control of no strip, or when a strip's channel or
        data byte would leave its range.
    */
    juce::Result pasteToEveryStrip (MappableButton& control);

    /** The menu of a right click on a control: Copy, Paste and "Paste to this control of every
        strip", each with its action; the entries that cannot be used are off, and lines after them
        that cannot be chosen say why.
    */
    juce::PopupMenu makeControlMenu (MappableButton& control);

    //==============================================================================
    /** Quits through quit at once when no map has changes that were neither saved nor sent;
        otherwise asks, without waiting, whether to save them: Save opens the save dialog and quits
        after a successful save (asking again first while another map has such changes), Discard
        quits, Cancel stays. A question already open is not asked twice.
    */
    void askToQuit (std::function<void()> quit);

    //==============================================================================
    // What tests and the toolbar reach.
    MixerSection& getMixerSection() { return mixerSection; }
    ControlSection& getControlSection() { return controlSection; }
    CtModeComboBox& getModeBox() { return modeBox; }
    MapComboBox& getMessageBox() { return messageBox; }
    MapComboBox& getChannelBox() { return channelBox; }
    MapComboBox& getMsgTypeBox() { return msgTypeBox; }
    juce::Label& getMessageLabel() { return messageLabel; }
    CommandButton& getSaveButton() { return saveButton; }
    CommandButton& getLoadButton() { return loadButton; }
    CommandButton& getSendButton() { return sendButton; }
    CommandButton& getFirmwareButton() { return firmwareButton; }
    CommandButton& getConnectButton() { return connectButton; }

    StatusLine& getStatusLine() { return statusLine; }

    /** Shows the monitor's window (F2, or the status line's button), making it the first time. */
    void openMonitor();
    MonitorWindow* getMonitorWindow() const { return monitorWindow.get(); }

    /** Listens to the surface chosen in "Select your device" (and to the one the session names as
        the editor is made).
    */
    SurfaceConnection& getSurfaceConnection() { return surface; }

    /** A message from the connected surface: the monitor lists it, and the control that sends it
        under the current map, unit and jog page is selected as a click would select it (the last
        such control of the messages that arrive together). A message that no control sends
        selects nothing and leaves the selection as it is.
    */
    void surfaceSent (const juce::MidiMessage& message, juce::Time arrival);

    /** The control of either panel with that id, or nullptr. */
    MappableButton* getControl (int id) const;

    /** The text of the hover box, empty when none is shown. */
    juce::String getHoverText() const;

    /** Whether the picture of that unit or its switch has been decoded, which drawing it does. */
    bool isUnitPictureDecoded (bool x) const { return (x ? surfaceImageX : surfaceImageM).isDecoded() || (x ? switchImageX : switchImageM).isDecoded(); }

private:
    void selectControl (MappableButton& control);
    void editSelectedControl (juce::ComboBox* list);
    void showChangedMap();
    void resetCurrentMap();
    void openControlMenu (MappableButton& control);
    juce::String whyNoCopy (MappableButton& control) const;
    juce::String whyNoPaste (MappableButton& control) const;
    MappableButton* jogPartnerOf (MappableButton& control) const;

    /** A control's message as the lists show it. */
    struct Message
    {
        int typeCode = 0, channel = 1, data = 0;
    };

    void applyMessage (MappableButton& control, const Message& message);
    /** True once the map is saved. */
    bool saveFile();
    void loadFile();
    void sendData();
    void connect();

    /** Shows the selected control and the connected surface in the status line. */
    void updateStatus();

    /** Selects the control that the last message from the surface came from. */
    struct TouchedControl final : public juce::AsyncUpdater
    {
        explicit TouchedControl (ContentComponent& e)
            : editor (e)
        {
        }

        void handleAsyncUpdate() override;

        ContentComponent& editor;
        int id = 0;
    };

    MappingSession& session;
    juce::TooltipWindow tooltipWindow;
    juce::Label modeLabel, messageLabel, msgTypeLabel, channelLabel;
    CtModeComboBox modeBox;
    MapComboBox messageBox, channelBox, msgTypeBox;
    CommandButton saveButton, loadButton, sendButton, firmwareButton, connectButton;
    juce::Image logoImage; // twice the size of logoBounds(), so it is sharp at scale 2 too
    ScaledPicture surfaceImageM, surfaceImageX, switchImageM, switchImageX;
    juce::Point<float> mousePosition;
    bool hoverAbout = false;
    bool hoverSwitch = false; // the mouse lies over the M/X switch
    bool askingToQuit = false;
    std::optional<Message> copied;
    MixerSection mixerSection;
    ControlSection controlSection;
    StatusLine statusLine;
    MappableButton* shownControl = nullptr; // whose message the lists show
    std::unique_ptr<MonitorWindow> monitorWindow;
    SurfaceConnection surface;
    surfaceMessages::MessageTable messageTable;
    bool messageTableIsFresh = false; // built in this turn of the message loop
    juce::MidiMessage previousMessage;
    TouchedControl touchedControl { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
