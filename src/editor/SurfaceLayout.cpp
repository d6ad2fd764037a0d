#include "editor/SurfaceLayout.h"

namespace layout
{
juce::Rectangle<int> controlBoundsInEditor (int id)
{
    for (auto& c : panelControls)
        if (c.id == id)
            return c.bounds() + controlOrigin;

    for (auto& c : stripControls)
        if (id > c.idBase && id <= c.idBase + numStrips)
            return c.boundsInStrip (id - c.idBase) + mixerOrigin;

    return {};
}
} // namespace layout
