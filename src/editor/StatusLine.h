#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's status line, in the free space right of the four lists: the connected surface and
    its state, the selected control's name and message, and whether the map has changed since it
    was last saved, loaded or sent. A small button beside it opens the monitor.

    Each text is a Label of its own, so screen readers find them as the user sees them.
*/
class StatusLine final : public juce::Component
{
public:
    StatusLine();

    /** "No surface connected" for an empty name; otherwise the name and the state in words. */
    void setSurface (const juce::String& portName, const juce::String& state);

    /** The selected control's name and its message in words; nothing selected for empty texts. */
    void setSelection (const juce::String& controlName, const juce::String& message);

    void setMapChanged (bool changed);

    /** A smaller text and button, for the narrower place the Vantel X leaves it. */
    void setCompact (bool shouldBeCompact);

    juce::String getSurfaceText() const { return surface.getText(); }
    juce::String getSelectionText() const { return selection.getText(); }
    juce::String getChangeText() const { return change.getText(); }

    /** Called when the user asks for the monitor from the status line. */
    std::function<void()> onOpenMonitor;

    void resized() override;

private:
    juce::Label surface, selection, change;
    juce::TextButton monitorButton { "Monitor" };
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusLine)
};
