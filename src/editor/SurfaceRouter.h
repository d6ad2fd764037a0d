#pragma once

#include "editor/MonitorComponent.h"
#include "editor/Selection.h"
#include "model/SurfaceConnection.h"
#include "model/SurfaceMessages.h"

namespace editor
{

/** What the connected surface sends, passed on: the monitor lists each message, and the control
    that sends it under the current map, unit and jog page is selected as a click would select it
    (the last such control of the messages that arrive together). A message that no control sends
    selects nothing and leaves the selection as it is.
*/
class SurfaceRouter final
{
public:
    /** Listens on that service's ports, which must outlive the router. */
    SurfaceRouter (model::MappingSession& session, Selection& selection, platform::MidiService& midi);
    ~SurfaceRouter();

    /** Listens to the surface chosen in "Select your device" (and to the one the session names as
        the editor is made).
    */
    model::SurfaceConnection& getConnection() { return connection; }

    /** The monitor's window, made the first time it is asked for or a message comes. */
    MonitorWindow& getMonitorWindow();
    MonitorWindow* findMonitorWindow() const { return monitorWindow.get(); }

    /** A message from the connected surface. */
    void surfaceSent (const juce::MidiMessage& message, juce::Time arrival);

private:
    /** Selects the control that the last message from the surface came from. */
    struct TouchedControl final : public juce::AsyncUpdater
    {
        explicit TouchedControl (Selection& s)
            : selection (s)
        {
        }

        void handleAsyncUpdate() override;

        Selection& selection;
        int id = 0;
    };

    model::MappingSession& session;
    std::unique_ptr<MonitorWindow> monitorWindow;
    model::SurfaceConnection connection;
    model::surfaceMessages::MessageTable messageTable;
    bool messageTableIsFresh = false; // built in this turn of the message loop
    juce::MidiMessage previousMessage;
    TouchedControl touchedControl;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SurfaceRouter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfaceRouter)
};

} // namespace editor
