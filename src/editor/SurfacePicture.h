#pragma once

#include "editor/ControlSection.h"
#include "editor/MixerSection.h"
#include "editor/ScaledPicture.h"

namespace editor
{

/** The picture of the surface with every control's text as the editor shows it for the session's
    map, mode, unit and jog page, and the mode's name in the strip where the editor has its logo and
    switch: a page to print as an overlay or to share. Export Picture and kelo picture write it.

    The texts are those of the editor's own panels, bound to the session as the editor binds them,
    so the picture cannot say other than the editor does. It is drawn without a window and without
    a display.
*/
class SurfacePicture final : public juce::Component
{
public:
    /** The picture of the session's current map, for the unit the session shows. */
    explicit SurfacePicture (model::MappingSession& session);
    ~SurfacePicture() override;

    /** Pixels of the picture to a pixel of the editor. */
    static constexpr float scale = 2.0f;

    /** The picture's size in the editor's pixels: the device with a margin, without the lists and
        the buttons under it.
    */
    static juce::Rectangle<int> areaFor (model::MappingSession::Unit unit);

    /** What the strip at the top says: "Vantel M   Control Mode: Logic Pro", and a jog page other
        than the first.
    */
    juce::String getCaption() const;

    /** The picture at the scale, drawn with Kelo's look and typefaces. */
    juce::Image render();

    /** The session's picture as a PNG file, written whole or not at all. */
    static juce::Result writePng (model::MappingSession& session, const juce::File& file);

    void paint (juce::Graphics& g) override;

private:
    model::MappingSession& session;
    std::unique_ptr<ScaledPicture> picture;
    MixerSection mixer;
    ControlSection controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfacePicture)
};

} // namespace editor
