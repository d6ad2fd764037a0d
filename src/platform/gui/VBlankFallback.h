#pragma once

#include <memory>

namespace platform
{
/** Repaints the program's windows where the display's vblank does not arrive.

    On Windows, the framework (JUCE 7.0.5) keeps a window's repaints until a vblank of its monitor,
    which a thread per monitor waits for with DXGI's WaitForVBlank. Where that call fails (Wine 8
    stubs it) or no DXGI output matches the window's monitor (some remote and virtual sessions), no
    vblank ever comes and a window keeps its first picture: clicks act, nothing shows them. While a
    VBlankFallback exists, it watches every window's vblanks, and for a window that has had none
    lately it hands the window's pending repaints to the system itself, at the display's refresh
    rate (or 60 Hz). Where vblank arrives it does nothing but look a few times a second.

    JUCE 8.0.13 chooses another way by itself where vblank fails; this goes when Kelo builds on such
    a JUCE. Does nothing on other systems, whose windows repaint without vblank.
*/
class VBlankFallback
{
public:
    VBlankFallback();
    ~VBlankFallback();

    VBlankFallback (const VBlankFallback&) = delete;
    VBlankFallback& operator= (const VBlankFallback&) = delete;

    /** How long a window goes without a vblank before its repaints are dispatched here. */
    static constexpr int missingAfterMs = 100;

    /** How often windows are looked at while all of them have their vblanks. */
    static constexpr int watchIntervalMs = 250;

    /** Whether the last look found a window without vblank (and so dispatches repaints). */
    bool isDispatching() const;

private:
    class Watch;
    std::unique_ptr<Watch> watch;
};
} // namespace platform
