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
        juce::FileChooser chooser (title, {}, patterns, true);

        if (chooser.browseForFileToSave (true))
            return chooser.getResult();

        return std::nullopt;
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

    int runModalWindow (juce::DialogWindow& window) override
    {
        window.addToDesktop();
        window.setVisible (true);
        return window.runModalLoop();
    }
};

std::shared_ptr<Prompts>& installed()
{
    static std::shared_ptr<Prompts> prompts;
    return prompts;
}
} // namespace

Prompts& Prompts::get()
{
    auto& prompts = installed();

    if (prompts == nullptr)
        prompts = std::make_shared<NativePrompts>();

    return *prompts;
}

void Prompts::install (std::shared_ptr<Prompts> prompts)
{
    installed() = std::move (prompts);
}
} // namespace platform
