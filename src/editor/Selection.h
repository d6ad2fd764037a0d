#pragma once

#include "editor/ControlSection.h"
#include "editor/MixerSection.h"

namespace editor
{

/** Which control the lists show and edit: one at most, kept here and nowhere else. The buttons'
    toggle states follow it: the control chosen, and with a jog side the switch of the jog page
    shown.
*/
class Selection final
{
public:
    Selection (model::MappingSession& session, MixerSection& mixer, ControlSection& controls);

    /** The control chosen, or nullptr. */
    MappableButton* getSelected() const { return selected; }

    /** Chooses a control as a click does. A jog page switch turns its page on, or, chosen again,
        goes back to the wheel itself, and chooses the jog side shown; a jog side chooses that side
        of the page shown. The control chosen takes the keyboard focus.
    */
    void choose (MappableButton& control);

    /** Chooses nothing. */
    void clear();

    /** The control of either panel with that id, or nullptr. */
    MappableButton* getControl (int id) const;

    /** Called after each choice, and after clear. */
    std::function<void()> onChange;

private:
    void showOnButtons();
    void showJogSides();

    model::MappingSession& session;
    MixerSection& mixer;
    ControlSection& controls;
    MappableButton* selected = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Selection)
};

} // namespace editor
