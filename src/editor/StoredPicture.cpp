/*
 * Reads and writes uncompressed 24-bit bitmaps, and shows one in place where the framework's pixel
 * order allows it. layoutOf checks the whole header once, and both sizeOf and read rely on its
 * answer, while isStored looks at the first two bytes alone. read then wraps the data in a
 * StoredPixelData, which points at the caller's memory until the first write, or else converts it
 * pixel by pixel. write produces the same header that layoutOf accepts, so a picture within its
 * size limits can be read back.
 */
#include "editor/StoredPicture.h"

#include <cstring>

namespace editor
{

namespace storedpicture
{
namespace
{
constexpr size_t fileHeaderSize = 14, infoHeaderSize = 40, headerSize = fileHeaderSize + infoHeaderSize;

juce::uint32 u32 (const juce::uint8* d) { return juce::ByteOrder::littleEndianInt (d); }
juce::uint16 u16 (const juce::uint8* d) { return juce::ByteOrder::littleEndianShort (d); }

// Rounds a row of three-byte pixels up to a multiple of four: width 5 needs 15 bytes and takes 16,
// width 4 takes exactly 12.
int rowBytes (int width) { return (width * 3 + 3) & ~3; }

/** Where the pixels are, their size and rows; width 0 when the data is not a complete picture. */
struct Layout
{
    const juce::uint8* pixels = nullptr;
    int width = 0, height = 0;
};

// The size is compared with the full header length first, since the fields below are read at fixed
// offsets without further checks.
Layout layoutOf (const void* data, size_t size)
{
    const auto* d = static_cast<const juce::uint8*> (data);

    if (data == nullptr || size < headerSize || d[0] != 'B' || d[1] != 'M')
        return {};

    const auto offset = u32 (d + 10);
    const auto width = (juce::int32) u32 (d + 18), height = (juce::int32) u32 (d + 22);

    // Only what the artwork tool writes: uncompressed, 24 bits, rows top to bottom (a negative height).
    if (u32 (d + 14) < infoHeaderSize || u16 (d + 26) != 1 || u16 (d + 28) != 24 || u32 (d + 30) != 0
        || width <= 0 || width > 16384 || height >= 0 || height < -16384 || offset < headerSize)
        return {};

    // The limits of 16384 above keep this product below 2^30, and make negating the height
    // harmless. Data cut off before its last row is refused here.
    if ((size_t) offset + (size_t) rowBytes (width) * (size_t) -height > size)
        return {};

    return { d + offset, width, -height };
}

// Asks the framework itself by storing red 1, green 2 and blue 3 and looking at the bytes: only
// the order 3, 2, 1 in three bytes matches the stored rows.
bool framesRgbAsStored()
{
    juce::PixelRGB pixel;
    pixel.setARGB (0xff, 1, 2, 3);
    const auto* bytes = reinterpret_cast<const juce::uint8*> (&pixel);
    return sizeof (pixel) == 3 && bytes[0] == 3 && bytes[1] == 2 && bytes[2] == 1;
}

/** An RGB image whose pixels are the stored data until something writes to it. */
class StoredPixelData final : public juce::ImagePixelData
{
public:
    explicit StoredPixelData (const Layout& layout)
        : ImagePixelData (juce::Image::RGB, layout.width, layout.height)
        , stored (layout.pixels)
        , lineStride (rowBytes (layout.width))
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // A renderer may draw at any moment after this, so the copy has to exist before it is
        // handed out.
        makeOwnCopy();
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // A write-only user needs the copy too, as it may cover just part of the picture and the
        // rest must keep its pixels.
        if (mode != juce::Image::BitmapData::readOnly)
            makeOwnCopy();

