/*
 * Checks the storedpicture functions, which write an opaque picture as 54 bytes of headers
 * followed by padded rows of three-byte pixels, and read it back as an image. The tests go from a
 * round trip, through spoilt data, to drawing on an image that was read, and end with the bitmaps
 * in the resources folder against their PNGs. Pictures are compared with differingPixels, where 0
 * means equal.
 */
#include "editor/StoredPicture.h"
#include "PixelCompare.h"
#include "editor/ScaledPicture.h"
#include "editor/SurfaceLayout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace editor
{

using testsupport::differingPixels;

namespace
{
/** An opaque picture of that size with a different colour in every pixel. */
juce::Image testPicture (int width, int height)
{
    // The image is not cleared, since the loops set every pixel.
    juce::Image image (juce::Image::RGB, width, height, false);

    // Each channel steps differently by column and row, so swapped channels or shifted rows show
    // up: pixel (1, 1) is 37, 59, 19. Values wrap at 256, but 37 is odd, so even 64 columns keep
    // distinct reds.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37), (juce::uint8) (y * 59), (juce::uint8) (x * 11 + y * 7 + 1)));

    return image;
}

juce::MemoryBlock stored (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (storedpicture::write (image, out));
    return out.getMemoryBlock();
}

// A file that cannot be read fails the test by name but does not stop it.
juce::MemoryBlock resource (const char* name)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (juce::File (KELO_RESOURCES_DIR).getChildFile (name).loadFileAsData (data)) << name;
    return data;
}
} // namespace

// Widths of 1, 5 and 7 pixels give rows of 3, 15 and 21 bytes, padded to 4, 16 and 24.
TEST (StoredPicture, ReadsBackWhatItWrote)
{
    // The width of 64 gives rows of 192 bytes, which need no padding.
    for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (5, 3), juce::Point<int> (7, 4), juce::Point<int> (64, 2) })
    {
        SCOPED_TRACE (size.toString());
        const auto picture = testPicture (size.x, size.y);
        const auto data = stored (picture);

        // Rows are rounded up to a multiple of 4 bytes: 5 by 3 pixels give 54 + 16 * 3 = 102.
        EXPECT_EQ (data.getSize(), (size_t) (54 + ((size.x * 3 + 3) & ~3) * size.y));
        EXPECT_EQ (storedpicture::sizeOf (data.getData(), data.getSize()), size);

        const auto read = storedpicture::read (data.getData(), data.getSize());
        ASSERT_TRUE (read.isValid());
        EXPECT_EQ (read.getFormat(), juce::Image::RGB);
        EXPECT_EQ (differingPixels (read, picture), 0);
    }
}

