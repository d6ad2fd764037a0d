#include "Bench.h"

#include "editor/ContentComponent.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"

#include <iostream>
#include <thread>

namespace
{
constexpr int switches = 400;
constexpr int warmUp = 8;
constexpr double frameMs = 1000.0 / 60.0;

/** The editor in a window on the screen, as in the program, so that what it repaints is really
    drawn, with a simulated Vantel M; everything goes in the right order at the end.
*/
struct EditorOnScreen
{
    EditorOnScreen()
    {
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
    }

    ~EditorOnScreen()
    {
        window.clearContentComponent();
        editor = nullptr;
        session = nullptr;
    }

    /** Shows the window and lets it settle. */
    void show()
    {
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    std::shared_ptr<sim::SimulatedMidiService> midi = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
    std::unique_ptr<model::MappingSession> session = std::make_unique<model::MappingSession>();
    std::unique_ptr<platform::Prompts> prompts = platform::createNativePrompts();
    std::unique_ptr<editor::ContentComponent> editor = std::make_unique<editor::ContentComponent> (*session, *midi, *prompts);
    juce::DocumentWindow window { "Kelo", juce::Colours::lightgrey, juce::DocumentWindow::closeButton, true };
};

/** Chooses the next mode in the editor's list, as a user's pick does; returns the milliseconds it took. */
double switchMode (editor::ContentComponent& editor, int& next, bool repaintNow)
{
    auto& box = editor.getLists().getModeBox();
    const int id = box.getItemId (next++ % box.getNumItems());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    box.setSelectedId (id, juce::sendNotificationSync);
    if (repaintNow)
        editor.getPeer()->performAnyPendingRepaintsNow();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Every one of the 85 controls is bound to its record in the current map. */
bool allBound (editor::ContentComponent& editor)
{
    auto& session = editor.getSession();
    const auto map = session.getCurrentMap();

    for (int id = 1; id <= model::catalogue::numControls; ++id)
    {
        auto* control = editor.getControl (id);

        if (control == nullptr || ! control->isBound() || control->getControlId() != id
            || control->getValue() != (int) map.getControlById (id)[model::ids::value])
            return false;
    }

    return map.isValid() && editor.getLists().getModeBox().getSelectedMode() == session.getCurrentMode();
}

std::vector<double> measure (editor::ContentComponent& editor, bool repaintNow, bool& ok)
{
    std::vector<double> times;
    int next = 0;

    for (int i = 0; i < warmUp + switches; ++i)
    {
        // The display finishes the last paint first; the peer skips painting while one is pending.
        if (repaintNow)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (15);

        const double ms = switchMode (editor, next, repaintNow);
        ok = ok && allBound (editor);

        if (i >= warmUp)
            times.push_back (ms);
    }

    return times;
}
} // namespace

bool benchEditor()
{
    if (! hasDisplay ("editor"))
        return false;

    auto screen = std::make_unique<EditorOnScreen>();
    screen->show();
    auto& editor = screen->editor;

    bool ok = editor->getLists().getModeBox().getNumItems() > 1;
    const auto plain = measure (*editor, false, ok);

    // With a control selected, a switch also fills the three lists with that control's messages.
    editor->getSelection().choose (*editor->getControl (77));
    ok = ok && editor->getControl (77)->getToggleState() && editor->getSelection().getSelected() == editor->getControl (77);
    const auto selected = measure (*editor, false, ok);
    const auto painted = measure (*editor, true, ok);
    screen = nullptr;

    if (! ok)
    {
        std::cout << "mode switch: the controls were not all bound to the new mode's map" << std::endl;
        return false;
    }

    const juce::String runs = " (median of " + juce::String (switches) + ")";
    bool met = reportTarget ("mode switch, setMode and all 85 controls rebound" + runs + ", against a tenth of a 60 Hz frame",
                             median (plain),
                             "ms",
                             frameMs / 10.0,
                             1.0);
    met = reportTarget ("the same with a control selected, its three lists refilled" + runs,
                        median (selected),
                        "ms",
                        frameMs / 10.0,
                        1.0)
          && met;
    report ("the same with a control selected, and the repaint it causes" + runs + ", against a whole 60 Hz frame",
            median (painted),
            "ms",
            frameMs);
    return met;
}

namespace
{
/** Lies over the whole editor and paints nothing: it notes when the window was first painted
    with the watched control selected.
*/
struct PaintWatch final : public juce::Component
{
    PaintWatch() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics&) override
    {
        if (watched != nullptr && watched->getToggleState() && paintedMs == 0)
            paintedMs = juce::Time::getMillisecondCounterHiRes();
    }

    juce::Button* watched = nullptr;
    double paintedMs = 0;
};
} // namespace

bool benchTouch()
{
    if (! hasDisplay ("touch"))
        return false;

    auto screen = std::make_unique<EditorOnScreen>();
    auto& editor = screen->editor;
    auto& midi = screen->midi;
    PaintWatch watch;
    editor->addAndMakeVisible (watch);
    watch.setBounds (editor->getLocalBounds());
    screen->show();

    const auto factory = screen->session->buildTransfer();
    midi->setFactoryPayloads ({ factory.payloads.begin(), factory.payloads.end() });
    editor->getSurfaceRouter().getConnection().connect ("Vantel M");
    bool ok = editor->getSurfaceRouter().getConnection().getState() == model::SurfaceConnection::State::listening;

    // The 48 buttons of the strips in turn, so that each touch selects another control; the
    // surface sends from another thread, as a MIDI service's callback does.
    std::vector<double> times;
    constexpr int touches = 96, warm = 8;

    for (int i = 0; ok && i < warm + touches; ++i)
    {
        const int id = 1 + (i * 7) % 48;
        auto* control = editor->getControl (id);
        watch.watched = control;
        watch.paintedMs = 0;

        // Let the display finish the last paint, as between two touches of a person.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);

        const double sentMs = juce::Time::getMillisecondCounterHiRes();
        std::thread toucher ([&]
                             { midi->touch ("Vantel M", id); });
        toucher.join();

        while (watch.paintedMs == 0 && juce::Time::getMillisecondCounterHiRes() - sentMs < 1000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        ok = watch.paintedMs > 0;

        if (i >= warm)
            times.push_back (watch.paintedMs - sentMs);
    }

    editor->removeChildComponent (&watch);
    screen = nullptr;

    if (! ok)
    {
        std::cout << "touch: a touched control was not painted selected within a second" << std::endl;
        return false;
    }

    return reportTarget ("touch: a message from the surface to its control painted selected (median of " + juce::String (touches) + "), against a 60 Hz frame",
                         median (times),
                         "ms",
                         frameMs,
                         1.0);
}
