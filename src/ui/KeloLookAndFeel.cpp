#include "ui/KeloLookAndFeel.h"

#include "TypefaceData.h"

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

    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (0.5f, 0.5f), 6.0f, 1.0f);
}
