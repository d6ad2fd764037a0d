#pragma once

#include "editor/StoredPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <mutex>

namespace editor
{

class PictureDecoder;

/** One of the editor's pictures, kept at its size in the editor and at twice that size.

    Where a logical pixel covers more than one physical pixel (a desktop scale above 1, or a
    snapshot taken at a scale), it is drawn from the picture of twice the size, so its edges stay
    as sharp as the screen allows; the logical bounds stay the same at every scale.

    Nothing is decoded before it is needed: the editor holds the pictures of both units, and the
    first paint shows only one of them. The size is read from the PNG's header, which needs no
    decoding. A picture that the next paint will show can be decoded on a thread of its own
    meanwhile (decodeSoon), while the window is being made and shown; drawing it waits for that.
    The program can start that even before the editor exists, through a PictureDecoder that the
    picture then takes the decode from (takeDecodeFrom).

    A picture can come with what lies under it (an underlay, painted in the picture's coordinates,
    that covers all of its area). The picture of the editor's own size is then kept as one opaque
    image of both, made where it is decoded: drawing that is a copy, much cheaper than painting the
    underlay and blending the picture over it, and it holds three bytes a pixel instead of four.
    At a larger scale the underlay is painted and the picture of twice the size drawn over it.

    The picture of the editor's own size can also be given stored unpacked (see StoredPicture.h),
    as the artwork tool draws it over its underlay: it is then ready at once, with nothing decoded.
*/
class ScaledPicture final
{
public:
    /** Paints what lies under a picture, in the picture's coordinates, covering all of its area. */
    using Underlay = void (*) (juce::Graphics&);

    ScaledPicture (const void* normalData, int normalSize, const void* doubledData, int doubledSize, Underlay underlayToUse = nullptr)
        : normalSource (normalData)
        , normalSourceSize (normalSize)
        , doubledSource (doubledData)
        , doubledSourceSize (doubledSize)
        , underlay (underlayToUse)
        , size (pictureSize (normalData, normalSize))
        , stored (storedpicture::isStored (normalData, (size_t) normalSize))
    {
    }

    /** Takes over the decode of this picture's data that the decoder started, if it started one. */
    void takeDecodeFrom (PictureDecoder& decoder);

    /** The width and height in logical pixels. */
    int getWidth() const { return size.x; }
    int getHeight() const { return size.y; }

    /** Starts decoding the picture of the editor's own size on another thread, unless it is decoded
        or being decoded already.
    */
    void decodeSoon()
    {
        if (normal.isValid() || pending.valid() || stored)
            return;

        pending = std::async (std::launch::async, [data = normalSource, bytes = normalSourceSize, under = underlay]
                              { return decodeOver (data, bytes, under); });
    }

    /** The picture that drawing with that many physical pixels to a logical one uses. */
    const juce::Image& forScale (float physicalPixelsPerPixel)
    {
        if (physicalPixelsPerPixel <= 1.0f)
        {
            if (! normal.isValid())
                normal = pending.valid() ? pending.get() : decodeOver (normalSource, normalSourceSize, underlay);

            return normal;
        }

        if (! doubled.isValid())
            doubled = decode (doubledSource, doubledSourceSize);

        return doubled;
    }

    /** Draws the picture, over its underlay if it has one, at its logical size with its top left
        corner at topLeft.
    */
    void drawAt (juce::Graphics& g, juce::Point<int> topLeft)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto& image = forScale (scale);
        const juce::Graphics::ScopedSaveState state (g);

        if (underlay != nullptr && scale > 1.0f)
        {
            const juce::Graphics::ScopedSaveState underlayState (g);
            g.setOrigin (topLeft);
            underlay (g);
        }

        g.setOpacity (1.0f);
        g.drawImage (image, juce::Rectangle<int> (topLeft.x, topLeft.y, getWidth(), getHeight()).toFloat());
    }

    /** Whether the picture of the editor's own size can be drawn without waiting for a decode. */
    bool isReady() const
    {
        return normal.isValid() || stored || (pending.valid() && pending.wait_for (std::chrono::seconds (0)) == std::future_status::ready);
    }

    /** Whether either size of the picture has been decoded (a stored one: read) or is being decoded. */
    bool isDecoded() const { return normal.isValid() || pending.valid() || doubled.isValid(); }

