#pragma once

#include "devices/SurfaceDirectory.h"
#include "editor/EditorWidgets.h"
#include "model/MappingSession.h"
#include "platform/gui/Prompts.h"

#include <optional>

namespace editor
{

/** The row of buttons under the lists: Firmware Upgrade, Connect, Send Data, Load File and Save
    File, and what they do with the session: the file dialogs, sending the map, choosing the port;
    and the question at quit about the maps neither saved nor sent.

    The buttons lie in Toolbar.cpp; their actions and the question at quit in ToolbarActions.cpp.
*/
class Toolbar final : public juce::Component,
                      private juce::Button::Listener,
                      private juce::Timer
{
public:
    /** Its dialogs are shown over dialogOwner (the editor), through those prompts; it sends and
        chooses among that service's ports. The prompts and the service must outlive it.
    */
    Toolbar (model::MappingSession& session, juce::Component& dialogOwner, platform::MidiService& midi, platform::Prompts& prompts);
    ~Toolbar() override;

    /** Its size: the firmware button at the left, the other four at the right. */
    static constexpr int width = 690, height = 23;

    /** The map was saved or sent, or a save failed: the status line says so. */
    std::function<void()> onStatusChanged;

    /** The maps shown were replaced (a load, or the question at quit's switch to the map it
        saves); the editor shows them, and the mode given in the mode list.
    */
    std::function<void (model::catalogue::CtMode modeShown)> onMapsReplaced;

    /** The user chose the surface's port in "Select your device"; the session names it already. */
    std::function<void()> onPortChosen;

    /** The Firmware Upgrade button was clicked. */
    std::function<void()> onFirmwareUpgrade;

    /** Saves the map through the save dialog; true once it is saved. */
    bool saveFile();
    void loadFile();

    /** The menu that a right-click on Load File shows: the recent files, latest first, each
        loaded as Load File loads it, and Clear Recent Files; or a note that there are none.
    */
    juce::PopupMenu makeRecentFilesMenu();

    /** Loads a recent file as Load File does; one that has gone is taken off the list, saying so. */
    void openRecentFile (const juce::File& file);
    void sendData();

    /** Loads a mapping file given from outside the editor (the command line, a later start, a
        drop) as Load File does; when the map shown has changes neither saved nor sent, asks first
        as the question at quit does: Save loads after a successful save, Discard loads, Cancel
        keeps the map. A file given while such a question or another dialog is open comes once
        it is closed.
    */
    void openFile (const juce::File& file);

    /** While one exists, a file dialog of the editor is open: a file given from outside waits
        until it closes, as it waits while any modal dialog is open. (The system's own file
        dialog on Windows is not one of the framework's modal components.)
    */
    struct FileDialogOpen
    {
        explicit FileDialogOpen (Toolbar& t)
            : toolbar (t)
        {
            ++toolbar.fileDialogsOpen;
        }
        ~FileDialogOpen() { --toolbar.fileDialogsOpen; }
        Toolbar& toolbar;
        JUCE_DECLARE_NON_COPYABLE (FileDialogOpen)
    };
    void connect();

    /** Quits through quit at once when no map has changes that were neither saved nor sent;
        otherwise asks, without waiting, whether to save them: Save opens the save dialog and quits
        after a successful save (asking again first while another map has such changes), Discard
        quits, Cancel stays. A question already open is not asked twice.
    */
    void askToQuit (std::function<void()> quit);

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    CommandButton& getSaveButton() { return saveButton; }
    CommandButton& getLoadButton() { return loadButton; }
    CommandButton& getSendButton() { return sendButton; }
    CommandButton& getFirmwareButton() { return firmwareButton; }
    CommandButton& getConnectButton() { return connectButton; }

    /** The surfaces of the service's ports, with the units the user named for ports. */
    const devices::SurfaceDirectory& getDirectory() const { return directory; }

    /** The connected surface as the status line names it: its selector, and the unit the user
        said it is where its name does not say ("USB Audio Device (Vantel M)"); empty for none.
    */
    juce::String describeConnected() const;

private:
    /** Loads the file into the session and shows it, or says why it cannot. */
    void loadMapping (const juce::File& file);

    /** Keeps a file saved or loaded among the recent files, the editor's and the system's. */
    void rememberFile (const juce::File& file);

    /** The question about the unsaved maps before beforeWhat ("quitting"), under that title: Save
        saves the map shown (or the first unsaved) and then runs afterSaving, Discard runs proceed,
        Cancel does nothing. Does not wait for the answer.
    */
    void askToSave (const juce::String& title,
                    const juce::String& beforeWhat,
                    const juce::Array<model::catalogue::CtMode>& unsaved,
                    std::function<void()> proceed,
                    std::function<void()> afterSaving);

    /** Asks which unit is on a port the editor does not know by its name, the unit shown first,
        and remembers the answer for the port's name; false when the user cancels.
    */
    bool askUnit (const devices::Surface& surface);

    void buttonClicked (juce::Button* button) override;

    model::MappingSession& session;
    juce::Component& dialogOwner;
    platform::MidiService& midi;
    platform::Prompts& prompts;
    devices::RememberedProducts products { devices::RememberedProducts::defaultFile() };
    const devices::SurfaceDirectory directory { midi, &products };
    CommandButton saveButton, loadButton, sendButton, firmwareButton, connectButton;
    bool asking = false;                   // the question about unsaved maps is open
    juce::File fileAskedAbout;             // the file given from outside that the question is about
    std::optional<juce::File> waitingFile; // one given from outside while a dialog was open
    int fileDialogsOpen = 0;
    static constexpr int waitingCheckMs = 200;

    /** Whether a file given from outside must wait: a question or another dialog is open. */
    bool isBusy() const;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toolbar)
};

} // namespace editor
