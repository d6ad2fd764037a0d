#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace platform
{
/** The system's own dialog for choosing a file to open or to save, owned by the window of owner
    (which it keeps from being used meanwhile, and stays in front of), starting in the folder or at
    the file start, offering the files that match patterns ("*.kelo"). Nothing when cancelled. It
    never asks about overwriting a file (the caller does) and leaves the working folder as it was.

    On Windows, the Explorer dialog (IFileOpenDialog, IFileSaveDialog) shown for the owner's
    window: JUCE's own native chooser gives it a hidden window of its own for an owner instead.
    Elsewhere, JUCE's native chooser.
*/
std::optional<juce::File> chooseWithSystemDialog (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& start, bool forSaving);
} // namespace platform
