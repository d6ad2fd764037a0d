#include "editor/SurfaceRouter.h"

namespace editor
{

SurfaceRouter::SurfaceRouter (model::MappingSession& sessionToUse, Selection& selection, platform::MidiService& midi)
    : session (sessionToUse)
    , connection (midi)
    , touchedControl (selection)
{
    connection.onMessage = [this] (const juce::MidiMessage& message, juce::Time arrival)
    { surfaceSent (message, arrival); };
}

SurfaceRouter::~SurfaceRouter() = default;

MonitorWindow& SurfaceRouter::getMonitorWindow()
{
    if (monitorWindow == nullptr)
        monitorWindow = std::make_unique<MonitorWindow>();

    return *monitorWindow;
}

void SurfaceRouter::surfaceSent (const juce::MidiMessage& message, juce::Time arrival)
{
    // The map, the mode, the jog page or the unit change only between turns of the message loop:
    // one table serves all the messages of a turn.
    if (! messageTableIsFresh)
    {
        messageTable = model::surfaceMessages::MessageTable (session);
        messageTableIsFresh = true;
        juce::MessageManager::callAsync ([safe = juce::WeakReference<SurfaceRouter> (this)]
                                         {
                                             if (safe != nullptr)
                                                 safe->messageTableIsFresh = false; });
    }

    const auto line = model::surfaceMessages::monitorLine (message, arrival, messageTable, previousMessage);
    previousMessage = message;

    getMonitorWindow().getMonitor().add ({ line.time, line.bytes, line.meaning, line.control, model::surfaceMessages::isRealTime (message) });

    if (line.controlId > 0)
    {
        touchedControl.id = line.controlId;
        touchedControl.triggerAsyncUpdate();
    }
}

void SurfaceRouter::TouchedControl::handleAsyncUpdate()
{
    auto* control = selection.getControl (id);

    // A control already shown stays as it is: a fader moved sends many messages.
    if (control == nullptr || ! control->isVisible() || ! control->getParentComponent()->isVisible() || control == selection.getSelected())
        return;

    selection.choose (*control);
}

} // namespace editor
