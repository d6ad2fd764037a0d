#include "TestSupport.h"
#include "platform/X11Queue.h"
#include "platform/gui/Display.h"

#include <gtest/gtest.h>

// The main window paints as soon as the window system shows it, and the start-up benchmark says
// whether each first paint was seen: both ask isOnScreen.
TEST (OnScreen, OnlyAMappedWindowIsOnTheScreen)
{
    if (! x11queue::haveDisplay())
        GTEST_SKIP() << "no X display";

    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (0);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    EXPECT_FALSE (platform::isOnScreen (*peer)) << "made, not shown";

    window.setVisible (true);
    EXPECT_TRUE (testsupport::runUntil ([peer]
                                        { return platform::isOnScreen (*peer); }));

    window.setVisible (false);
    EXPECT_TRUE (testsupport::runUntil ([peer]
                                        { return ! platform::isOnScreen (*peer); }));

    window.removeFromDesktop();
}