    /** The width and height that a PNG's header or a stored picture's gives (0 x 0 for anything else). */
    static juce::Point<int> pictureSize (const void* data, int dataSize)
    {
        if (storedpicture::isStored (data, (size_t) dataSize))
            return storedpicture::sizeOf (data, (size_t) dataSize);

        return pngSize (data, dataSize);
    }

    /** The width and height that a PNG's header gives (0 x 0 for anything else): after the 8-byte
        signature comes the IHDR chunk, its length, its name, then width and height big-endian.
    */
    static juce::Point<int> pngSize (const void* data, int dataSize)
    {
        const auto* d = static_cast<const juce::uint8*> (data);

        if (data == nullptr || dataSize < 24 || std::memcmp (d + 12, "IHDR", 4) != 0)
            return {};

        return { (int) juce::ByteOrder::bigEndianInt (d + 16), (int) juce::ByteOrder::bigEndianInt (d + 20) };
    }

private:
    juce::Image normal, doubled;
    std::future<juce::Image> pending; // the normal picture, while another thread decodes it
    const void* normalSource;
    int normalSourceSize;
    const void* doubledSource;
    int doubledSourceSize;
    Underlay underlay;
    juce::Point<int> size;
    bool stored; // the normal picture is stored unpacked, over its underlay

    /** Each picture is decoded once and kept here: JUCE's image cache would add nothing. */
    static juce::Image decode (const void* data, int bytes) { return juce::ImageFileFormat::loadFrom (data, (size_t) bytes); }

    /** The decoded picture; with an underlay, the opaque image of the picture drawn over that. A
        stored picture is that already.
    */
    static juce::Image decodeOver (const void* data, int bytes, Underlay under)
    {
        if (storedpicture::isStored (data, (size_t) bytes))
            return storedpicture::read (data, (size_t) bytes);

        auto picture = decode (data, bytes);

        if (under == nullptr || ! picture.isValid())
            return picture;

        juce::Image both (juce::Image::RGB, picture.getWidth(), picture.getHeight(), true);
        juce::Graphics g (both);
        under (g);
        g.setOpacity (1.0f);
        g.drawImage (picture, both.getBounds().toFloat());
        return both;
    }

    friend class PictureDecoder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledPicture)
};

/** Pictures decoded before the editor that shows them exists: the program starts their decodes as
    it starts, on threads of their own, and the editor's pictures take them over when it is made.

    A decode runs JUCE's image code, so none may outlive JUCE: the program owns the decoder and
    destroys it before JUCE shuts down, and destroying it waits for every decode that no picture
    took (as when a second copy of the program hands over to the first and quits at once).
*/
class PictureDecoder final
{
public:
    PictureDecoder() = default;

    ~PictureDecoder()
    {
        const std::lock_guard<std::mutex> hold (lock);

        for (auto& decode : decodes)
            decode.second.wait();

        decodes.clear();
    }

    /** Starts decoding, on another thread, the picture of the editor's own size from that PNG data
        (with that underlay), for a ScaledPicture of the same data to take over; once for each data.
    */
    void decodeAhead (const void* normalData, int normalSize, ScaledPicture::Underlay underlay = nullptr)
    {
        if (storedpicture::isStored (normalData, (size_t) normalSize))
            return;

        const std::lock_guard<std::mutex> hold (lock);

        if (decodes.count (normalData) == 0)
            decodes.emplace (normalData, std::async (std::launch::async, [normalData, normalSize, underlay]
                                                     { return ScaledPicture::decodeOver (normalData, normalSize, underlay); }));
    }

    /** The decode of that data, which the caller now owns; none when none was started or it was taken. */
    std::future<juce::Image> take (const void* normalData)
    {
        const std::lock_guard<std::mutex> hold (lock);
        std::future<juce::Image> decode;

        if (auto started = decodes.find (normalData); started != decodes.end())
        {
            decode = std::move (started->second);
            decodes.erase (started);
        }

        return decode;
    }

private:
    std::mutex lock;
    std::map<const void*, std::future<juce::Image>> decodes; // by their data, until a picture takes them

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureDecoder)
};

inline void ScaledPicture::takeDecodeFrom (PictureDecoder& decoder)
{
    if (! stored && ! normal.isValid() && ! pending.valid())
        pending = decoder.take (normalSource);
}

} // namespace editor
