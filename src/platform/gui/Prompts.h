#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform
{
/** Every question the program asks the user and every notice it shows goes through here, so that
    in-process tests can answer with scripted replies. The default uses JUCE's native dialogs.
*/
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Every dialog belongs to the window that opens it: owner is a component of that window. The
    // dialog opens centred over it and stays in front of it until closed (see showOver).

    /** A file to write, the chooser starting at initialLocation; nothing when the user cancels. A
        name typed without an extension gets the first pattern's (see withDefaultExtension), and
        the overwrite warning is about that name.
    */
    virtual std::optional<juce::File> chooseFileToSave (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation = {}) = 0;

    /** A file to read, the chooser starting at initialLocation; nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFileToOpen (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation = {}) = 0;

    /** An alert with one "OK" button; returns at once. */
    virtual void showMessage (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) = 0;

    /** An alert with one "OK" button; returns once the user has closed it. */
    virtual void showModalMessage (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) = 0;

    /** An alert with a confirming and a cancelling button; true when the user confirms. */
    virtual bool confirm (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) = 0;

    /** An alert with two or three buttons, named by answers, that returns at once. Later, on the
        message thread, onAnswer gets the index of the button pressed; Escape presses the last one,
        which should be the one that changes nothing. onAnswer is not called when owner has gone.
    */
    virtual void ask (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::StringArray& answers, std::function<void (int answer)> onAnswer) = 0;

    /** An alert with a list of items, the first one chosen, and a confirming and a cancelling
        button; the index of the item chosen when the user confirms, nothing when they cancel.
    */
    virtual std::optional<int> chooseFromList (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::StringArray& items, const juce::String& confirmText, const juce::String& cancelText) = 0;

    /** Shows the dialog modally and returns its modal result; the caller keeps the content. The
        dialog belongs to the window of options.componentToCentreAround.
    */
    virtual int runModalDialog (juce::DialogWindow::LaunchOptions& options) = 0;

    /** Puts a dialog window of the caller's on the desktop and runs it modally until it closes;
        returns its modal result. For windows that decide themselves whether they may close.
    */
    virtual int runModalWindow (juce::Component* owner, juce::DialogWindow& window) = 0;
};

/** JUCE's own dialogs, and on Windows the system's file dialogs: the program's prompts, which it
    hands to the views it makes (tests hand theirs, scripted, instead).
*/
std::unique_ptr<Prompts> createNativePrompts();
/** The chosen file, with the extension of the first "*.ext" pattern when its name has none, as
    the native save dialogs of other systems give it: "studio" is saved as "studio.kelo".
*/
juce::File withDefaultExtension (const juce::File& chosen, const juce::String& patterns);

} // namespace platform