        // At x 2, y 1 in a picture 5 wide, the offset is 2 * 3 + 1 * 16 = 22; the size below is
        // what remains from there to the end.
        const auto offset = (size_t) x * 3 + (size_t) y * (size_t) lineStride;
        // Read-only users never write through it; the others get the copy.
        bitmap.data = const_cast<juce::uint8*> (pixels()) + offset;
        bitmap.size = (size_t) height * (size_t) lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 3;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    // The clone is an ordinary software image that no longer needs the stored data. Rows are
    // copied singly, without their padding, because its line stride may differ from this one.
    juce::ImagePixelData::Ptr clone() override
    {
        juce::Image copy (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
            std::memcpy (to.getLinePointer (y), pixels() + (size_t) y * (size_t) lineStride, (size_t) width * 3);

        return copy.getPixelData();
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    const juce::uint8* stored;
    // Null until the first write; from then on pixels() gives this copy to every image that shares
    // this object.
    juce::HeapBlock<juce::uint8> own;
    const int lineStride;

    const juce::uint8* pixels() const { return own != nullptr ? own.get() : stored; }

    void makeOwnCopy()
    {
        if (own != nullptr)
            return;

        // Padding is copied as well, so the same offsets and stride hold for both memories.
        const auto bytes = (size_t) height * (size_t) lineStride;
        own.malloc (bytes);
        std::memcpy (own.get(), stored, bytes);
    }
};
} // namespace

// Data that passes here can still be incomplete or of another bitmap kind; read then gives an
// invalid image.
bool isStored (const void* data, size_t size)
{
    return data != nullptr && size >= 2 && static_cast<const char*> (data)[0] == 'B' && static_cast<const char*> (data)[1] == 'M';
}

juce::Point<int> sizeOf (const void* data, size_t size)
{
    const auto layout = layoutOf (data, size);
    return { layout.width, layout.height };
}

juce::Image read (const void* data, size_t size)
{
    const auto layout = layoutOf (data, size);

    if (layout.width == 0)
        return {};

    if (framesRgbAsStored())
        return juce::Image (new StoredPixelData (layout));

    juce::Image image (juce::Image::RGB, layout.width, layout.height, false);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < layout.height; ++y)
    {
        const auto* from = layout.pixels + (size_t) y * (size_t) rowBytes (layout.width);

        // Stored bytes run blue, green, red, so they are passed in reverse; setARGB puts them in
        // the framework's own order.
        for (int x = 0; x < layout.width; ++x, from += 3)
            reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x, y))->setARGB (0xff, from[2], from[1], from[0]);
    }

    return image;
}

bool write (const juce::Image& image, juce::OutputStream& out)
{
    const int width = image.getWidth(), height = image.getHeight(), stride = rowBytes (width);

    if (! image.isValid())
        return false;

    const auto pixelBytes = (juce::uint32) stride * (juce::uint32) height;
    // The first failed write stops the chain. A 5 x 2 picture has 32 pixel bytes and a file size
    // of 54 + 32 = 86; its height is written as -2, which marks the rows as top to bottom.
    bool ok = out.write ("BM", 2) && out.writeInt ((int) (headerSize + pixelBytes)) && out.writeInt (0)
              && out.writeInt ((int) headerSize) && out.writeInt ((int) infoHeaderSize) && out.writeInt (width)
              && out.writeInt (-height) && out.writeShort (1) && out.writeShort (24) && out.writeInt (0)
              && out.writeInt ((int) pixelBytes) && out.writeInt (2835) && out.writeInt (2835) && out.writeInt (0)
              && out.writeInt (0);

    // Cleared once and reused for each row: the loop never touches the padding bytes, so they stay
    // zero.
    juce::HeapBlock<juce::uint8> row ((size_t) stride, true);

    for (int y = 0; ok && y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto colour = image.getPixelAt (x, y);
            row[x * 3] = colour.getBlue();
            row[x * 3 + 1] = colour.getGreen();
            row[x * 3 + 2] = colour.getRed();
        }

        ok = out.write (row, (size_t) stride);
    }

    return ok;
}
} // namespace storedpicture

} // namespace editor
