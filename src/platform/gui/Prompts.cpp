#include "platform/gui/Prompts.h"

#include "platform/gui/OwnedWindow.h"
#include "platform/gui/SystemFileDialog.h"

namespace platform
{
namespace
{
using Icon = juce::MessageBoxIconType;

/** The framework's alert of one or two buttons, as its own message boxes make it. */
std::unique_ptr<juce::AlertWindow> makeAlert (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText = {})
{
    const int numButtons = cancelText.isEmpty() ? 1 : 2;
    auto* window = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
    auto& lookAndFeel = window != nullptr ? window->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    return std::unique_ptr<juce::AlertWindow> (lookAndFeel.createAlertWindow (title, text, confirmText, cancelText, {}, icon, numButtons, window));
}

int runOver (juce::Component* owner, juce::TopLevelWindow& dialog)
{
    showOver (dialog, owner);
    return dialog.runModalLoop();
}

/** The dialog the framework makes of launch options, made off the desktop for showOver to put
    there. The framework's own is put on the desktop first, and when it then takes a native title
    bar, its window is made anew and brought to the front, which maps it: the window manager would
    take it in before showOver named its owner and gave it its first paint. The same steps in the
    same order otherwise, so the dialog has the framework's layout and size.
*/
class LaunchedDialog final : public juce::DialogWindow
{
public:
    explicit LaunchedDialog (juce::DialogWindow::LaunchOptions& options)
        : DialogWindow (options.dialogTitle,
                        options.dialogBackgroundColour,
                        options.escapeKeyTriggersCloseButton,
                        false,
                        options.componentToCentreAround != nullptr ? getApproximateScaleFactorForComponent (options.componentToCentreAround) : 1.0f)
    {
        if (options.content.willDeleteObject())
            setContentOwned (options.content.release(), true);
        else
            setContentNonOwned (options.content.release(), true);

        setResizable (options.resizable, options.useBottomRightCornerResizer);
        setUsingNativeTitleBar (options.useNativeTitleBar);
    }

    void closeButtonPressed() override
    {
        setVisible (false);
    }

    /** Return takes the button that has it for its shortcut, as Escape takes the close button.
        The button's own shortcut is not enough: under Wine, once a control of the editor had the
        focus, Return reached the modal dialog but never its button.
    */
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::returnKey)
            if (auto* button = buttonFor (key, getContentComponent()))
            {
                button->triggerClick();
                return true;
            }

        return DialogWindow::keyPressed (key);
    }

private:
    static juce::Button* buttonFor (const juce::KeyPress& key, juce::Component* within)
    {
        if (within == nullptr)
            return nullptr;

        for (auto* child : within->getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isRegisteredForShortcut (key) && button->isShowing() && button->isEnabled())
                return button;

            if (auto* found = buttonFor (key, child))
                return found;
        }

        return nullptr;
    }
};

class NativePrompts final : public Prompts
{
public:
    std::optional<juce::File> chooseFileToSave (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        auto start = initialLocation;

        // The dialog itself would ask about the typed name; the question belongs to the final one.
        for (;;)
        {
            const auto chosen = browse (owner, title, patterns, start, juce::FileBrowserComponent::saveMode);

            if (! chosen.has_value())
                return std::nullopt;

            const auto file = withDefaultExtension (*chosen, patterns);

            if (! file.exists() || confirmOverwrite (owner, file))
                return file;

            start = file;
        }
    }

    std::optional<juce::File> chooseFileToOpen (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        return browse (owner, title, patterns, initialLocation, juce::FileBrowserComponent::openMode);
    }

    void showMessage (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text) override
    {
        auto alert = makeAlert (owner, icon, title, text, "OK");
        showOver (*alert, owner);
        alert.release()->enterModalState (true, nullptr, true);
    }

    void showModalMessage (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text) override
    {
        auto alert = makeAlert (owner, icon, title, text, "OK");
        runOver (owner, *alert);
    }

    bool confirm (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        auto alert = makeAlert (owner, icon, title, text, confirmText, cancelText);
        return runOver (owner, *alert) == 1;
    }

    void ask (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text, const juce::StringArray& answers, std::function<void (int)> onAnswer) override
    {
        jassert (answers.size() == 2 || answers.size() == 3);
        auto* window = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
        auto& lookAndFeel = window != nullptr ? window->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        const int numButtons = juce::jlimit (2, 3, answers.size());
        std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (title, text, answers[0], answers[1], answers[2], icon, numButtons, window));
        showOver (*alert, owner);

        // The framework's alerts give 1 and 2 for the first buttons and 0 for the last, cancelling one.
        const auto last = numButtons - 1;
        auto done = [onAnswer = std::move (onAnswer), owner = juce::Component::SafePointer<juce::Component> (owner), hadOwner = owner != nullptr, last] (int result)
        {
            if (onAnswer != nullptr && (owner != nullptr || ! hadOwner))
                onAnswer (result == 0 ? last : result - 1);
        };

        alert.release()->enterModalState (true, juce::ModalCallbackFunction::create (std::move (done)), true);
    }

    std::optional<int> chooseFromList (juce::Component* owner, Icon icon, const juce::String& title, const juce::String& text, const juce::StringArray& items, const juce::String& confirmText, const juce::String& cancelText) override
    {
        auto alert = makeAlert (owner, icon, title, text, confirmText, cancelText);
        alert->addComboBox ("items", items);
        auto* list = alert->getComboBoxComponent ("items");
        list->setSelectedItemIndex (0, juce::dontSendNotification);

        // Return and Escape stay with the alert's buttons, so Return takes the item offered first.
        list->setWantsKeyboardFocus (false);

        if (runOver (owner, *alert) != 1 || list->getSelectedItemIndex() < 0)
            return std::nullopt;

        return list->getSelectedItemIndex();
    }

    int runModalDialog (juce::DialogWindow::LaunchOptions& options) override
    {
        // Deleted by the framework when its modal state ends, as JUCE's own launch does.
        auto* dialog = new LaunchedDialog (options);
        showOver (*dialog, options.componentToCentreAround);
        dialog->enterModalState (true, nullptr, true);
        return dialog->runModalLoop();
    }

    int runModalWindow (juce::Component* owner, juce::DialogWindow& window) override
    {
        return runOver (owner, window);
    }

private:
    static std::optional<juce::File> browse (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& start, int mode)
    {
#if JUCE_LINUX || JUCE_BSD
        const int flags = mode | juce::FileBrowserComponent::canSelectFiles;

        // The framework's own chooser, as a window of ours: the desktop's choosers can neither be
        // tied to our window nor be kept from changing the program's working folder.
        juce::WildcardFileFilter filter (patterns, {}, {});
        juce::FileBrowserComponent browser (flags, start, &filter, nullptr);
        juce::FileChooserDialogBox box (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId));
        box.centreWithDefaultSize (nullptr);

        if (runOver (owner, box) == 0)
            return std::nullopt;

        return browser.getSelectedFile (0);
#else
        return chooseWithSystemDialog (owner, title, patterns, start, (mode & juce::FileBrowserComponent::saveMode) != 0);
#endif
    }

    static bool confirmOverwrite (juce::Component* owner, const juce::File& file)
    {
        auto alert = makeAlert (owner,
                                Icon::WarningIcon,
                                "File already exists",
                                "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                                "Overwrite",
                                "Cancel");
        return runOver (owner, *alert) == 1;
    }
};

} // namespace

std::unique_ptr<Prompts> createNativePrompts()
{
    return std::make_unique<NativePrompts>();
}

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
