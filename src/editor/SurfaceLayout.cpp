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

juce::String controlName (int id)
{
    // The strip elements in the order of their id ranges: 1-8 record, 9-16 solo, and so on.
    static const std::pair<int, const char*> stripNames[] = {
        { 0, "record" },
        { 8, "solo" },
        { 16, "mute" },
        { 24, "select" },
        { 32, "knob push" },
        { 40, "fader touch" },
        { 64, "knob" },
        { 76, "fader" },
    };

    for (auto [idBase, name] : stripNames)
        if (id > idBase && id <= idBase + numStrips)
            return "Strip " + juce::String (id - idBase) + " " + name;

    static const std::pair<int, const char*> panelNames[] = {
        { 49, "Lock" },
        { 50, "Master solo" },
        { 51, "Master mute" },
        { 52, "Master select" },
        { 53, "Master fader touch" },
        { 54, "Channel left" },
        { 55, "Channel right" },
        { 56, "Bank left" },
        { 57, "Bank right" },
        { 58, "Rewind" },
        { 59, "Fast forward" },
        { 60, "Play" },
        { 61, "Stop" },
        { 62, "Record" },
        { 63, "Loop" },
        { 64, "Scrub" },
        { 73, "Jog wheel left" },
        { 74, "Jog wheel right" },
        { 75, "Jog page 1" },
        { 76, "Jog page 2" },
        { 85, "Master fader" },
    };

    for (auto [panelId, name] : panelNames)
        if (id == panelId)
            return name;

    return {};
}
} // namespace layout
