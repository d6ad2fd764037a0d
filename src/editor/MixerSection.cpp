#include "editor/MixerSection.h"

#include "editor/PanelLabels.h"
#include "editor/SurfaceLayout.h"

using namespace catalogue;

MixerSection::MixerSection (MappingSession& sessionToUse)
    : session (sessionToUse)
{
    // Every Label first, then every button, so that the buttons lie above the texts.
    for (int strip = 1; strip <= layout::numStrips; ++strip)
    {
        for (auto& l : layout::stripLabels)
        {
            const bool isNumber = l.idBase < 0;
            const auto placeholder = isNumber ? "(" + juce::String (strip) + ")"
                                              : juce::String (l.placeholder) + (l.numbered ? juce::String (strip) : juce::String());
            auto label = panels::makeLabel (placeholder, l.fontHeight, l.legendBackground);

            if (! l.legendBackground)
                panels::useClearEditorColours (*label);

            if (isNumber && strip == layout::numStrips)
                label->setTooltip ("label-8");

            addAndMakeVisible (*label);
            labelBounds.push_back (l.boundsInStrip (strip));

            if (! isNumber)
                labelById[l.idBase + strip] = label.get();

            labels.push_back (std::move (label));
        }
    }

    for (int strip = 1; strip <= layout::numStrips; ++strip)
    {
        for (auto& c : layout::stripControls)
        {
            const int id = c.idBase + strip;
            auto button = std::make_unique<MappableButton> (session, c.look == layout::Look::knob ? "pan" + juce::String (strip) : juce::String());
            button->setButtonText ({});
            button->addListener (this);
            addAndMakeVisible (*button);
            buttonBounds.push_back (c.boundsInStrip (strip));
            buttonById[id] = button.get();
            buttons.push_back (std::move (button));
        }
    }

    bindControls();
    setSize (600, 400);
}

MixerSection::~MixerSection() = default;

void MixerSection::resized()
{
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setBounds (labelBounds[i]);

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (buttonBounds[i]);
}

MappableButton* MixerSection::getButton (int id) const
{
    const auto it = buttonById.find (id);
    return it != buttonById.end() ? it->second : nullptr;
}

void MixerSection::bindControls()
{
    const auto map = session.getCurrentMap();

    auto bind = [&] (int id, ControlKind kind)
    {
        auto* button = buttonById.at (id);
        button->setLabel (labelById.at (id));
        button->setKind (kind);
        button->setControlRecord (map.getControlById (id));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x706655a8));
    };

    for (int n = 1; n <= layout::numStrips; ++n)
        bind (firstKnobId + n - 1, knob);

    for (int n = 1; n <= layout::numStrips; ++n)
        bind (firstFaderId + n - 1, fader);

    for (int id = 1; id <= lastStripButtonId; ++id)
        bind (id, button);
}
