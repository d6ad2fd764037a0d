/*
 * Puts questions and notices on screen through JUCE's dialogs, behind an interface whose
 * implementation can be swapped. One process-wide pointer holds the implementation in use: install
 * replaces it, and get fills it with the native one when it is empty. A save question repeats
 * until the user cancels or settles on a name that is free or may be overwritten.
 */
#include "platform/Prompts.h"

namespace platform
{
namespace
{
class NativePrompts final : public Prompts
{
public:
    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        juce::File start;

        // The dialog itself would ask about the typed name; the question belongs to the final one.
        for (;;)
        {
            // The last argument asks for the system's own dialog. After a refused overwrite, start
            // holds the refused file, so the dialog reopens there.
            juce::FileChooser chooser (title, start, patterns, true);

            if (! chooser.browseForFileToSave (false))
                return std::nullopt;

            // The extension goes on before the existence test: with "*.xml", typing "a" asks about
            // "a.xml", the file that would really be written.
            const auto file = withDefaultExtension (chooser.getResult(), patterns);

            if (! file.exists() || confirmOverwrite (file))
                return file;

            start = file;
        }
    }

    std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        juce::FileChooser chooser (title, initialLocation, patterns, true);

        if (chooser.browseForFileToOpen())
            return chooser.getResult();

        return std::nullopt;
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, text);
    }

    // Blocks until the user dismisses the box, whereas showMessage returns at once.
    void showModalMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        juce::AlertWindow::showMessageBox (icon, title, text, "OK");
    }

    bool confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        return juce::AlertWindow::showOkCancelBox (icon, title, text, confirmText, cancelText, nullptr, nullptr);
    }

    int runModalDialog (juce::DialogWindow::LaunchOptions& options) override
    {
        return options.runModal();
    }

    // The window stays the caller's: the loop returns its modal result and does not delete it.
    int runModalWindow (juce::DialogWindow& window) override
    {
        window.addToDesktop();
        window.setVisible (true);
        return window.runModalLoop();
    }

private:
    static bool confirmOverwrite (const juce::File& file)
    {
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                                   "File already exists",
                                                   "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                                                   "Overwrite",
                                                   "Cancel",
                                                   nullptr,
                                                   nullptr);
    }
};

std::shared_ptr<Prompts>& installed()
{
    static std::shared_ptr<Prompts> prompts;
    return prompts;
}
} // namespace

// The reference owns nothing, and install may release the object behind it, so ask again rather
// than keep it.
Prompts& Prompts::get()
{
    auto& prompts = installed();

    if (prompts == nullptr)
        prompts = std::make_shared<NativePrompts>();

    return *prompts;
}

// A null pointer brings the native dialogs back at the next get.
void Prompts::install (std::shared_ptr<Prompts> prompts)
{
    installed() = std::move (prompts);
}

// The first pattern gives the extension: with "*.xml;*.txt", "a" and "a." become "a.xml" and ".a"
// becomes ".a.xml", while "a.b" stays. "*.*" or an empty pattern list changes nothing.
juce::File withDefaultExtension (const juce::File& chosen, const juce::String& patterns)
{
    const auto first = juce::StringArray::fromTokens (patterns, ";,", {})[0].trim();
    const auto extension = first.fromFirstOccurrenceOf ("*.", false, false);
    const auto name = chosen.getFileName();

    if (! first.startsWith ("*.") || extension.isEmpty() || extension.containsAnyOf ("*?") || name.isEmpty())
        return chosen;

    // A leading dot marks a hidden file, not an extension; a trailing one is no extension either.
    const int dot = name.lastIndexOfChar ('.');

    if (dot > 0 && dot < name.length() - 1)
        return chosen;

    return chosen.getSiblingFile (name.trimCharactersAtEnd (".") + "." + extension);
}
} // namespace platform
