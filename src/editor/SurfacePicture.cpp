#include "editor/SurfacePicture.h"

#include "BinaryData.h"
#include "editor/SurfaceLayout.h"
#include "platform/SafeFile.h"
#include "ui/KeloLookAndFeel.h"

namespace editor
{

namespace catalogue = model::catalogue;

namespace
{
constexpr float captionFontHeight = 20.0f;
constexpr int captionInset = 22;

/** Kelo's look as JUCE's default for the time of a drawing, unless it is already: JUCE finds a
    font's typeface through the default look, not through the component's, so the command line
    (which sets no look) would otherwise draw the texts in the system's font. JUCE keeps the
    typefaces it found, so they are forgotten again when the look goes back.
*/
class KeloLookForDrawing final
{
public:
    KeloLookForDrawing()
        : previous (juce::LookAndFeel::getDefaultLookAndFeel())
    {
        if (dynamic_cast<ui::KeloLookAndFeel*> (&previous) != nullptr)
            return;

        own = std::make_unique<ui::KeloLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (own.get());
        juce::Typeface::clearTypefaceCache();
    }

    ~KeloLookForDrawing()
    {
        if (own == nullptr)
            return;

        juce::LookAndFeel::setDefaultLookAndFeel (&previous);
        juce::Typeface::clearTypefaceCache();
    }

private:
    juce::LookAndFeel& previous;
    std::unique_ptr<ui::KeloLookAndFeel> own;

    JUCE_DECLARE_NON_COPYABLE (KeloLookForDrawing)
};
} // namespace

SurfacePicture::SurfacePicture (model::MappingSession& sessionToUse)
    : session (sessionToUse)
    , mixer (session)
    , controls (session)
{
    const bool x = session.getUnit() == model::MappingSession::Unit::x;
    picture = x ? std::make_unique<ScaledPicture> (BinaryData::surface_x_bmp, BinaryData::surface_x_bmpSize, BinaryData::surface_x2x_png, BinaryData::surface_x2x_pngSize, layout::paintPanelX)
                : std::make_unique<ScaledPicture> (BinaryData::surface_m_bmp, BinaryData::surface_m_bmpSize, BinaryData::surface_m2x_png, BinaryData::surface_m2x_pngSize, layout::paintPanelM);

    // Where the editor places its panels; the X has no control section.
    addAndMakeVisible (mixer);
    mixer.setBounds (juce::Rectangle<int> (layout::editorWidthX, layout::deviceHeight - layout::mixerOrigin.y) + layout::mixerOrigin);
    addChildComponent (controls);
    controls.setVisible (! x);
    controls.setBounds (juce::Rectangle<int> (layout::editorWidthM - layout::controlOrigin.x, layout::deviceHeight - layout::controlOrigin.y) + layout::controlOrigin);

    setOpaque (true);
    setBounds (areaFor (session.getUnit()));
}

SurfacePicture::~SurfacePicture() = default;

juce::Rectangle<int> SurfacePicture::areaFor (model::MappingSession::Unit unit)
{
    return { unit == model::MappingSession::Unit::x ? layout::editorWidthX : layout::editorWidthM, layout::deviceHeight };
}

juce::String SurfacePicture::getCaption() const
{
    juce::String caption;
    caption << (session.getUnit() == model::MappingSession::Unit::x ? "Vantel X" : "Vantel M")
            << "   Control Mode: " << catalogue::modeDisplayName (session.getCurrentMode());

    if (const auto page = session.getJog().page; page != 0)
        caption << "   Jog page " << page;

    return caption;
}

void SurfacePicture::paint (juce::Graphics& g)
{
    picture->drawAt (g, {});

    // The mode's name in the strip that holds the logo and the switch in the editor.
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (captionFontHeight));
    g.drawText (getCaption(), juce::Rectangle<int> (0, layout::topStripY, getWidth(), layout::topStripHeight).reduced (captionInset + layout::bodyMargin, 0), juce::Justification::centredLeft, true);
}

juce::Image SurfacePicture::render()
{
    const KeloLookForDrawing look;
    return createComponentSnapshot (getLocalBounds(), true, scale);
}

juce::Result SurfacePicture::writePng (model::MappingSession& session, const juce::File& file)
{
    juce::Image image;

    {
        SurfacePicture surface (session);
        image = surface.render();
    }

    juce::MemoryOutputStream png;

    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, png))
        return juce::Result::fail ("Could not draw the picture");

    if (! platform::replaceFileWithBytes (file, png.getData(), png.getDataSize()))
        return juce::Result::fail ("Could not write the picture to " + file.getFullPathName().quoted());

    return juce::Result::ok();
}

} // namespace editor
