#include "editor/MonitorComponent.h"
#include "editor/StatusLine.h"

#include <gtest/gtest.h>

namespace
{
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

    ASSERT_EQ (monitor.getNumLines(), MonitorComponent::maxLines);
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
