#pragma once

#include "editor/MappableButton.h"

#include <map>

namespace editor
{

/** What both panels of the picture share: their buttons and texts kept by control id, each placed
    at the bounds its table gives, and the buttons bound to the current map. A panel paints
    nothing; its buttons lie over the editor's picture of the device. Its parts keep their places in
    it whatever its size.
*/
class SurfacePanel : public juce::Component
{
public:
    explicit SurfacePanel (model::MappingSession& session);
    ~SurfacePanel() override;

    /** Binds every button to the current map. */
    virtual void bindControls() = 0;

    /** The button of a control of this panel, or nullptr. */
    MappableButton* getButton (int id) const;

    /** Every button of the panel, in the order they lie, the lowest first. */
    const std::vector<MappableButton*>& getButtons() const { return buttons; }

    void paint (juce::Graphics&) override {}

protected:
    /** Adds a text above everything added so far; id names the control whose text it shows, or is
        0 for a fixed text.
    */
    void addLabel (std::unique_ptr<juce::Label> label, juce::Rectangle<int> where, int id);

    /** Adds the button of a control above everything added so far. */
    MappableButton& addButton (int id, const juce::String& name, juce::Rectangle<int> where);

    /** The text that shows a control's message, or nullptr where the button shows it itself. */
    juce::Label* getLabel (int id) const;

    /** Binds the button of a control to its record in the map, showing its message on its text. */
    MappableButton& bind (const model::ControlMap& map, int id, model::catalogue::ControlKind kind);

    model::MappingSession& session;

private:
    std::vector<std::unique_ptr<juce::Component>> components;
    std::vector<MappableButton*> buttons;
    std::map<int, MappableButton*> buttonById;
    std::map<int, juce::Label*> labelById;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfacePanel)
};

} // namespace editor
