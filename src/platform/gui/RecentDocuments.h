#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** Tells the system that the user opened or saved the file, where it keeps the documents used
    lately: Windows' recent items (which the taskbar's jump list and Explorer's Quick access show),
    macOS's Open Recent. Linux desktops keep no list that a program can add to safely without their
    toolkit, so there it does nothing: the editor's own list of recent files is the one.
*/
void noteRecentDocument (const juce::File& file);
} // namespace platform
