#include "editor/ControlSection.h"

#include "editor/PanelLabels.h"
#include "editor/SurfaceLayout.h"

using namespace catalogue;

ControlSection::ControlSection (MappingSession& sessionToUse)
    : session (sessionToUse)
{
    setName ("ControlSection");

    auto add = [this] (std::unique_ptr<juce::Component> c, juce::Rectangle<int> where)
    {
        addAndMakeVisible (*c);
        bounds.push_back (where);
        components.push_back (std::move (c));
    };

    auto addLabel = [&] (const layout::PanelLabel& l)
    {
        auto label = panels::makeLabel (l.text, l.fontHeight, l.legendBackground);
        if (l.id != 0)
            labelById[l.id] = label.get();
        add (std::move (label), l.bounds());
    };

    auto addButton = [&] (const layout::PanelControl& c)
    {
        auto button = std::make_unique<MappableButton> (session, c.id == masterFaderId ? "new button" : "");
        button->setButtonText ({});
        button->addListener (this);

        // The lock can never be clicked or selected.
        if (c.id == lockId)
            button->setInterceptsMouseClicks (false, false);

        buttonById[c.id] = button.get();
        add (std::move (button), c.bounds());
    };

    // The static and master texts, the buttons, the transport texts, and last the master fader.
    for (int i = 0; i < 7; ++i)
        addLabel (layout::panelLabels[i]);

    for (auto& c : layout::panelControls)
        if (c.id != masterFaderId)
            addButton (c);

    for (size_t i = 7; i < std::size (layout::panelLabels); ++i)
        addLabel (layout::panelLabels[i]);

    for (auto& c : layout::panelControls)
        if (c.id == masterFaderId)
            addButton (c);

    setSize (600, 400);
    bindControls();
}

ControlSection::~ControlSection() = default;

void ControlSection::resized()
{
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->setBounds (bounds[i]);
}

MappableButton* ControlSection::getButton (int id) const
{
    const auto it = buttonById.find (id);
    return it != buttonById.end() ? it->second : nullptr;
}

int ControlSection::currentJogValue (int page, int side) const
{
    const auto mode = session.getCurrentMode();

    if (isHuiMode (mode))
        return page == 0 ? huiJogWheelRow : huiJogFunctions[(size_t) (side + 2 * (page - 1))];

    // The row of the jog page shown, whichever page is asked about.
    return session.getRecords().dataOf (mode, side == 0 ? jogLeftId : jogRightId, session.getJog());
}

void ControlSection::bindControls()
{
    const auto map = session.getCurrentMap();
    const juce::Colour clear (0x00000000), selected (0x706655a8), legend (0xffd0ffff);

    for (int id = 49; id <= 64; ++id)
    {
        auto* b = buttonById.at (id);
        b->setLabel (id >= 50 && id <= 63 ? labelById.at (id) : nullptr);
        b->setControlRecord (map.getControlById (id));
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0x20404040));
        b->setColour (juce::TextButton::buttonOnColourId, selected);

        if (id == lockId)
        {
            b->setColour (juce::TextButton::textColourOffId, clear);
            b->setColour (juce::TextButton::textColourOnId, clear);
        }
        else
        {
            b->setColour (juce::TextButton::textColourOffId, legend);
        }
    }

    auto* master = buttonById.at (masterFaderId);
    master->setLabel (labelById.at (masterFaderId));
    master->setKind (masterFader);
    master->setControlRecord (map.getControlById (masterFaderId));
    master->setColour (juce::TextButton::buttonColourId, clear);
    master->setColour (juce::TextButton::buttonOnColourId, selected);

    for (int id = jogLeftId; id <= jogPage2Id; ++id)
    {
        auto* b = buttonById.at (id);
        b->setKind (jogWheel);
        b->setControlRecord (map.getControlById (id));

        if (isJogSide (id))
        {
            b->setColour (juce::TextButton::textColourOffId, legend);
        }
        else
        {
            b->setColour (juce::TextButton::textColourOffId, clear);
            b->setColour (juce::TextButton::textColourOnId, clear);
        }

        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0x28404040));
        b->setColour (juce::TextButton::buttonOnColourId, selected);
    }

    const int page = session.getJog().page;
    buttonById.at (jogLeftId)->setValue (currentJogValue (page, 0));
    buttonById.at (jogRightId)->setValue (currentJogValue (page, 1));
}
