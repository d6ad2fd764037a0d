/*
 * Builds and binds the child components of a surface panel. Adding a label or a button moves its
 * ownership into one list and files a plain pointer under the control's id. Binding later finds
 * both by that id, so a control's parts must be added before it is bound.
 */
#include "editor/SurfacePanel.h"

namespace editor
{

SurfacePanel::SurfacePanel (model::MappingSession& sessionToUse)
    : session (sessionToUse)
{
}

SurfacePanel::~SurfacePanel() = default;

void SurfacePanel::addLabel (std::unique_ptr<juce::Label> label, juce::Rectangle<int> where, int id)
{
    // Fixed texts share the id 0: filed, each would replace the one before it.
    if (id != 0)
        labelById[id] = label.get();

    addAndMakeVisible (*label);
    label->setBounds (where);
    components.push_back (std::move (label));
}

MappableButton& SurfacePanel::addButton (int id, const juce::String& name, juce::Rectangle<int> where)
{
    auto button = std::make_unique<MappableButton> (session, name);
    button->setButtonText ({});
    // Taken before the move below, which leaves button null.
    auto& added = *button;

    addAndMakeVisible (added);
    added.setBounds (where);
    buttonById[id] = &added;
    buttons.push_back (&added);
    components.push_back (std::move (button));
    return added;
}

MappableButton* SurfacePanel::getButton (int id) const
{
    const auto it = buttonById.find (id);
    return it != buttonById.end() ? it->second : nullptr;
}

juce::Label* SurfacePanel::getLabel (int id) const
{
    const auto it = labelById.find (id);
    return it != labelById.end() ? it->second : nullptr;
}

// An id without a button throws std::out_of_range from at; one without a label only passes nullptr
// on to the button.
MappableButton& SurfacePanel::bind (const model::ControlMap& map, int id, model::catalogue::ControlKind kind)
{
    // The kind and the label before the record: binding shows the message, as the kind says, there.
    auto& button = *buttonById.at (id);
    button.setLabel (getLabel (id));
    button.setKind (kind);
    button.setControlRecord (map.getControlById (id));
    return button;
}

} // namespace editor
