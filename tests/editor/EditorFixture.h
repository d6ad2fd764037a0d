#pragma once

#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "editor/ContentComponent.h"
#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"
#include "ui/PortPicker.h"

#include <gtest/gtest.h>

namespace editor
{

/** The entries of a menu, as "text" or "(text)" when off; section headers are off. */
inline juce::StringArray entries (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().isEnabled && ! it.getItem().isSectionHeader ? it.getItem().text : "(" + it.getItem().text + ")");

    return texts;
}

/** Chooses the menu's entry of that text, as a click on it does. */
inline void chooseEntry (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
        {
            ASSERT_TRUE (it.getItem().isEnabled) << text;
            it.getItem().action();
            return;
        }

    FAIL() << "no entry " << text;
}

/** A mapping session of its own, simulated surfaces, scripted prompts, and an editor. */
class EditorTest : public testing::Test
{
protected:
    EditorTest()
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = { "Vantel M", "Vantel X" };
        midi = std::make_shared<sim::SimulatedMidiService> (options);
        editor = std::make_unique<ContentComponent> (session, *midi, *prompts);
    }

    ~EditorTest() override { editor = nullptr; }

    /** Other simulated surfaces (KELO_SIM_DEVICES's forms) and fault, and an editor anew on them. */
    void useDevices (const juce::StringArray& names, const juce::String& fault = {})
    {
        editor = nullptr;
        sim::SimulatedMidiService::Options options;
        options.deviceNames = names;
        options.fault = sim::SimulatedFault::parse (fault);
        midi = std::make_shared<sim::SimulatedMidiService> (options);
        editor = std::make_unique<ContentComponent> (session, *midi, *prompts);
    }

    /** Connect, choosing the surface of that selector in "Select your device". */
    void connectTo (const juce::String& selector)
    {
        prompts->dialogAnswer = [selector] (juce::Component& content)
        {
            auto& list = dynamic_cast<ui::PortPicker&> (content).getDeviceList();

            for (int i = 0; i < list.getNumItems(); ++i)
                if (list.getItemText (i) == selector)
                    list.setSelectedItemIndex (i, juce::sendNotificationSync);

            return 1;
        };
        click (editor->getToolbar().getConnectButton());
    }

    model::MappingSession& model() { return session; }
    MappableButton& control (int id) { return *editor->getControl (id); }

    /** The control whose button is on, the first of the panels' children (the jog side before its
        page's switch); it must be the one the selection holds.
    */
    MappableButton* selectedControl()
    {
        MappableButton* on = nullptr;
        auto& mixer = editor->getMixerSection();
        auto& controls = editor->getControlSection();
        const int count = juce::jmax (mixer.getNumChildComponents(), controls.getNumChildComponents());

        for (int i = 0; i < count && on == nullptr; ++i)
            for (auto* panel : std::initializer_list<const juce::Component*> { &mixer, &controls })
                if (auto* button = dynamic_cast<MappableButton*> (panel->getChildComponent (i)); on == nullptr && button != nullptr && button->getToggleState())
                    on = button;

        EXPECT_EQ (on, editor->getSelection().getSelected()) << "the buttons show the selection";
        return on;
    }

    /** A click as the user makes it, through the button's listeners. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Connect, choosing the first surface that "Select your device" offers. */
    void connectToFirstSurface()
    {
        prompts->dialogAnswer = [] (juce::Component& content)
        {
            dynamic_cast<ui::PortPicker&> (content).getDeviceList().setSelectedItemIndex (0, juce::sendNotificationSync);
            return 1;
        };
        click (editor->getToolbar().getConnectButton());
    }

    void choose (juce::ComboBox& box, int itemId) { box.setSelectedId (itemId, juce::sendNotificationSync); }

    testsupport::TempFolder temp;
    model::MappingSession session;
    std::shared_ptr<sim::SimulatedMidiService> midi;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::unique_ptr<ContentComponent> editor;
};

} // namespace editor