TEST (StoredPicture, RefusesWhatIsNotACompletePictureOfItsKind)
{
    // Each case spoils one thing in a copy of this valid picture, so a refusal can have no other
    // cause.
    const auto good = stored (testPicture (5, 3));

    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> spoil;
    };

    const auto putInt = [] (juce::MemoryBlock& d, size_t at, int value)
    { d.copyFrom (&value, (int) at, 4); };
    const auto putShort = [] (juce::MemoryBlock& d, size_t at, juce::uint16 value)
    { d.copyFrom (&value, (int) at, 2); };

    // The offsets are BMP header fields: 10 is where the pixels start, 18 the width, 22 the
    // height, 28 the bits a pixel and 30 the compression. A positive height means rows from bottom
    // to top, so writing 3 there turns the order round. The huge width and the far pixel start are
    // values whose sums overflow 32 bits, which must not wrap into something that seems to fit.
    const Case cases[] = {
        { "a byte of pixels missing", [] (auto& d)
          { d.setSize (d.getSize() - 1); } },
        { "only the headers", [] (auto& d)
          { d.setSize (54); } },
        { "shorter than the headers", [] (auto& d)
          { d.setSize (40); } },
        { "not BM", [] (auto& d)
          { d[0] = 'P'; } },
        { "rows bottom to top", [&] (auto& d)
          { putInt (d, 22, 3); } },
        { "no width", [&] (auto& d)
          { putInt (d, 18, 0); } },
        { "a huge width", [&] (auto& d)
          { putInt (d, 18, 1 << 30); } },
        { "32 bits a pixel", [&] (auto& d)
          { putShort (d, 28, 32); } },
        { "compressed", [&] (auto& d)
          { putInt (d, 30, 1); } },
        { "pixels inside the headers", [&] (auto& d)
          { putInt (d, 10, 20); } },
        { "pixels past the end", [&] (auto& d)
          { putInt (d, 10, 0x7fffffff); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto data = good;
        c.spoil (data);
        EXPECT_FALSE (storedpicture::read (data.getData(), data.getSize()).isValid());
        // The size alone is refused on the same grounds as the picture, even when only the last
        // pixel byte is missing.
        EXPECT_EQ (storedpicture::sizeOf (data.getData(), data.getSize()), juce::Point<int>());
    }

    EXPECT_FALSE (storedpicture::read (nullptr, 0).isValid());
}

// Where the framework keeps RGB pixels as stored (Linux, Windows), the image is the data itself;
// writing to it must never touch that data, which in the program is read-only.
TEST (StoredPicture, IsTheDataItselfUntilSomethingWritesToIt)
{
    const auto picture = testPicture (7, 4);
    const auto data = stored (picture);
    const auto original = data;
    auto read = storedpicture::read (data.getData(), data.getSize());

#if ! JUCE_MAC
    {
        // The pixels follow the 54 header bytes, so the same address means that nothing was
        // copied.
        const juce::Image::BitmapData pixels (read, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (pixels.data, static_cast<const juce::uint8*> (data.getData()) + 54) << "copied";
    }
#endif

    // Taken before the write below, so it must still hold the untouched picture at the end.
    auto copy = read.createCopy();
    read.setPixelAt (1, 1, juce::Colours::blue);
    EXPECT_EQ (read.getPixelAt (1, 1), juce::Colours::blue);

    // Read afresh, so that drawing meets an image no write has touched yet. The scope ends the
    // Graphics before the pixel is looked at.
    auto drawnOn = storedpicture::read (data.getData(), data.getSize());
    {
        juce::Graphics g (drawnOn);
        g.fillAll (juce::Colours::red);
    }
    EXPECT_EQ (drawnOn.getPixelAt (0, 0), juce::Colours::red);

    EXPECT_EQ (data, original) << "the stored data was written to";
    EXPECT_EQ (differingPixels (copy, picture), 0);
    EXPECT_EQ (differingPixels (storedpicture::read (data.getData(), data.getSize()), picture), 0);
}

// The program shows the stored units; they must hold exactly what it would make of the artwork's
// PNGs over their panels. Fails when the artwork or the panel changed and the tool was not run.
TEST (StoredPicture, TheStoredUnitsAreTheirPicturesOverTheirPanels)
{
    struct Unit
    {
        const char *png, *bmp;
        ScaledPicture::Underlay panel;
    };

    const Unit units[] = {
        { "surface_m.png", "surface_m.bmp", layout::paintPanelM },
        { "surface_x.png", "surface_x.bmp", layout::paintPanelX },
    };

    for (auto& unit : units)
    {
        SCOPED_TRACE (unit.bmp);
        const auto png = resource (unit.png), bmp = resource (unit.bmp);

        ScaledPicture decoded (png.getData(), (int) png.getSize(), nullptr, 0, unit.panel);
        // The bitmap already has the panel in its pixels, while the PNG gets it painted underneath
        // when decoded; both are given the same panel.
        ScaledPicture fromStore (bmp.getData(), (int) bmp.getSize(), nullptr, 0, unit.panel);

        EXPECT_TRUE (fromStore.isReady()) << "nothing to decode";
        EXPECT_EQ (fromStore.getWidth(), decoded.getWidth());
        EXPECT_EQ (fromStore.getHeight(), decoded.getHeight());
        EXPECT_EQ (differingPixels (fromStore.forScale (1.0f), decoded.forScale (1.0f)), 0);
    }
}

} // namespace editor
