#include "editor/ScaledPicture.h"
#include "PixelCompare.h"

#include <gtest/gtest.h>

#include <atomic>

namespace editor
{

using testsupport::differingPixels;

namespace
{
/** A picture with opaque, half transparent and transparent parts and soft edges, as PNG data. */
juce::MemoryBlock testPicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) width / 200.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3e44), 0, 10, juce::Colour (0xff202327), 0, 110, false));
        g.fillRoundedRectangle (10.0f, 10.0f, 180.0f, 100.0f, 15.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (40.0f, 20.0f, 50.0f, 50.0f);
        g.setColour (juce::Colour (0x80e07b2d));
        g.drawRoundedRectangle (100.5f, 30.5f, 60.0f, 40.0f, 4.0f, 1.5f);
    }

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

void underlay (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (12.0f, 12.0f, 176.0f, 95.0f, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (12.0f, 12.0f, 176.0f, 95.0f, 15.0f, 2.0f);
}

/** How many decodes over slowUnderlay have ended. */
std::atomic<int> slowUnderlaysPainted { 0 };

/** The underlay, painted slowly enough that a decode over it is still running when a test lets its
    decoder go.
*/
void slowUnderlay (juce::Graphics& g)
{
    juce::Thread::sleep (100);
    underlay (g);
    ++slowUnderlaysPainted;
}

/** What a window shows: its image cleared, then painted at that scale. */
juce::Image painted (float scale, std::function<void (juce::Graphics&)> paint)
{
    juce::Image image (juce::Image::ARGB, (int) (200 * scale), (int) (120 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

} // namespace

TEST (ScaledPicture, SizeComesFromThePngHeader)
{
    const auto data = testPicture (200, 120);
    ScaledPicture picture (data.getData(), (int) data.getSize(), nullptr, 0);
    EXPECT_EQ (picture.getWidth(), 200);
    EXPECT_EQ (picture.getHeight(), 120);
    EXPECT_FALSE (picture.isDecoded());

    EXPECT_EQ (ScaledPicture::pngSize ("not a picture at all, not at all", 32), juce::Point<int>());
    EXPECT_EQ (ScaledPicture::pngSize (data.getData(), 20), juce::Point<int>());
}

// The main window paints early only when its pictures need no waiting.
TEST (ScaledPicture, IsReadyWhenThePictureOfItsOwnSizeIsDecoded)
{
    const auto normal = testPicture (200, 120), doubled = testPicture (400, 240);

    ScaledPicture drawn (normal.getData(), (int) normal.getSize(), doubled.getData(), (int) doubled.getSize());
    EXPECT_FALSE (drawn.isReady());
    drawn.forScale (2.0f);
    EXPECT_FALSE (drawn.isReady()) << "only the picture of twice the size is decoded";
    drawn.forScale (1.0f);
    EXPECT_TRUE (drawn.isReady());

    ScaledPicture soon (normal.getData(), (int) normal.getSize(), nullptr, 0, underlay);
    soon.decodeSoon();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! soon.isReady() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);
    EXPECT_TRUE (soon.isReady());
}

TEST (ScaledPicture, WithItsUnderlayItLooksAsThePictureDrawnOverTheUnderlay)
{
    const auto normal = testPicture (200, 120), doubled = testPicture (400, 240);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));

        ScaledPicture alone (normal.getData(), (int) normal.getSize(), doubled.getData(), (int) doubled.getSize());
        const auto expected = painted (scale, [&] (juce::Graphics& g)
                                       {
                                           underlay (g);
                                           alone.drawAt (g, {}); });

        ScaledPicture withUnderlay (normal.getData(), (int) normal.getSize(), doubled.getData(), (int) doubled.getSize(), underlay);
        const auto actual = painted (scale, [&] (juce::Graphics& g)
                                     { withUnderlay.drawAt (g, {}); });

        EXPECT_EQ (differingPixels (actual, expected), 0);

        // Decoded ahead on another thread, the same.
        PictureDecoder decoder;
        decoder.decodeAhead (normal.getData(), (int) normal.getSize(), underlay);
        ScaledPicture ahead (normal.getData(), (int) normal.getSize(), doubled.getData(), (int) doubled.getSize(), underlay);
        ahead.takeDecodeFrom (decoder);
        EXPECT_TRUE (ahead.isDecoded());
        const auto fromAhead = painted (scale, [&] (juce::Graphics& g)
                                        { ahead.drawAt (g, {}); });
        EXPECT_EQ (differingPixels (fromAhead, expected), 0);
    }

    // The picture of the editor's own size is kept as one opaque image of three bytes a pixel.
    ScaledPicture withUnderlay (normal.getData(), (int) normal.getSize(), nullptr, 0, underlay);
    EXPECT_EQ (withUnderlay.forScale (1.0f).getFormat(), juce::Image::RGB);
}

// The program lets its decoder go before JUCE shuts down, also when it quits before any editor
// took the decodes (a second copy handing over to the first): none may run on past that.
TEST (ScaledPicture, ItsDecoderWaitsForTheDecodesNoPictureTookAndTakenOnesOutliveIt)
{
    const auto normal = testPicture (200, 120), other = testPicture (100, 60), third = testPicture (50, 30);
    const juce::MemoryBlock* pictures[] = { &normal, &other, &third };
    slowUnderlaysPainted = 0;

    auto decoder = std::make_unique<PictureDecoder>();

    for (auto* picture : pictures)
        decoder->decodeAhead (picture->getData(), (int) picture->getSize(), slowUnderlay);

    ScaledPicture taken (normal.getData(), (int) normal.getSize(), nullptr, 0, slowUnderlay);
    taken.takeDecodeFrom (*decoder);
    EXPECT_TRUE (taken.isDecoded());

    decoder = nullptr;
    EXPECT_GE (slowUnderlaysPainted.load(), 2) << "the two decodes no picture took ended with their decoder";

    // The decode that a picture took is the picture's: it ends and draws as a decode of its own.
    ScaledPicture own (normal.getData(), (int) normal.getSize(), nullptr, 0, underlay);
    EXPECT_EQ (differingPixels (taken.forScale (1.0f), own.forScale (1.0f)), 0);
    EXPECT_EQ (slowUnderlaysPainted.load(), 3);

    // Nothing is left to take once the decoder is gone, and a second decoder starts afresh.
    PictureDecoder second;
    ScaledPicture late (other.getData(), (int) other.getSize(), nullptr, 0, underlay);
    late.takeDecodeFrom (second);
    EXPECT_FALSE (late.isDecoded());
}

} // namespace editor
