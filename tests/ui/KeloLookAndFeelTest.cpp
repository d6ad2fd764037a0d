#include "ui/KeloLookAndFeel.h"
#include "PixelCompare.h"

#include <gtest/gtest.h>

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

TEST (KeloLookAndFeel, TheDefaultFontsStylesTakeTheEmbeddedTypefaces)
{
    KeloLookAndFeel lookAndFeel;
    const auto regular = lookAndFeel.getEmbeddedTypeface (false);
    const auto bold = lookAndFeel.getEmbeddedTypeface (true);

    EXPECT_EQ (regular->getName(), "DejaVu Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getName(), "DejaVu Sans");
    EXPECT_EQ (bold->getStyle(), "Bold");

    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (15.0f)), regular);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (15.0f).withTypefaceStyle ("Regular")), regular);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (18.0f, juce::Font::bold)), bold);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold")), bold);
    // JUCE finds no face of these names in DejaVu Sans and takes the regular one.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f, juce::Font::italic)), regular);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold | juce::Font::italic)), regular);

    // Other fonts are JUCE's choice among the system's.
    const auto mono = lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    EXPECT_NE (mono, regular);
    EXPECT_NE (mono, bold);
}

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

TEST (KeloLookAndFeel, ButtonsLookAsInJucesOwnLook)
{
    KeloLookAndFeel kelo;
    juce::LookAndFeel_V4 juces;

    const juce::Colour backgrounds[] = { juce::Colour (0x00000000), juce::Colour (0x20404040), juce::Colour (0x706655a8) };

    // A button's size, and one of a fader's, whose outline Kelo's look copies in parts.
    // With no text, as most of the surface's buttons, and with one.
    for (const auto size : { juce::Point<int> (33, 34), juce::Point<int> (24, 120) })
        for (const char* text : { "", "Load" })
            for (auto background : backgrounds)
            {
                for (const bool enabled : { true, false })
                {
                    for (const int state : { 0, 1, 2 }) // normal, highlighted, down
                    {
                        for (const int joined : { 0, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnBottom })
                        {
                            SCOPED_TRACE (size.toString() + " \"" + text + "\" " + background.toString() + (enabled ? " enabled" : " disabled") + " state " + juce::String (state) + " joined " + juce::String (joined));

                            juce::TextButton button (text);
                            button.setBounds (0, 0, size.x, size.y);
                            button.setColour (juce::TextButton::buttonColourId, background);
                            button.setEnabled (enabled);
                            button.setConnectedEdges (joined);

                            // At the image's corner and away from it, twice (the second time Kelo's look
                            // copies the outline it made the first time), after a translucent colour.
                            auto drawnWith = [&] (juce::LookAndFeel& lookAndFeel)
                            {
                                juce::Image image (juce::Image::ARGB, size.x + 15, size.y + 14, true);
                                juce::Graphics g (image);
                                g.fillAll (juce::Colour (0xff3a3e44));
                                g.setColour (juce::Colour (0xffe07b2d));
                                g.fillEllipse (4.0f, 4.0f, 26.0f, 26.0f);
                                button.setLookAndFeel (&lookAndFeel);

                                for (const auto origin : { juce::Point<int>(), juce::Point<int> (9, 5) })
                                {
                                    juce::Graphics::ScopedSaveState saved (g);
                                    g.setOrigin (origin);
                                    g.setColour (juce::Colour (0x40ffffff));
                                    lookAndFeel.drawButtonBackground (g, button, background, state == 1, state == 2);
                                    lookAndFeel.drawButtonText (g, button, state == 1, state == 2);
                                }

                                button.setLookAndFeel (nullptr);
                                return image;
                            };

                            EXPECT_EQ (differingPixels (drawnWith (kelo), drawnWith (juces)), 0);
                        }
                    }
                }
            }
}

TEST (KeloLookAndFeel, LabelsLookAsInJucesOwnLook)
{
    KeloLookAndFeel kelo;
    juce::LookAndFeel_V4 juces;

    const juce::Colour colours[] = { juce::Colour (0x00000000), juce::Colour (0x0affffff), juce::Colour (0xff202020) };

    for (auto background : colours)
    {
        for (auto outline : colours)
        {
            for (const bool enabled : { true, false })
            {
                SCOPED_TRACE (background.toString() + " " + outline.toString() + (enabled ? " enabled" : " disabled"));

                juce::Label label ({}, "Pan.1 C#(4)");
                label.setBounds (0, 0, 60, 18);
                label.setFont (juce::Font (11.0f));
                label.setJustificationType (juce::Justification::centred);
                label.setColour (juce::Label::backgroundColourId, background);
                label.setColour (juce::Label::outlineColourId, outline);
                label.setEnabled (enabled);

                auto drawnWith = [&] (juce::LookAndFeel& lookAndFeel)
                {
                    juce::Image image (juce::Image::ARGB, 64, 20, true);
                    juce::Graphics g (image);
                    g.fillAll (juce::Colour (0xff9aa0a8));
                    label.setLookAndFeel (&lookAndFeel);
                    lookAndFeel.drawLabel (g, label);
                    label.setLookAndFeel (nullptr);
                    return image;
                };

                EXPECT_EQ (differingPixels (drawnWith (kelo), drawnWith (juces)), 0);
            }
        }
    }
}
