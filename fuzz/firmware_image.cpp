// A firmware file of arbitrary bytes, loaded as the wizard loads a chosen or downloaded file,
// then every frame and write block an upload builds from the image.

#include "FuzzSupport.h"
#include "SilentOwner.h"

#include "firmware/FirmwareUpload.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"

#include <algorithm>

namespace
{
/** The byte travels whole in the note-on's two nibbles. */
void checkEncoding (uint8_t byte)
{
    const auto m = protocol::loader::encodeByte (byte);
    fuzzsupport::check (m.isNoteOn (true) && m.getChannel() == 16 && ((m.getNoteNumber() << 4) | m.getVelocity()) == byte, "a byte's note-on carries it");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace protocol::loader;

    // One uploader for the run, as the wizard keeps one while it is open and loads file after file.
    static fuzzsupport::SilentOwner owner;
    static fuzzsupport::NoPorts ports;
    static firmware::FirmwareUpload uploader (owner, ports);

    uploader.loadFirmwareImage (fuzzsupport::writeFile ("image.bin", data, size));

    const auto imageSize = uploader.getImageSize();
    const auto* image = uploader.getImage();
    fuzzsupport::check (imageSize == std::min (size, maxImageSize + 2), "the image is the file, up to one byte past the largest");
    fuzzsupport::check (imageSize == 0 || std::equal (image, image + imageSize, data), "the image holds the file's bytes");

    size_t blocks = 0;
    uint8_t sequence = 0;

    for (size_t offset = 0; offset < imageSize; offset += blockPayloadSize, ++sequence, ++blocks)
    {
        const auto block = buildWriteBlock (sequence, image, imageSize, offset);
        const auto frame = buildFrame (Command::write, sequence);
        const auto count = std::min (blockPayloadSize, imageSize - offset);
        const auto* payload = block.data() + frameSize;

        fuzzsupport::check (std::equal (frame.begin(), frame.end(), block.begin()), "a block starts with its write frame");
        fuzzsupport::check (std::equal (payload, payload + count, image + offset), "a block carries its part of the image");
        fuzzsupport::check (std::all_of (payload + count, payload + blockPayloadSize, [] (uint8_t b)
                                         { return b == 0; }),
                            "a block is padded with zeros");
        fuzzsupport::check (block.back() == checksum (block.data(), blockSize - 1), "a block ends with its checksum");

        for (auto byte : block)
            checkEncoding (byte);
    }

    fuzzsupport::check (blocks == numBlocks (imageSize), "numBlocks counts the blocks");

    for (int productId : { 117, 118, 130, 156 })
        for (auto byte : buildFrame (Command::erase, protocol::getEraseParameter (productId)))
            checkEncoding (byte);

    return 0;
}
