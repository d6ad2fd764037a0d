#pragma once

#include <juce_core/juce_core.h>

namespace sim
{
/** What a simulated device does wrong, from KELO_SIM_FAULT. */
struct SimulatedFault
{
    enum Kind
    {
        none,
        connect,
        erase,
        block,
        reset,
        vanish,

        /** The loader's ports refuse to be opened, as when another program holds them. */
        busy,

        /** The surfaces' own ports refuse to be opened, as when another program (a DAW) holds them. */
        held
    };

    Kind kind = none;
    int count = 0;

    /** The loader's fault strikes its first time only; the same stage later goes well, so that an
        upgrade that failed can be finished in the same run.
    */
    bool once = false;

    /** "connect", "erase", "block:N", "reset", "vanish:N", "busy" or "held"; all but vanish and
        held may end in ":once". Anything else is no fault.
    */
    static SimulatedFault parse (const juce::String& text);
};

} // namespace sim
