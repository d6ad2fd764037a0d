/*
 * Stands in for the user in tests: it records prompts as text and answers them at once from values
 * and callbacks the test sets beforehand. The exception is ask(), which keeps its callback until
 * the test calls answer(). Message-like prompts go through showMessage() into messages and icons,
 * while file dialogs and modal windows go into asked; both kinds note their owner. Answers left
 * unset have defaults: confirmations are accepted, and lists, files and dialogs are cancelled.
 */
#pragma once

#include "platform/gui/Prompts.h"

#include <deque>
#include <functional>
#include <utility>

/** Answers the program's questions from a script and records what it showed. */
class ScriptedPrompts final : public platform::Prompts
{
public:
    std::optional<juce::File> chooseFileToSave (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        noteOwner (title, owner);
        asked.add (title + " " + patterns);
        startedAt = initialLocation;

        /* The exchange empties the member before the callback runs, so a callback that opens
           another file dialog is not called again by it, and it may install a successor. */
        if (whileChoosing != nullptr)
            std::exchange (whileChoosing, nullptr)();

        /* Save and open dialogs draw from the same queue, so a test lists its files in the order
           the dialogs appear. */
        return next();
    }

    std::optional<juce::File> chooseFileToOpen (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& initialLocation) override
    {
        noteOwner (title, owner);
        asked.add (title + " " + patterns);
        startedAt = initialLocation;

        if (whileChoosing != nullptr)
            std::exchange (whileChoosing, nullptr)();

        return next();
    }

    void showMessage (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        noteOwner (title, owner);
        /* Adds one entry each to messages and icons, so the same index in both means the same
           prompt. The owners list also holds file dialogs and modal windows, so its indices can
           differ. */
        messages.add (title + ": " + text);
        icons.push_back (icon);
    }

    void showModalMessage (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        showMessage (owner, icon, title, text);
        /* Runs after the message is recorded, and for each modal message, unlike whileChoosing,
           which is used up by one call. */
        if (onModalMessage != nullptr)
            onModalMessage();
    }

    bool confirm (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        /* The buttons become part of the recorded text: title "Erase", text "Go on?" and buttons
           "Yes" and "No" give "Erase: Go on? [Yes/No]". */
        showMessage (owner, icon, title, text + " [" + confirmText + "/" + cancelText + "]");
        return confirmAnswers.empty() ? confirmAnswer : nextConfirmAnswer();
    }

    /** Records the question; the test answers it later through answer(), as the user would. */
    void ask (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::StringArray& answers, std::function<void (int)> onAnswer) override
    {
        showMessage (owner, icon, title, text + " [" + answers.joinIntoString ("/") + "]");
        /* A second question replaces one still open, whose callback is then never called. */
        pendingAnswer = std::move (onAnswer);
    }

    /** Presses the button of that index in the question asked last; false when none is open. */
    bool answer (int index)
    {
        /* Cleared before the callback runs, so that a callback which asks the next question leaves
           that one pending. */
        auto onAnswer = std::exchange (pendingAnswer, nullptr);

        if (onAnswer == nullptr)
            return false;

        onAnswer (index);
        return true;
    }

    bool isAsking() const { return pendingAnswer != nullptr; }

    std::optional<int> chooseFromList (juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, const juce::StringArray& items, const juce::String& confirmText, const juce::String& cancelText) override
    {
        /* Items A and B with buttons OK and Cancel are recorded as the text followed by "{A|B}
           [OK/Cancel]". */
        showMessage (owner, icon, title, text + " {" + items.joinIntoString ("|") + "} [" + confirmText + "/" + cancelText + "]");
        return listAnswer != nullptr ? listAnswer (items) : std::nullopt;
    }

    int runModalDialog (juce::DialogWindow::LaunchOptions& options) override
    {
        noteOwner (options.dialogTitle, options.componentToCentreAround);
        asked.add (options.dialogTitle);
        /* No window is built around the content, so dialogAnswer works on the bare component and
           returns the modal result itself, such as 1 to confirm. The options must carry content
           whenever dialogAnswer is set. */
        return dialogAnswer != nullptr ? dialogAnswer (*options.content.get()) : 0;
    }

    int runModalWindow (juce::Component* owner, juce::DialogWindow& window) override
    {
        noteOwner (window.getName(), owner);
        asked.add (window.getName());
        /* The window is not shown here; a dialogAnswer that needs it visible has to show it
           itself. */
        return dialogAnswer != nullptr ? dialogAnswer (*window.getContentComponent()) : 0;
    }

    /* An entry of nullopt cancels its dialog, as an empty queue does, which allows a cancelled
       dialog between two answered ones. */
    std::deque<std::optional<juce::File>> files;
    std::function<int (juce::Component&)> dialogAnswer;
    std::function<void()> onModalMessage;
    std::function<std::optional<int> (const juce::StringArray&)> listAnswer;
    bool confirmAnswer = true;

    /** Answers to the next questions, in order; confirmAnswer once they are used up. */
    std::deque<bool> confirmAnswers;

    /** Each prompt's title with the window it was given as owner (nullptr for none). */
    std::vector<std::pair<juce::String, juce::Component*>> owners;
    /* Where the latest file dialog was told to start; each one overwrites it. */
    juce::File startedAt;
    juce::StringArray asked, messages;

    /** Runs once while the next file dialog is open, as something that happens meanwhile. */
    std::function<void()> whileChoosing;
    std::vector<juce::MessageBoxIconType> icons;

private:
    std::function<void (int)> pendingAnswer;

    void noteOwner (const juce::String& title, juce::Component* owner)
    {
        /* Stores the outermost parent, so an owner deep inside a window is recorded as that
           window. The pointer does not keep it alive: once the window may be gone, it is good only
           for comparing. */
        owners.emplace_back (title, owner != nullptr ? owner->getTopLevelComponent() : nullptr);
    }

    bool nextConfirmAnswer()
    {
        /* Needs a non-empty queue, which confirm() checks before calling. */
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }

    std::optional<juce::File> next()
    {
        if (files.empty())
            return std::nullopt;

        auto f = files.front();
        files.pop_front();
        return f;
    }
};
