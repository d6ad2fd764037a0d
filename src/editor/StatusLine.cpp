/*
 * Keeps four lines of text and a button up to date. The surface, selection and change rows are
 * each written straight to their label by one setter. The note is different: four setters each
 * keep one part of it, and updateNote joins the parts that have something to say. Because the note
 * has a row only while it has text, a changed note runs resized again, which also picks the font
 * height. Everything goes through labels without notifications, so nothing listens for these
 * changes.
 */
#include "editor/StatusLine.h"

namespace editor
{

StatusLine::StatusLine()
{
    setName ("StatusLine");

    for (auto* label : { &surface, &selection, &note, &change })
    {
        label->setFont (juce::Font (12.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setBorderSize ({ 0, 2, 0, 2 });
        // A text too wide for its row is squeezed to as little as 70 percent of its width before
        // it is cut short.
        label->setMinimumHorizontalScale (0.7f);
        addAndMakeVisible (*label);
    }

    monitorButton.setTooltip ("What the surface sends (F2)");
    monitorButton.setWantsKeyboardFocus (false);
    monitorButton.onClick = [this]
    {
        if (onOpenMonitor != nullptr)
            onOpenMonitor();
    };
    addAndMakeVisible (monitorButton);

    // The first texts come from the setters themselves, so the wording for the empty state stands
    // in one place; the note starts empty, without a row.
    setSurface ({}, {});
    setSelection ({}, {});
    setMapChanged (false);
}

void StatusLine::setSurface (const juce::String& portName, const juce::String& state)
{
    surface.setText (portName.isEmpty() ? juce::String ("No surface connected") : portName + ": " + state, juce::dontSendNotification);
}

void StatusLine::setSelection (const juce::String& controlName, const juce::String& message)
{
    juce::String text ("No control selected");

    if (controlName.isNotEmpty())
        text = message.isNotEmpty() ? controlName + ": " + message : controlName;

    selection.setText (text, juce::dontSendNotification);
}

void StatusLine::setMapChanged (bool changed)
{
    change.setText (changed ? "Map changed since saved, loaded or sent" : "Map unchanged since saved, loaded or sent", juce::dontSendNotification);
}

void StatusLine::setAlsoSentBy (const juce::String& otherNames)
{
    alsoSentBy = otherNames;
    updateNote();
}

void StatusLine::setModeOutsideList (const juce::String& modeName)
{
    modeOutsideList = modeName;
    updateNote();
}

void StatusLine::setSendNotes (const juce::StringArray& notes)
{
    sendNotes = notes;
    updateNote();
}

void StatusLine::setComparison (const juce::String& text)
{
    comparison = text;
    updateNote();
}

// The parts keep a fixed order whichever setter ran last. With "Lock" as the other sender and one
// send note "jog page 1 is sent", the text is "also sent by Lock; jog page 1 is sent".
void StatusLine::updateNote()
{
    juce::StringArray parts;

    if (alsoSentBy.isNotEmpty())
        parts.add ("also sent by " + alsoSentBy);

    if (modeOutsideList.isNotEmpty())
        parts.add ("Control Mode: " + modeOutsideList + " (from the file; not in the list)");

    parts.addArray (sendNotes);

    if (comparison.isNotEmpty())
        parts.add (comparison);

    const auto text = parts.joinIntoString ("; ");

    if (text == note.getText())
        return;

    // Too long a note is cut short on the screen; its tooltip and screen readers have all of it.
    note.setText (text, juce::dontSendNotification);
    note.setTooltip (text);
    // The bounds have not changed, so JUCE would not lay this out by itself.
    resized();
}

void StatusLine::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;
    resized();
}

void StatusLine::resized()
{
    // The note's row is there while it has something to say, under the selection it is about. The
    // Vantel M leaves room for four rows; on the Vantel X the three rows shrink to make four.
    const bool noteRow = note.getText().isNotEmpty();
    const int numRows = noteRow ? 4 : 3;
    const float fontHeight = ! compact ? 12.0f : (noteRow ? 9.5f : 11.0f);

    for (auto* label : { &surface, &selection, &note, &change })
        label->setFont (juce::Font (fontHeight));

    auto area = getLocalBounds();
    // Compact rows share the height among those in use: 60 pixels give 20 each without a note and
    // 15 with one. Otherwise a row is always a quarter, so a note moves only the change row down.
    const int rowHeight = area.getHeight() / (compact ? numRows : 4);
    auto top = area.removeFromTop (rowHeight);
    monitorButton.setBounds (top.removeFromRight (compact ? 46 : 54));
    surface.setBounds (top);
    selection.setBounds (area.removeFromTop (rowHeight));
    note.setVisible (noteRow);
    note.setBounds (noteRow ? area.removeFromTop (rowHeight) : juce::Rectangle<int>());
    change.setBounds (area.removeFromTop (rowHeight));
}

} // namespace editor
