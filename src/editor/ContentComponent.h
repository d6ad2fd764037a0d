#pragma once

#include "editor/ControlSection.h"
#include "editor/FileComparison.h"
#include "editor/MessageLists.h"
#include "editor/MixerSection.h"
#include "editor/ScaledPicture.h"
#include "editor/Selection.h"
#include "editor/StatusLine.h"
#include "editor/SurfaceRouter.h"
#include "editor/Toolbar.h"
#include "model/Clipboard.h"

namespace editor
{

/** The editor: the picture of the device with its two panels of controls, the lists that show
    and edit the selected control's message, the toolbar, the status line, the M/X switch and the
    logo.

    It lays its parts out, paints the picture, the logo, the switch and the hover box, and passes
    on between its parts what one does that others show. Layout, painting, keys and routing live in
    ContentComponent.cpp; undo, copy, paste and the control's menu in EditCommands.cpp.
*/
class ContentComponent final : public juce::Component,
                               public juce::FileDragAndDropTarget,
                               private juce::Button::Listener
{
public:
    /** An editor of the session, which opens that service's ports and shows its dialogs through
        those prompts; the pictures that the program started decoding with decodePicturesAhead
        come from decodedAhead. All of them must outlive the editor.
    */
    ContentComponent (model::MappingSession& session, platform::MidiService& midi, platform::Prompts& prompts, PictureDecoder* decodedAhead = nullptr);
    ~ContentComponent() override;

    /** Starts decoding the pictures that the next editor's first paint shows, on other threads: the
        program calls it as it starts, long before it makes the editor.
    */
    static void decodePicturesAhead (PictureDecoder& decoder);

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

    /** Shows the X unit when x is true, the M unit otherwise; the window follows the new width. */
    void setVariant (bool x);
    bool showsX() const { return session.getUnit() == model::MappingSession::Unit::x; }

    juce::Rectangle<int> variantSwitchBounds() const;
    juce::Rectangle<int> logoBounds() const;

    void showAbout();

    /** The Firmware Upgrade button: asks the owner of the editor to open the upgrade for the unit
        shown (its product id).
    */
    void openFirmwareUpgrade();
    std::function<void (int presetProductId)> onFirmwareUpgrade;

    /** Binds both panels to the current map again and shows the selected control's message. */
    void refreshBindings();

    //==============================================================================
    // Undo, copy and paste.

    /** Takes back the last change to the maps (Ctrl+Z) and shows the mode and the map it puts back. */
    void undo();

    /** Makes the change last taken back again (Ctrl+Shift+Z or Ctrl+Y). */
    void redo();

    /** Copies the control's message (Ctrl+C copies the selected control's); see Clipboard::copy. */
    juce::Result copyMessage (MappableButton& control);

    /** Gives the control the message copied (Ctrl+V pastes to the selected control) and shows it;
        see Clipboard::paste.
    */
    juce::Result pasteMessage (MappableButton& control);

    /** Gives this control of each of the eight strips the message copied and shows them; see
        Clipboard::pasteToEveryStrip.
    */
    juce::Result pasteToEveryStrip (MappableButton& control);

    /** The menu of a right click on a control: Copy, Paste and "Paste to this control of every
        strip", each with its action; the entries that cannot be used are off, and lines after them
        that cannot be chosen say why.
    */
    juce::PopupMenu makeControlMenu (MappableButton& control);

    /** Loads a mapping file given from outside, asking first about unsaved changes; see
        Toolbar::openFile.
    */
    void openFile (const juce::File& file) { toolbar.openFile (file); }

    /** Files dragged over the editor are all taken, so that a drop that is refused can say why. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** One dropped .kelo file is opened as openFile does; anything else is refused with the
        reason. Both happen once the drop is over, not inside the drag-and-drop exchange.
    */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Why these dropped files cannot be loaded, or empty when they are one mapping file. */
    static juce::String dropRefusal (const juce::StringArray& files);

    /** The question at quit; see Toolbar::askToQuit. */
    void askToQuit (std::function<void()> quit) { toolbar.askToQuit (std::move (quit)); }

    /** Shows the monitor's window (F2, or the status line's button), making it the first time. */
    void openMonitor();

    //==============================================================================
    // Comparing with a file, and the picture to print.

    /** Compare with File: asks for a mapping file and compares the map shown with it (see
        compareWith); while a comparison is open, the same button closes it.
    */
    void compareWithFile();

    /** Marks on the picture the controls whose message differs from what the file sends, and the
        status line gives the file's message for the selected control, until the comparison is
        closed or the map shown changes mode. A file that cannot be read is refused, saying why.
    */
    void compareWith (const juce::File& file);
    void closeComparison();
    const FileComparison& getComparison() const { return comparison; }

    /** Export Picture: asks where to save, and writes the surface's picture with every control's
        text as the editor shows it now, and the mode's name (see SurfacePicture).
    */
    void exportPicture();

    /** Where the buttons of the comparison and the picture lie: in the strip at the top, right of
        the M/X switch, one above the other.
    */
    juce::Rectangle<int> documentButtonsBounds() const;

    //==============================================================================
    // Its parts, as tests and the window reach them.
    model::MappingSession& getSession() { return session; }
    MixerSection& getMixerSection() { return mixerSection; }
    ControlSection& getControlSection() { return controlSection; }
    Selection& getSelection() { return selection; }
    MessageLists& getLists() { return lists; }
    Toolbar& getToolbar() { return toolbar; }
    StatusLine& getStatusLine() { return statusLine; }
    SurfaceRouter& getSurfaceRouter() { return surfaceRouter; }
    CommandButton& getCompareButton() { return compareButton; }
    CommandButton& getExportButton() { return exportButton; }

    /** The control of either panel with that id, or nullptr. */
    MappableButton* getControl (int id) const { return selection.getControl (id); }

    /** The text of the hover box, empty when none is shown. */
    juce::String getHoverText() const;

    /** Whether the picture of that unit or its switch has been decoded, which drawing it does. */
    bool isUnitPictureDecoded (bool x) const { return (x ? surfaceImageX : surfaceImageM).isDecoded() || (x ? switchImageX : switchImageM).isDecoded(); }

private:
    void buttonClicked (juce::Button* button) override;

    /** The connected surface in the status line: its name, and whether Kelo listens to it, or why not. */
    void showSurface();
    void showChangedMap();
    void resetCurrentMap();
    void openControlMenu (MappableButton& control);

    /** Shows the selected control and the connected surface in the status line, and the marks. */
    void updateStatus();

    /** Compares again with the file, if any, and shows the marks and the status line's words of it. */
    void showComparison (int selectedId);

    /** What Send Data would send that the lists do not show, for the control of that id (0 for
        none): a button sent as note 0, a fixed mode's own tables, the jog page.
    */
    juce::StringArray describeWhatIsSent (int selectedId) const;

    model::MappingSession& session;
    platform::Prompts& prompts;
    juce::TooltipWindow tooltipWindow;
    juce::Image logoImage; // twice the size of logoBounds(), so it is sharp at scale 2 too
    ScaledPicture surfaceImageM, surfaceImageX, switchImageM, switchImageX;
    juce::Point<float> mousePosition;
    bool hoverAbout = false;
    bool hoverSwitch = false; // the mouse lies over the M/X switch
    MixerSection mixerSection;
    ControlSection controlSection;
    Selection selection { session, mixerSection, controlSection };
    model::Clipboard clipboard { session };
    MessageLists lists { session, selection };
    Toolbar toolbar;
    StatusLine statusLine;
    SurfaceRouter surfaceRouter;
    FileComparison comparison { session };
    CommandButton compareButton, exportButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};

} // namespace editor
