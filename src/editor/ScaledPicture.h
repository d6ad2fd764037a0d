#pragma once

#include <juce_graphics/juce_graphics.h>

/** One of the editor's pictures, kept at its size in the editor and at twice that size.

    Where a logical pixel covers more than one physical pixel (a desktop scale above 1, or a
    snapshot taken at a scale), it is drawn from the picture of twice the size, so its edges stay
    as sharp as the screen allows; the logical bounds stay the same at every scale. The larger
    picture is read the first time it is needed.
*/
class ScaledPicture final
{
public:
    ScaledPicture (const void* normalData, int normalSize, const void* doubledData, int doubledSize)
        : normal (juce::ImageCache::getFromMemory (normalData, normalSize))
        , doubledSource (doubledData)
        , doubledSourceSize (doubledSize)
    {
    }

    /** The width and height in logical pixels. */
    int getWidth() const { return normal.getWidth(); }
    int getHeight() const { return normal.getHeight(); }

    /** The picture that drawing with that many physical pixels to a logical one uses. */
    const juce::Image& forScale (float physicalPixelsPerPixel)
    {
        if (physicalPixelsPerPixel <= 1.0f)
            return normal;

        if (! doubled.isValid())
            doubled = juce::ImageCache::getFromMemory (doubledSource, doubledSourceSize);

        return doubled;
    }

    /** Draws the picture at its logical size with its top left corner at topLeft. */
    void drawAt (juce::Graphics& g, juce::Point<int> topLeft)
    {
        const auto& image = forScale (g.getInternalContext().getPhysicalPixelScaleFactor());
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.drawImage (image, juce::Rectangle<int> (topLeft.x, topLeft.y, getWidth(), getHeight()).toFloat());
    }

private:
    juce::Image normal, doubled;
    const void* doubledSource;
    int doubledSourceSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledPicture)
};
