#include "Bench.h"

#include "editor/ContentComponent.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"

#include <iostream>

namespace
{
constexpr int switches = 400;
constexpr int warmUp = 8;
constexpr double frameMs = 1000.0 / 60.0;

/** Chooses the next mode in the editor's list, as a user's pick does; returns the milliseconds it took. */
double switchMode (ContentComponent& editor, int& next, bool repaintNow)
{
    auto& box = editor.getModeBox();
    const int id = box.getItemId (next++ % box.getNumItems());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    box.setSelectedId (id, juce::sendNotificationSync);
    if (repaintNow)
        editor.getPeer()->performAnyPendingRepaintsNow();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Every one of the 85 controls is bound to its record in the current map. */
bool allBound (ContentComponent& editor)
{
    auto& session = editor.getSession();
    const auto map = session.getCurrentMap();

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        auto* control = editor.getControl (id);

        if (control == nullptr || ! control->isBound() || control->getControlId() != id
            || control->getValue() != (int) map.getControlById (id)[ids::value])
            return false;
    }

    return map.isValid() && editor.getModeBox().getSelectedMode() == session.getCurrentMode();
}

std::vector<double> measure (ContentComponent& editor, bool repaintNow, bool& ok)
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
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::cout << "editor: no X display (run under xvfb-run)" << std::endl;
        return false;
    }

    platform::MidiService::install (std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {}));

    // The editor in a window on the screen, as in the program, so that what it repaints is really drawn.
    auto session = std::make_unique<MappingSession>();
    auto editor = std::make_unique<ContentComponent> (*session);
    auto window = std::make_unique<juce::DocumentWindow> ("Kelo", juce::Colours::lightgrey, juce::DocumentWindow::closeButton, true);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (editor.get(), true);
    window->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    bool ok = editor->getModeBox().getNumItems() > 1;
    const auto plain = measure (*editor, false, ok);

    // With a control selected, a switch also fills the three lists with that control's messages.
    editor->buttonClicked (editor->getControl (77));
    ok = ok && editor->findSelectedControl() == editor->getControl (77);
    const auto selected = measure (*editor, false, ok);
    const auto painted = measure (*editor, true, ok);

    window = nullptr;
    editor = nullptr;
    session = nullptr;
    platform::MidiService::install (nullptr);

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
