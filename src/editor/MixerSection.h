#pragma once

#include "editor/MappableButton.h"

#include <map>

/** The eight channel strips: a knob with its push switch, a fader with its touch sensor, and
    select, mute, solo and record buttons, each bound to its control of the current map.
    The panel paints nothing; its buttons lie over the editor's picture of the device.
*/
class MixerSection final : public juce::Component, public juce::Button::Listener
{
public:
    explicit MixerSection (MappingSession& session);
    ~MixerSection() override;

    void resized() override;
    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button*) override {}

    /** Binds every button to the current map. */
    void bindControls();

    /** The button of a control of this panel, or nullptr. */
    MappableButton* getButton (int id) const;

private:
    MappingSession& session;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<juce::Rectangle<int>> labelBounds;
    std::vector<std::unique_ptr<MappableButton>> buttons;
    std::vector<juce::Rectangle<int>> buttonBounds;
    std::map<int, MappableButton*> buttonById;
    std::map<int, juce::Label*> labelById;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};
