#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** Why the program cannot open a window here, or an empty string when it can. On Linux: no X
    display named in DISPLAY, or one that cannot be opened. As with every X client, an unset
    DISPLAY means no display (the framework would otherwise try ":0.0", another session's).
*/
juce::String displayProblem();
} // namespace platform
