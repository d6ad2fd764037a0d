#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor
{

/** The editor's status line, in the free space right of the four lists: the connected surface and
    its state, the selected control's name and message, a note, and whether the map has changed
    since it was last saved, loaded or sent. A small button beside it opens the monitor.

    The note names the other controls that send the selected control's message, a current mode
    that the Control Mode list does not offer (a file of such a mode was loaded), and what a file
    the editor compares with sends instead. Where room is
    short (the Vantel X), its row is made only while it has something to say.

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

    /** The names of the other controls that send the selected control's message ("Strip 1 record,
        Lock"); empty when none do.
    */
    void setAlsoSentBy (const juce::String& otherNames);

    /** The name of the current mode when the Control Mode list does not offer it; empty when it does. */
    void setModeOutsideList (const juce::String& modeName);

    /** What the status line adds about what Send Data sends that the lists do not show ("jog
        page 1 is sent"); none for an empty array.
    */
    void setSendNotes (const juce::StringArray& notes);

    /** What the comparison with a file says of the selected control ("other.kelo: Controller 64,
        channel 2"), or of the whole map; empty while the editor compares with no file.
    */
    void setComparison (const juce::String& text);

    /** A smaller text and button, for the narrower place the Vantel X leaves it. */
    void setCompact (bool shouldBeCompact);

    juce::String getSurfaceText() const { return surface.getText(); }
    juce::String getSelectionText() const { return selection.getText(); }
    juce::String getChangeText() const { return change.getText(); }
    juce::String getNoteText() const { return note.getText(); }

    /** Called when the user asks for the monitor from the status line. */
    std::function<void()> onOpenMonitor;

    void resized() override;

private:
    void updateNote();

    juce::Label surface, selection, note, change;
    juce::TextButton monitorButton { "Monitor" };
    juce::String alsoSentBy, modeOutsideList, comparison;
    juce::StringArray sendNotes;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusLine)
};

} // namespace editor
