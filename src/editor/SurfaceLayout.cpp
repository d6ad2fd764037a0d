/*
 * Looks up a control's place in the editor from the layout tables, and paints the background and
 * rounded panel that a unit's picture lies on.
 */
#include "editor/SurfaceLayout.h"

namespace editor
{

namespace layout
{
juce::Rectangle<int> controlBoundsInEditor (int id)
{
    for (auto& c : panelControls)
        if (c.id == id)
            return c.bounds() + controlOrigin;

    // Id 66 falls in the knobs' range 65 to 72 as strip 2, so x is 27 + 94 = 121 and y is 71 + 64
    // = 135.
    for (auto& c : stripControls)
        if (id > c.idBase && id <= c.idBase + numStrips)
            return c.boundsInStrip (id - c.idBase) + mixerOrigin;

    return {};
}

void paintPanel (juce::Graphics& g, int editorWidth)
{
    g.fillAll (juce::Colour (0xffeeeeee));

    const juce::Rectangle<float> panel ((float) bodyMargin, (float) bodyMargin, (float) (editorWidth - 2 * bodyMargin), (float) bodyHeight);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (panel, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (panel, 15.0f, 2.0f);
}

void paintPanelM (juce::Graphics& g) { paintPanel (g, editorWidthM); }
void paintPanelX (juce::Graphics& g) { paintPanel (g, editorWidthX); }
} // namespace layout

} // namespace editor
