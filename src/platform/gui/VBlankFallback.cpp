/*
 * Keeps windows painting when their vblank callbacks stop coming. On Windows a timer looks over
 * the native windows, each with a listener that notes its latest vblank. When one has been silent
 * for longer than missingAfterMs, the timer speeds up to the display's frame rate and performs
 * that window's pending repaints itself, until no window is silent. On other systems no Watch is
 * made.
 */
#include "platform/gui/VBlankFallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace platform
{
class VBlankFallback::Watch final : private juce::Timer
{
public:
    Watch() { startTimer (watchIntervalMs); }

    ~Watch() override
    {
        stopTimer();

        // A window gone since the last look has taken its list of listeners with it.
        for (auto& [peer, window] : windows)
            if (juce::ComponentPeer::isValidPeer (peer) && &peer->getComponent() == window->component)
                peer->removeVBlankListener (window.get());
    }

    bool dispatching = false;

private:
    /** The vblanks of one window. */
    struct Window final : juce::ComponentPeer::VBlankListener
    {
        explicit Window (juce::Component* c)
            : component (c)
        {
        }

        void onVBlank() override { last = juce::Time::getMillisecondCounterHiRes(); }

        juce::Component* const component;
        // Stands in for the latest vblank until the first one comes, so a new window gets the full
        // missingAfterMs before it counts as silent.
        const double since = juce::Time::getMillisecondCounterHiRes();
        double last = 0;
    };

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Rebuilt on each look: windows still open move their entry across, so whatever stays
        // behind in the old map belongs to windows that have gone.
        std::map<juce::ComponentPeer*, std::unique_ptr<Window>> seen;
        bool missing = false;

        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            auto found = windows.find (peer);
            std::unique_ptr<Window> window;

            // A window at the address of one gone is another window.
            if (found != windows.end() && found->second->component == &peer->getComponent())
                window = std::move (found->second);
            else
            {
                window = std::make_unique<Window> (&peer->getComponent());
                peer->addVBlankListener (window.get());
            }

            if (now - juce::jmax (window->last, window->since) > missingAfterMs)
            {
                missing = true;
                // Done on the slow look too, so a silent window gets its first repaint before the
                // timer has sped up.
                peer->performAnyPendingRepaintsNow();
            }

            seen[peer] = std::move (window);
        }

        windows = std::move (seen);

        // The timer is restarted only when the state changes; one silent window is enough for the
        // fast rate.
        if (missing != dispatching)
        {
            dispatching = missing;
            startTimer (missing ? frameIntervalMs() : watchIntervalMs);
        }
    }

    static int frameIntervalMs()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto hz = display != nullptr ? display->verticalFrequencyHz.value_or (60.0) : 60.0;
        // 60 Hz gives 16.7, rounded to 17 ms, and 144 Hz gives 7 ms; 500 Hz would give 2 and is
        // held at 4. An unknown or zero rate counts as 60 Hz.
        return juce::jlimit (4, 50, juce::roundToInt (1000.0 / (hz > 0 ? hz : 60.0)));
    }

    std::map<juce::ComponentPeer*, std::unique_ptr<Window>> windows;
};

#if JUCE_WINDOWS
VBlankFallback::VBlankFallback()
    : watch (std::make_unique<Watch>())
{
}
#else
VBlankFallback::VBlankFallback() = default;
#endif

// Defined here because destroying the Watch needs its complete type.
VBlankFallback::~VBlankFallback() = default;

bool VBlankFallback::isDispatching() const
{
    return watch != nullptr && watch->dispatching;
}
} // namespace platform
