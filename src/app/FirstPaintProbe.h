#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace app
{

/** Only for the start-up benchmark, which compares Kelo's main window with a bare JUCE window:
    with KELO_EXIT_AFTER_FIRST_PAINT set, the first paint prints "first-paint <steady clock in ns>
    on-screen" (the clock the benchmark took just before starting the process), or "off-screen"
    in place of "on-screen" when the window was not on the screen yet, so that what was drawn was
    not seen; and quits. Without the variable nothing happens. Header-only, so the bare window
    links none of Kelo's code for it but the on-screen question.
*/
class FirstPaintProbe final
{
public:
    /** Called from the window's paint; acts on the first call only. isOnScreen is asked after the
        clock is read.
    */
    template <typename IsOnScreen>
    void painted (IsOnScreen&& isOnScreen)
    {
        if (seen)
            return;

        seen = true;

        if (std::getenv ("KELO_EXIT_AFTER_FIRST_PAINT") == nullptr)
            return;

        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::cout << "first-paint " << std::chrono::duration_cast<std::chrono::nanoseconds> (now).count()
                  << (isOnScreen() ? " on-screen" : " off-screen") << std::endl;
        juce::JUCEApplicationBase::quit();
    }

private:
    bool seen = false;
};

} // namespace app
