/*
 * Feeds MonitorComponent and StatusLine directly through their setters, with no editor or MIDI
 * input around them, and reads back what they would show. The monitor tests look at the line
 * count, single lines and the joined text. The status line tests read the wording from its
 * getters, then walk the visible child labels, so that text and layout are checked together. Each
 * test builds its own component, so nothing carries over from one test to the next.
 */
#include "editor/MonitorComponent.h"
#include "editor/StatusLine.h"

#include <gtest/gtest.h>

namespace editor
{

namespace
{
// Lines differ only in their time, so a test can tell from the time which ones were kept: line (3)
// reads 0:00:3.
MonitorComponent::Line line (int n, bool realTime = false)
{
    return { "0:00:" + juce::String (n), "90 3C 7F", "Note on", "Strip 1 mute", realTime };
}
} // namespace

TEST (Monitor, KeepsTheNewestLinesUpToItsBoundUnderAFlood)
{
    MonitorComponent monitor;

    for (int n = 0; n < 10000; ++n)
        monitor.add (line (n));

    // A wrong count ends the test here, because the reads below index from 0 to maxLines - 1.
    ASSERT_EQ (monitor.getNumLines(), MonitorComponent::maxLines);
    // Index 0 is the oldest line kept. If the bound were 500, times 9500 to 9999 would remain and
    // this would be 0:00:9500.
    EXPECT_EQ (monitor.getLine (0).time, "0:00:" + juce::String (10000 - MonitorComponent::maxLines));
    EXPECT_EQ (monitor.getLine (MonitorComponent::maxLines - 1).time, "0:00:9999");
}

TEST (Monitor, PauseRealTimeClearAndCopy)
{
    MonitorComponent monitor;
    monitor.add (line (1));
    monitor.add (line (2, true));
    EXPECT_EQ (monitor.getNumLines(), 1) << "real-time messages are hidden unless asked for";

    monitor.setShowingRealTime (true);
    monitor.add (line (3, true));
    EXPECT_EQ (monitor.getNumLines(), 2);

    monitor.setPaused (true);
    monitor.add (line (4));
    EXPECT_EQ (monitor.getNumLines(), 2) << "a paused monitor takes no new lines";
    monitor.setPaused (false);
    monitor.add (line (5));

    EXPECT_EQ (monitor.getText(), "0:00:1  90 3C 7F  Note on  Strip 1 mute\n"
                                  "0:00:3  90 3C 7F  Note on  Strip 1 mute\n"
                                  "0:00:5  90 3C 7F  Note on  Strip 1 mute\n");

    monitor.clear();
    EXPECT_EQ (monitor.getNumLines(), 0);
    EXPECT_EQ (monitor.getText(), "");
}

TEST (StatusLine, SaysWhatItIsToldInWords)
{
    StatusLine status;
    EXPECT_EQ (status.getSurfaceText(), "No surface connected");
    EXPECT_EQ (status.getSelectionText(), "No control selected");
    EXPECT_EQ (status.getChangeText(), "Map unchanged since saved, loaded or sent");

    status.setSurface ("Vantel M", "listening");
    status.setSelection ("Strip 3 mute", "note C#(4) on channel 1");
    status.setMapChanged (true);
    EXPECT_EQ (status.getSurfaceText(), "Vantel M: listening");
    EXPECT_EQ (status.getSelectionText(), "Strip 3 mute: note C#(4) on channel 1");
    EXPECT_EQ (status.getChangeText(), "Map changed since saved, loaded or sent");
}

TEST (StatusLine, ANoteHasARowOfItsOwnUnderTheSelection)
{
    StatusLine status;
    status.setSelection ("Strip 1 record", "Note C(-1), channel 1");

    struct Case
    {
        const char* alsoSentBy;
        const char* mode;
        const char* note;
    };

    const Case cases[] = {
        { "", "", "" },
        { "Lock", "", "also sent by Lock" },
        { "Strip 3 mute, Strip 5 mute", "", "also sent by Strip 3 mute, Strip 5 mute" },
        { "", "Cubase", "Control Mode: Cubase (from the file; not in the list)" },
        { "Lock", "Reaper", "also sent by Lock; Control Mode: Reaper (from the file; not in the list)" },
    };

    // The sizes the editor gives it on the Vantel M and, compact, on the Vantel X.
    for (const bool compact : { false, true })
    {
        status.setCompact (compact);
        status.setSize (compact ? 176 : 220, compact ? 41 : 60);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (compact ? "compact " : "") + c.note);
            // Both parts are set in every case, empty ones too, since one status line serves them
            // all and would otherwise keep the part set before.
            status.setAlsoSentBy (c.alsoSentBy);
            status.setModeOutsideList (c.mode);
            EXPECT_EQ (status.getNoteText(), c.note);
            EXPECT_EQ (status.getSelectionText(), "Strip 1 record: Note C(-1), channel 1");

            // Each text shown has a row of its own, whole in height, inside the status line, in the
            // order surface, selection, note, change.
            juce::StringArray order;
            // Bottom edge of the label before; a label that starts above it overlaps or is out of
            // order.
            int bottom = 0;

            for (auto* child : status.getChildren())
            {
                auto* label = dynamic_cast<juce::Label*> (child);
                if (label == nullptr || ! label->isVisible())
                    continue;

                const auto area = label->getBounds();
                EXPECT_TRUE (status.getLocalBounds().contains (area)) << label->getText() << " " << area.toString();
                EXPECT_GE (area.getY(), bottom) << label->getText();
                EXPECT_GE ((float) area.getHeight(), label->getFont().getHeight()) << label->getText();
                bottom = area.getBottom();
                order.add (label->getText());
            }

            // With no note its empty string is dropped and three rows are expected. A label left
            // visible without text would add an empty entry to the order and fail.
            juce::StringArray expected { status.getSurfaceText(), status.getSelectionText(), c.note, status.getChangeText() };
            expected.removeEmptyStrings();
            EXPECT_EQ (order, expected);
        }
    }
}

} // namespace editor
