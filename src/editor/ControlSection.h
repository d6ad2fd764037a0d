#pragma once

#include "editor/MappableButton.h"

#include <map>

/** The master section: master fader and its buttons, the lock, the transport buttons, the wide
    button and the four controls of the jog wheel. Like the mixer it paints nothing.
*/
class ControlSection final : public juce::Component, public juce::Button::Listener
{
public:
    explicit ControlSection (MappingSession& session);
    ~ControlSection() override;

    void resized() override;
    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button*) override {}

    /** Binds every button to the current map and gives the jog controls the values of the jog page. */
    void bindControls();

    /** The data byte of a jog control (side 0 or 1) on a jog page, in the current mode. */
    int currentJogValue (int page, int side) const;

    MappableButton* getButton (int id) const;

private:
    MappingSession& session;
    std::vector<std::unique_ptr<juce::Component>> components;
    std::vector<juce::Rectangle<int>> bounds;
    std::map<int, MappableButton*> buttonById;
    std::map<int, juce::Label*> labelById;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSection)
};
