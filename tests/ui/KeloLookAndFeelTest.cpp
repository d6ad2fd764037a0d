/*
 * Checks which typeface Kelo's look hands out for a font, and that its buttons and labels come out
 * pixel for pixel as JUCE's LookAndFeel_V4 draws them. The drawing tests call the draw methods
 * directly on an image in memory, once with Kelo's look and once with JUCE's, and count the pixels
 * that differ. Nested loops run this over sizes, colours and states, and a SCOPED_TRACE names the
 * combination that failed.
 */
#include "ui/KeloLookAndFeel.h"
#include "PixelCompare.h"

#include <gtest/gtest.h>

namespace ui
{

using testsupport::differingPixels;

// The typefaces are compared as pointers, so the look has to hand out the very objects that
// getEmbeddedTypeface returns, not equal copies of them.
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
    // Bold is asked for by style name here and by flag above. Both ways have to lead to the same
    // bold typeface.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold")), bold);
    // JUCE finds no face of these names in DejaVu Sans and takes the regular one.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f, juce::Font::italic)), regular);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold | juce::Font::italic)), regular);

    // Other fonts are JUCE's choice among the system's.
    const auto mono = lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    EXPECT_NE (mono, regular);
    EXPECT_NE (mono, bold);
}

TEST (KeloLookAndFeel, ButtonsLookAsInJucesOwnLook)
{
    KeloLookAndFeel kelo;
    juce::LookAndFeel_V4 juces;

    // Fully transparent, about 13 % opaque (0x20 of 0xff) and about 44 % (0x70). A translucent
    // fill lets the ground show through, so a difference in blending shows as well.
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
                        // With the left and bottom edges joined, LookAndFeel_V4 rounds the top
                        // right corner alone, so the look needs another outline than for a button
                        // that stands by itself.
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
                                // Leaves room for the second pass at (9, 5): a 33 by 34 button
                                // then ends at 42 and 39 in a 48 by 48 image, and pixels drawn
                                // past its edge would still be counted.
                                juce::Image image (juce::Image::ARGB, size.x + 15, size.y + 14, true);
                                juce::Graphics g (image);
                                g.fillAll (juce::Colour (0xff3a3e44));
                                g.setColour (juce::Colour (0xffe07b2d));
                                // The ellipse lies partly under the button, so translucent parts
                                // are blended with two different colours.
                                g.fillEllipse (4.0f, 4.0f, 26.0f, 26.0f);
                                // The button looks up its colours through the look it carries, so
                                // it has to carry the one that draws it.
                                button.setLookAndFeel (&lookAndFeel);

                                for (const auto origin : { juce::Point<int>(), juce::Point<int> (9, 5) })
                                {
                                    // setOrigin adds to the origin already set, so the state is
                                    // restored after each pass and both places count from the
                                    // image's corner.
                                    juce::Graphics::ScopedSaveState saved (g);
                                    g.setOrigin (origin);
                                    // JUCE draws images with the opacity of the current colour. An
                                    // outline copied from an image would come out at a quarter of
                                    // its strength (0x40 of 0xff) if the look relied on the colour
                                    // it found.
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
                // LookAndFeel_V4 halves the opacity of a disabled label's text and outline, and
                // Kelo's look has to do the same.
                label.setEnabled (enabled);

                auto drawnWith = [&] (juce::LookAndFeel& lookAndFeel)
                {
                    // 4 pixels wider and 2 higher than the label, so drawing past its right or
                    // lower edge counts as a difference too.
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

} // namespace ui
