#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    /** A file to write, with the overwrite warning; nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& patterns) = 0;

    /** A file to read; nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& patterns) = 0;

    /** An alert with one "OK" button; returns at once. */
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) = 0;

    /** Shows the dialog modally and returns its modal result; the caller keeps the content. */
    virtual int runModalDialog (juce::DialogWindow::LaunchOptions& options) = 0;

    /** The prompts in use; JUCE's own unless others were installed. */
    static Prompts& get();
    static void install (std::shared_ptr<Prompts> prompts);
};
} // namespace platform
