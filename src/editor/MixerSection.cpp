/*
 * Lays out the channel strips from two tables, one of labels and one of controls, repeating each
 * table for every strip. The constructor makes the labels and buttons once, then bindControls ties
 * the buttons to the session's current map by control id. It fetches the map anew on each call, so
 * it can be run again when the map changes.
 */
#include "editor/MixerSection.h"

#include "editor/PanelLabels.h"
#include "editor/SurfaceLayout.h"

namespace editor
{

namespace catalogue = model::catalogue;

MixerSection::MixerSection (model::MappingSession& sessionToUse)
    : SurfacePanel (sessionToUse)
{
    // Every Label first, then every button, so that the buttons lie above the texts.
    for (int strip = 1; strip <= layout::numStrips; ++strip)
    {
        for (auto& l : layout::stripLabels)
        {
            // A negative idBase marks the strip's number: strip 3 shows "(3)" and its label is
            // added with id 0. Other labels get idBase + strip.
            const bool isNumber = l.idBase < 0;
            const auto placeholder = isNumber ? "(" + juce::String (strip) + ")"
                                              : juce::String (l.placeholder) + (l.numbered ? juce::String (strip) : juce::String());
            auto label = panels::makeLabel (placeholder, l.fontHeight, l.legendBackground);

            if (! l.legendBackground)
                panels::useClearEditorColours (*label);

            if (isNumber && strip == layout::numStrips)
                label->setTooltip ("label-8");

            addLabel (std::move (label), l.boundsInStrip (strip), isNumber ? 0 : l.idBase + strip);
        }
    }

    for (int strip = 1; strip <= layout::numStrips; ++strip)
        for (auto& c : layout::stripControls)
            addButton (c.idBase + strip, c.look == layout::Look::knob ? "pan" + juce::String (strip) : juce::String(), c.boundsInStrip (strip));

    // Comes last because it needs the buttons. The class is final, so this virtual call from the
    // constructor reaches the version below.
    bindControls();
}

MixerSection::~MixerSection() = default;

void MixerSection::bindControls()
{
    const auto map = session.getCurrentMap();

    auto bindStrip = [&] (int id, catalogue::ControlKind kind)
    {
        auto& control = bind (map, id, kind);
        // Fully transparent when off and partly when on, so what lies beneath stays visible. The
        // second colour replaces the opaque one set by MappableButton's constructor.
        control.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        control.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x706655a8));
    };

    for (int n = 1; n <= layout::numStrips; ++n)
        bindStrip (catalogue::firstKnobId + n - 1, catalogue::ControlKind::knob);

    for (int n = 1; n <= layout::numStrips; ++n)
        bindStrip (catalogue::firstFaderId + n - 1, catalogue::ControlKind::fader);

    for (int id = 1; id <= catalogue::lastStripButtonId; ++id)
        bindStrip (id, catalogue::ControlKind::button);
}

} // namespace editor
