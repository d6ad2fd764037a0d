#pragma once

#include "platform/Prompts.h"

#include <deque>
#include <functional>

/** Answers the program's questions from a script and records what it showed. */
class ScriptedPrompts final : public platform::Prompts
{
public:
    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        asked.add (title + " " + patterns);
        return next();
    }

    std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        asked.add (title + " " + patterns);
        startedAt = initialLocation;
        return next();
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        messages.add (title + ": " + text);
        icons.push_back (icon);
    }

    void showModalMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        showMessage (icon, title, text);
        if (onModalMessage != nullptr)
            onModalMessage();
    }

    bool confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        showMessage (icon, title, text + " [" + confirmText + "/" + cancelText + "]");
        return confirmAnswer;
    }

    int runModalDialog (juce::DialogWindow::LaunchOptions& options) override
    {
        asked.add (options.dialogTitle);
        return dialogAnswer != nullptr ? dialogAnswer (*options.content.get()) : 0;
    }

    int runModalWindow (juce::DialogWindow& window) override
    {
        asked.add (window.getName());
        return dialogAnswer != nullptr ? dialogAnswer (*window.getContentComponent()) : 0;
    }

    std::deque<std::optional<juce::File>> files;
    std::function<int (juce::Component&)> dialogAnswer;
    std::function<void()> onModalMessage;
    bool confirmAnswer = true;
    juce::File startedAt;
    juce::StringArray asked, messages;
    std::vector<juce::MessageBoxIconType> icons;

private:
    std::optional<juce::File> next()
    {
        if (files.empty())
            return std::nullopt;

        auto f = files.front();
        files.pop_front();
        return f;
    }
};
