#pragma once

#include "editor/SurfacePanel.h"

namespace editor
{

/** The master section: master fader and its buttons, the lock, the transport buttons, the wide
    button and the four controls of the jog wheel.
*/
class ControlSection final : public SurfacePanel
{
public:
    explicit ControlSection (model::MappingSession& session);
    ~ControlSection() override;

    /** Binds every button to the current map and gives the jog controls the values of the jog page. */
    void bindControls() override;

    /** The data byte of a jog control (side 0 or 1) on a jog page, in the current mode. */
    int currentJogValue (int page, int side) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSection)
};

} // namespace editor
