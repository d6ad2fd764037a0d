#include "ui/KeloLookAndFeel.h"

#include "TypefaceData.h"

namespace ui
{

namespace
{
/** A typeface that CustomTypeface::writeToStream wrote, read from memory, which loads the
    characters it lacks from the system's default sans-serif typeface of its style.

    It reads the stream itself, as CustomTypeface's own constructor would, to know which characters
    it holds: each character loaded later takes its kerning with every one of them from the
    system's typeface, as JUCE's FreeType code takes a glyph's kerning with every other. (Two
    characters that first come together in one text, both loaded for it, are kerned from the next
    layout of the text on: the first one's advance is taken before the second one is loaded.)
*/
class EmbeddedTypeface final : public juce::CustomTypeface
{
public:
    EmbeddedTypeface (const void* data, int size)
    {
        juce::MemoryInputStream memory (data, (size_t) size, false);
        juce::GZIPDecompressorInputStream unzipped (memory);
        juce::BufferedInputStream in (unzipped, 32768);

        const auto family = in.readString();
        const bool isBold = in.readBool();
        const bool isItalic = in.readBool();
        const float ascentOfHeight = in.readFloat();
        setCharacteristics (family, ascentOfHeight, isBold, isItalic, readCharacter (in));

        for (int i = in.readInt(); --i >= 0;)
        {
            const auto character = readCharacter (in);
            const float advance = in.readFloat();
            juce::Path outline;
            outline.loadPathFromStream (in);
            addGlyph (character, outline, advance);
            characters.add (character);
        }

        for (int i = in.readInt(); --i >= 0;)
        {
            const auto first = readCharacter (in);
            const auto second = readCharacter (in);
            addKerningPair (first, second, in.readFloat());
        }
    }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        // JUCE's own lookup, as without the embedded typeface: the first call reads the list of
        // the system's fonts.
        if (system == nullptr)
            system = juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), getStyle(), 10.0f));

        const auto [glyph, advance] = layout (juce::String::charToString (character));
        juce::Path outline;

        if (glyph < 0 || ! system->getOutlineForGlyph (glyph, outline))
            return false;

        // Both typefaces measure in units of the font's height, with the baseline at y = 0.
        addGlyph (character, outline, advance);

        // Kerning belongs to one font: none between its glyphs and those of another.
        if (system->getName() == getName())
        {
            const auto characterText = juce::String::charToString (character);

            for (auto other : characters)
            {
                const auto otherText = juce::String::charToString (other);
                const auto otherAlone = layout (otherText);
                const auto characterFirst = layout (characterText + otherText);
                const auto otherFirst = layout (otherText + characterText);

                if (otherAlone.first >= 0 && characterFirst.first >= 0 && otherFirst.first >= 0)
                {
                    addKerningPair (character, other, characterFirst.second - advance);
                    addKerningPair (other, character, otherFirst.second - otherAlone.second);
                }
            }
        }

        characters.add (character);
        return true;
    }

private:
    juce::Typeface::Ptr system;
    juce::Array<juce::juce_wchar> characters; // all that have glyphs, in the order they came

    /** The system's first glyph of the text and where the second one starts (-1 and 0 for none). */
    std::pair<int, float> layout (const juce::String& text) const
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        system->getGlyphPositions (text, glyphNumbers, offsets);

        if (glyphNumbers.isEmpty() || offsets.size() < 2)
            return { -1, 0.0f };

        return { glyphNumbers.getFirst(), offsets[1] };
    }

    /** A character as CustomTypeface writes it: UTF-16, one unit or a surrogate pair. */
    static juce::juce_wchar readCharacter (juce::InputStream& in)
    {
        const auto unit = (juce::uint32) (juce::uint16) in.readShort();

        if (unit < 0xd800 || unit > 0xdfff)
            return (juce::juce_wchar) unit;

        const auto low = (juce::uint32) (juce::uint16) in.readShort();
        return (juce::juce_wchar) (0x10000 + (((unit - 0xd800) << 10) | (low - 0xdc00)));
    }
};

juce::Typeface::Ptr readEmbeddedTypeface (bool bold)
{
    return bold ? new EmbeddedTypeface (TypefaceData::DejaVuSansBold_typeface, TypefaceData::DejaVuSansBold_typefaceSize)
                : new EmbeddedTypeface (TypefaceData::DejaVuSans_typeface, TypefaceData::DejaVuSans_typefaceSize);
}
} // namespace

