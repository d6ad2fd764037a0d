#pragma once

#include "TestSupport.h"
#include "editor/ContentComponent.h"
#include "model/VtlPlus.h"
#include "platform/Prompts.h"
#include "platform/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <deque>

/** Answers the program's questions from a script and records what it showed. */
class ScriptedPrompts final : public platform::Prompts
{
public:
    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        asked.add (title + " " + patterns);
        return next();
    }

    std::optional<juce::File> chooseFileToOpen (const juce::String& title, const juce::String& patterns) override
    {
        asked.add (title + " " + patterns);
        return next();
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        messages.add (title + ": " + text);
        icons.push_back (icon);
    }

    int runModalDialog (juce::DialogWindow::LaunchOptions& options) override
    {
        asked.add (options.dialogTitle);
        return dialogAnswer != nullptr ? dialogAnswer (*options.content.get()) : 0;
    }

    std::deque<std::optional<juce::File>> files;
    std::function<int (juce::Component&)> dialogAnswer;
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

/** A fresh model, simulated surfaces, scripted prompts, and an editor. */
class EditorTest : public testing::Test
{
protected:
    EditorTest()
    {
        testsupport::resetModel();
        platform::SimulatedMidiService::Options options;
        options.deviceNames = { "Vantel M", "Vantel X" };
        midi = std::make_shared<platform::SimulatedMidiService> (options);
        platform::MidiService::install (midi);
        platform::Prompts::install (prompts);
        editor = std::make_unique<ContentComponent>();
    }

    ~EditorTest() override
    {
        editor = nullptr;
        platform::Prompts::install (nullptr);
        platform::MidiService::install (nullptr);
    }

    VtlPlus& model() { return *VtlPlus::getInstance(); }
    MappableButton& control (int id) { return *editor->getControl (id); }

    /** A click as the user makes it, through the button's listeners. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    void choose (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

    testsupport::TempFolder temp;
    std::shared_ptr<platform::SimulatedMidiService> midi;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::unique_ptr<ContentComponent> editor;
};
