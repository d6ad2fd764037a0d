// The embedded typefaces against the system's DejaVu Sans, the default sans-serif typeface of the
// Linux desktops Kelo is built on (fonts-dejavu-core).
#include "PixelCompare.h"
#include "ui/KeloLookAndFeel.h"

#include <gtest/gtest.h>

namespace ui
{

using testsupport::differingPixels;

namespace
{
/** The typeface JUCE takes from the system's fonts for DejaVu Sans in that style. */
juce::Typeface::Ptr systemDejaVuSans (const char* style)
{
    return juce::Font::getDefaultTypefaceForFont (juce::Font ("DejaVu Sans", style, 10.0f));
}

/** The glyphs and their places as the typeface lays out the text, in units of the font's height. */
juce::String layoutOf (juce::Typeface& typeface, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (text, glyphs, offsets);

    juce::String result;
    for (int i = 0; i < glyphs.size(); ++i)
        result << glyphs[i] << "@" << juce::String (offsets[i], 6) << " ";
    return result << "end@" << juce::String (offsets.getLast(), 6);
}

/** The text drawn black on white with the typeface at that height. */
juce::Image drawn (juce::Typeface::Ptr typeface, float height, const juce::String& text)
{
    juce::Image image (juce::Image::RGB, 600, 80, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (typeface).withHeight (height));
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
    return image;
}

int inkedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) != juce::Colours::white ? 1 : 0;
    return count;
}
} // namespace

TEST (KeloLookAndFeel, TheEmbeddedTypefacesMeasureAndDrawAsTheSystemsDejaVuSans)
{
    KeloLookAndFeel lookAndFeel;

    const juce::String texts[] = {
        "Control Mode",
        "Msg Type",
        "Vantel M <=> Vantel X",
        "About..",
        "Firmware Upgrade",
        "AVA To Wa Ly \"Yes\", P. F. 11/17",
        "tagSela (M) <<8 8>> [] Rec.1 Pan. 1 Vol.M",
        juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                "e \xc3\x85ngstr\xc3\xb6m \xc5\x81\xc3\xb3"
                                "d\xc5\xba \xe2\x80\x9c"
                                "done\xe2\x80\x9d \xe2\x80\x94 10 \xe2\x82\xac\xe2\x80\xa6")
    };

    for (const bool bold : { false, true })
    {
        const auto embedded = lookAndFeel.getEmbeddedTypeface (bold);
        const auto system = systemDejaVuSans (bold ? "Bold" : "Book");
        ASSERT_EQ (system->getName(), "DejaVu Sans");

        EXPECT_EQ (embedded->getAscent(), system->getAscent());
        EXPECT_EQ (embedded->getDescent(), system->getDescent());

        // Every ASCII and Latin-1 character alone and after each letter, kerning included.
        for (juce::juce_wchar c = 0x20; c <= 0xff; ++c)
        {
            if (c == 0x7f)
                c = 0xa0;

            const auto text = juce::String::charToString (c);
            EXPECT_EQ (layoutOf (*embedded, text), layoutOf (*system, text)) << (bold ? "bold " : "") << "U+" << juce::String::toHexString ((int) c);

            juce::Path embeddedOutline, systemOutline;
            EXPECT_TRUE (embedded->getOutlineForGlyph ((int) c, embeddedOutline));
            system->getOutlineForGlyph ((int) c, systemOutline);
            EXPECT_TRUE (embeddedOutline == systemOutline) << (bold ? "bold " : "") << "U+" << juce::String::toHexString ((int) c);

            for (juce::juce_wchar first = 'A'; first <= 'z'; ++first)
                if (juce::CharacterFunctions::isLetter (first))
                {
                    const auto pair = juce::String::charToString (first) + text;
                    EXPECT_EQ (layoutOf (*embedded, pair), layoutOf (*system, pair)) << (bold ? "bold " : "") << pair;
                }
        }

        for (const auto& text : texts)
        {
            EXPECT_EQ (layoutOf (*embedded, text), layoutOf (*system, text)) << text;

            for (float height : { 13.0f, 15.0f, 50.0f })
            {
                const auto a = drawn (embedded, height, text), b = drawn (system, height, text);
                EXPECT_GT (inkedPixels (a), 50) << text;
                EXPECT_EQ (differingPixels (a, b), 0) << (bold ? "bold " : "") << text << " at " << height;
            }
        }
    }
}

TEST (KeloLookAndFeel, CharactersBeyondTheEmbeddedOnesComeFromTheSystem)
{
    KeloLookAndFeel lookAndFeel;
    const auto embedded = lookAndFeel.getEmbeddedTypeface (false);
    // What JUCE would draw them with: the system's default sans-serif typeface.
    const auto system = juce::Font::getDefaultTypefaceForFont (juce::Font (15.0f));
    ASSERT_EQ (system->getName(), "DejaVu Sans");

    // Cyrillic, Greek and a sign that the embedded typeface does not hold, but DejaVu Sans does.
    const juce::String text (juce::CharPointer_UTF8 ("\xd0\x96\xd1\x83\xd0\xba \xce\xa9\xce\xbb \xe2\x99\xab"));
    EXPECT_EQ (layoutOf (*embedded, text), layoutOf (*system, text));

    const auto a = drawn (embedded, 15.0f, text), b = drawn (system, 15.0f, text);
    EXPECT_GT (inkedPixels (a), 50);
    EXPECT_EQ (differingPixels (a, b), 0);
}

} // namespace ui
