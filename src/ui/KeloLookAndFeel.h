#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
#include <map>
#include <tuple>

namespace ui
{

/** Kelo's look: JUCE's own, with every text of the default sans-serif font drawn in DejaVu Sans,
    regular or bold, read from a copy embedded in the program (resources/fonts, made by
    tools/typeface).

    So the texts look the same on every system, and JUCE need not read every font file of the
    system to find a default typeface, which on a machine with many fonts is most of the time Kelo
    takes to start. A character that the embedded copy lacks is loaded, the first time a text needs
    it, from the system's default sans-serif typeface, as JUCE would have drawn it; only then are
    the system's fonts read.

    The regular typeface, which the first paint needs, is read on another thread as soon as the
    look-and-feel is made; the bold one the first time a text needs it.
*/
class KeloLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    KeloLookAndFeel();
    ~KeloLookAndFeel() override;

    /** The embedded typeface for the default sans-serif font in the styles JUCE gives it
        ("Regular", "Bold", "Italic", "Bold Italic"); JUCE's choice for any other font.
    */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** As JUCE's own look draws it, but a fully transparent background is not filled: most of the
        surface's buttons have one, and filling it would leave every pixel as it was, at the cost of
        a rounded shape for each of them at each paint. Their outline gives the same pixels as
        before, copied from a picture of it made once for each size and colour: stroking the
        rounded shape anew for each of them was a fifth of the editor's paint.
    */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** As JUCE's own look draws it; an empty text, as most of the surface's buttons have, draws
        nothing and is not laid out.
    */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    /** As JUCE's own look draws it, but a fully transparent background or outline is not drawn:
        the editor's labels have a transparent outline and most of them a transparent background,
        and drawing them changes no pixel.
    */
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    /** The embedded regular or bold typeface. */
    juce::Typeface::Ptr getEmbeddedTypeface (bool bold);

private:
    std::future<juce::Typeface::Ptr> regularAhead; // until the regular typeface is first asked for
    juce::Typeface::Ptr regular, bold;

    /** The outline of a button with a transparent background, by its size and colour. */
    const juce::Image& outlineOf (juce::Rectangle<int> bounds, juce::Colour colour);
    std::map<std::tuple<int, int, juce::uint32>, juce::Image> outlines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeloLookAndFeel)
};

} // namespace ui