KeloLookAndFeel::KeloLookAndFeel()
    : regularAhead (std::async (std::launch::async, []
                                { return readEmbeddedTypeface (false); }))
{
}

KeloLookAndFeel::~KeloLookAndFeel() = default;

juce::Typeface::Ptr KeloLookAndFeel::getEmbeddedTypeface (bool wantBold)
{
    if (wantBold && bold == nullptr)
        bold = readEmbeddedTypeface (true);

    if (! wantBold && regular == nullptr)
        regular = regularAhead.valid() ? regularAhead.get() : readEmbeddedTypeface (false);

    return wantBold ? bold : regular;
}

juce::Typeface::Ptr KeloLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // As JUCE resolves these styles on DejaVu Sans, whose faces are Book, Bold, Oblique and
        // others: only Bold finds a face of its name, the rest take the first, the regular one
        // (JUCE does not slant the italic styles itself).
        const auto style = font.getTypefaceStyle();

        if (style == "Bold")
            return getEmbeddedTypeface (true);

        if (style == "Regular" || style == "Italic" || style == "Bold Italic")
            return getEmbeddedTypeface (false);
    }

    return LookAndFeel_V4::getTypefaceForFont (font);
}

namespace
{
// The corners of a button's outline, as in JUCE's look, and the margin around it in its picture
// (see outlineOf).
constexpr float outlineCorner = 6.0f;
constexpr int outlineMargin = 2;
} // namespace

void KeloLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // JUCE's look turns a transparent background into a visible one when the button is pressed or
    // the mouse is over it, and draws a button joined to others with a shape of its own.
    const bool joined = button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop() || button.isConnectedOnBottom();

    if (! backgroundColour.isTransparent() || highlighted || down || joined)
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
        return;
    }

    // Drawn at whole pixels without a transform, the picture blends into the same pixels as the
    // stroke would: the picture's pixels are the stroke's colour at its coverage.
    const auto bounds = button.getLocalBounds();
    const auto colour = button.findColour (juce::ComboBox::outlineColourId);

    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.setColour (colour);
        g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f, 0.5f), outlineCorner, 1.0f);
        return;
    }

    // Only the picture's edges, which hold the outline and its rounded corners: its inside is
    // transparent, and blending it would leave every pixel as it was.
    const auto& outline = outlineOf (bounds, colour);
    const int w = outline.getWidth(), h = outline.getHeight();
    const int band = outlineMargin + (int) std::ceil (outlineCorner) + 2;
    g.setOpacity (1.0f);

    if (w <= 2 * band || h <= 2 * band)
    {
        g.drawImageAt (outline, -outlineMargin, -outlineMargin);
        return;
    }

    const juce::Rectangle<int> parts[] = { { 0, 0, w, band }, { 0, h - band, w, band }, { 0, band, band, h - 2 * band }, { w - band, band, band, h - 2 * band } };

    for (const auto& part : parts)
        g.drawImageAt (outline.getClippedImage (part), part.getX() - outlineMargin, part.getY() - outlineMargin);
}

const juce::Image& KeloLookAndFeel::outlineOf (juce::Rectangle<int> bounds, juce::Colour colour)
{
    auto& outline = outlines[{ bounds.getWidth(), bounds.getHeight(), colour.getARGB() }];

    if (outline.isNull())
    {
        // With a margin: a stroke that reaches the picture's edge is cut there, with other coverage.
        outline = juce::Image (juce::Image::ARGB, bounds.getWidth() + 2 * outlineMargin, bounds.getHeight() + 2 * outlineMargin, true, juce::SoftwareImageType());
        juce::Graphics g (outline);
        g.setColour (colour);
        g.drawRoundedRectangle (bounds.withZeroOrigin().toFloat().reduced (0.5f, 0.5f) + juce::Point<float> ((float) outlineMargin, (float) outlineMargin), outlineCorner, 1.0f);
    }

    return outline;
}

void KeloLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (button.getButtonText().isNotEmpty())
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void KeloLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // As LookAndFeel_V2::drawLabel draws it.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto background = label.findColour (juce::Label::backgroundColourId);
    const auto outline = label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha);

    if (! background.isTransparent())
        g.fillAll (background);

    const juce::Font font (getLabelFont (label));
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(), juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());

    if (! outline.isTransparent())
    {
        g.setColour (outline);
        g.drawRect (label.getLocalBounds());
    }
}

} // namespace ui
