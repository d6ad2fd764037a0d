#include "editor/Selection.h"

namespace editor
{

namespace catalogue = model::catalogue;

Selection::Selection (model::MappingSession& sessionToUse, MixerSection& mixerToUse, ControlSection& controlsToUse)
    : session (sessionToUse)
    , mixer (mixerToUse)
    , controls (controlsToUse)
{
}

MappableButton* Selection::getControl (int id) const
{
    if (auto* b = mixer.getButton (id))
        return b;

    return controls.getButton (id);
}

void Selection::clear()
{
    selected = nullptr;
    showOnButtons();

    if (onChange != nullptr)
        onChange();
}

void Selection::choose (MappableButton& clicked)
{
    const int id = clicked.getControlId();
    selected = &clicked;

    if (catalogue::isJogPageSwitch (id))
    {
        // A second click on the page's switch goes back to the wheel itself. The switch is never
        // the selection: the jog side that its page shows is.
        auto jog = session.getJog();
        const int page = id == catalogue::jogPage1Id ? 1 : 2;
        jog.page = page == jog.page ? 0 : page;
        session.setJog (jog);
        showJogSides();
    }
    else if (catalogue::isJogSide (id))
    {
        session.setJog ({ session.getJog().page, id == catalogue::jogLeftId ? 0 : 1 });
        showJogSides();
    }

    showOnButtons();

    if (selected->isShowing())
        selected->grabKeyboardFocus();

    if (onChange != nullptr)
        onChange();
}

void Selection::showJogSides()
{
    // The two jog controls stand for the pair of functions of the page shown; the side chosen is
    // the one the lists show.
    auto* left = controls.getButton (catalogue::jogLeftId);
    auto* right = controls.getButton (catalogue::jogRightId);

    const auto jog = session.getJog();
    left->setValue (controls.currentJogValue (jog.page, 0));
    right->setValue (controls.currentJogValue (jog.page, 1));

    selected = jog.side == 1 ? right : left;
    (jog.side == 1 ? left : right)->refreshText();
}

void Selection::showOnButtons()
{
    // With a jog side chosen, the switch of its page is on too (the wheel itself has none).
    const int page = selected != nullptr && catalogue::isJogSide (selected->getControlId()) ? session.getJog().page : 0;
    const auto* pageSwitch = page == 1 ? controls.getButton (catalogue::jogPage1Id) : page == 2 ? controls.getButton (catalogue::jogPage2Id)
                                                                                                : nullptr;

    for (auto* panel : std::initializer_list<SurfacePanel*> { &mixer, &controls })
        for (auto* button : panel->getButtons())
            button->setToggleState (button == selected || button == pageSwitch, juce::dontSendNotification);
}

} // namespace editor
