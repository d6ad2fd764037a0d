#include "platform/gui/X11WakeUp.h"
#include "TestSupport.h"
#include "platform/X11Queue.h"

#include <gtest/gtest.h>

namespace
{
/** A bare window that notes the keys it gets. */
struct KeyWindow final : juce::Component
{
    KeyWindow()
    {
        setSize (200, 100);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~KeyWindow() override { removeFromDesktop(); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys += juce::String::charToString (key.getTextCharacter());
        return true;
    }

    juce::String keys;
};

class X11WakeUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! x11queue::haveDisplay())
            GTEST_SKIP() << "no X display";

        window = std::make_unique<KeyWindow>();
        // Let the window's own start-up events pass first.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    bool keyHandledWithin (int ms)
    {
        return testsupport::runUntil ([this]
                                      { return window->keys.isNotEmpty(); },
                                      ms);
    }

    std::unique_ptr<KeyWindow> window;
};
} // namespace

// Without the watch such a key waits for the next event from the server, and this test fails.
// (Whether it waits without the watch is not checked: other tests' windows on the same display may
// send this window events, so that could pass or fail by chance.)
TEST_F (X11WakeUpTest, AKeyReadIntoXlibsQueueIsHandledOnce)
{
    platform::X11WakeUp wakeUp;
    ASSERT_TRUE (x11queue::queueKeyPressUnseen (*window));
    ASSERT_TRUE (keyHandledWithin (2000));

    // However often the watch wakes the loop, its own message reaches no component.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (window->keys, "a");
}
