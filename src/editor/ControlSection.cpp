/*
 * Builds the buttons and labels of one section of the surface from layout tables and ties them to
 * the session's current map. The constructor creates the children once; bindControls then looks
 * them up by id and can run again whenever the map changes. Jog values come from the session's
 * mode and jog state, so that state must be set before they are asked for.
 */
#include "editor/ControlSection.h"

#include "editor/PanelLabels.h"
#include "editor/SurfaceLayout.h"

namespace editor
{

namespace catalogue = model::catalogue;

ControlSection::ControlSection (model::MappingSession& sessionToUse)
    : SurfacePanel (sessionToUse)
{
    setName ("ControlSection");

    auto addPanelLabel = [this] (const layout::PanelLabel& l)
    { addLabel (panels::makeLabel (l.text, l.fontHeight, l.legendBackground), l.bounds(), l.id); };

    auto addPanelButton = [this] (const layout::PanelControl& c)
    {
        auto& added = addButton (c.id, c.id == catalogue::masterFaderId ? "new button" : "", c.bounds());

        // The lock can never be clicked or selected.
        if (c.id == catalogue::lockId)
            added.setInterceptsMouseClicks (false, false);
    };

    // The static and master texts, the buttons, the transport texts, and last the master fader.
    const auto labelsUnderButtons = std::begin (layout::panelLabels) + layout::numPanelLabelsUnderButtons;

    // The labels table is split by position: entries before the split go in ahead of the buttons,
    // the rest after them. JUCE paints later siblings over earlier ones, so a label moved across
    // the split may change what covers it.
    for (auto l = std::begin (layout::panelLabels); l != labelsUnderButtons; ++l)
        addPanelLabel (*l);

    for (auto& c : layout::panelControls)
        if (c.id != catalogue::masterFaderId)
            addPanelButton (c);

    for (auto l = labelsUnderButtons; l != std::end (layout::panelLabels); ++l)
        addPanelLabel (*l);

    for (auto& c : layout::panelControls)
        if (c.id == catalogue::masterFaderId)
            addPanelButton (c);

    // Must come last, as it fetches the buttons by id. The class is final, so this virtual call
    // from the constructor reaches the version below.
    bindControls();
}

ControlSection::~ControlSection() = default;

int ControlSection::currentJogValue (int page, int side) const
{
    const auto mode = session.getCurrentMode();

    // On page 0 both sides share one value. Pages 1 and 2 index a table of pairs: page 2, side 1
    // gives 1 + 2 * 1 = 3.
    if (catalogue::isHuiMode (mode))
        return page == 0 ? catalogue::huiJogWheelRow : catalogue::huiJogFunctions[(size_t) (side + 2 * (page - 1))];

    // The row of the jog page shown, whichever page is asked about.
    return session.getRecords().dataOf (mode, side == 0 ? catalogue::jogLeftId : catalogue::jogRightId, session.getJog());
}

void ControlSection::bindControls()
{
    const auto map = session.getCurrentMap();
    // Colours are ARGB: clear has alpha 0, selected has alpha 0x70 (112 of 255) and so tints what
    // lies beneath it.
    const juce::Colour clear (0x00000000), selected (0x706655a8), legend (0xffd0ffff);

    // The master section's buttons, the lock among them.
    for (int id = catalogue::lastStripButtonId + 1; id < catalogue::firstKnobId; ++id)
    {
        auto& b = bind (map, id, catalogue::ControlKind::button);
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0x20404040));
        b.setColour (juce::TextButton::buttonOnColourId, selected);

        // The lock's text is transparent whether it is on or off.
        if (id == catalogue::lockId)
        {
            b.setColour (juce::TextButton::textColourOffId, clear);
            b.setColour (juce::TextButton::textColourOnId, clear);
        }
        else
        {
            b.setColour (juce::TextButton::textColourOffId, legend);
        }
    }

    auto& master = bind (map, catalogue::masterFaderId, catalogue::ControlKind::masterFader);
    master.setColour (juce::TextButton::buttonColourId, clear);
    master.setColour (juce::TextButton::buttonOnColourId, selected);

    for (int id = catalogue::jogLeftId; id <= catalogue::jogPage2Id; ++id)
    {
        auto& b = bind (map, id, catalogue::ControlKind::jogWheel);

        if (catalogue::isJogSide (id))
        {
            b.setColour (juce::TextButton::textColourOffId, legend);
        }
        else
        {
            b.setColour (juce::TextButton::textColourOffId, clear);
            b.setColour (juce::TextButton::textColourOnId, clear);
        }

        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0x28404040));
        b.setColour (juce::TextButton::buttonOnColourId, selected);
    }

    const int page = session.getJog().page;
    // Both sides are set whichever one is selected. The pointers are used unchecked, so the
    // constructor must have created both jog buttons.
    getButton (catalogue::jogLeftId)->setValue (currentJogValue (page, 0));
    getButton (catalogue::jogRightId)->setValue (currentJogValue (page, 1));
}

} // namespace editor
