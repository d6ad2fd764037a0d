#pragma once

#include "editor/SurfacePanel.h"

namespace editor
{

/** The eight channel strips: a knob with its push switch, a fader with its touch sensor, and
    select, mute, solo and record buttons, each bound to its control of the current map.
*/
class MixerSection final : public SurfacePanel
{
public:
    explicit MixerSection (model::MappingSession& session);
    ~MixerSection() override;

    void bindControls() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};

} // namespace editor
