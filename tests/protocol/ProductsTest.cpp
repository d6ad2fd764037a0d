/*
 * Checks the three things derived from a product: its id from a MIDI port name, its display name
 * and erase parameter from the id, and whether a firmware file's name suits it. Each test runs a
 * table through the lookups, with near misses beside the matches, because many model names differ
 * by a single character.
 */
#include "protocol/Products.h"

#include <gtest/gtest.h>

namespace protocol
{

// Case and surrounding blanks do not matter, but the separator does: "VantelM" has none and stays
// unknown. An underscore can also change the product, as "dorvo pro g2" is 79 and "dorvo_pro_g2"
// is 176. The name "*" is plain text, not a pattern that matches everything.
TEST (Products, PortNamesYieldTheirProduct)
{
    struct Case
    {
        const char* portName;
        int id;
    };

    // The order of the patterns separates models whose names contain one another, and "?" takes
    // exactly one character of any kind: these cases fail if two patterns swap places.
    const Case cases[] = {
        { "Vantel M+ MIDI 1", 156 },
        { "VANTEL-M", 117 },
        { "  vantel x  ", 118 },
        { "Vantel X+", 161 },
        { "Vantel B+ Port 2", 170 },
        { "Vantel B", UnknownProductId },
        { "VantelM", UnknownProductId },
        { "Dorvo Pro XS", 130 },
        { "Dorvo Pro X", 94 },
        { "Dorvo Pro", 79 },
        { "Dorvo EX", 79 },
        { "dorvo pro g2", 79 },
        { "dorvo_pro_g2", 176 },
        { "dorvo ex g2", 79 },
        { "dorvo_ex g2", 176 },
        { "dorvo_ex_mk g2", 176 },
        { "lumet 3x", 147 },
        { "lumet 4x", 148 },
        { "Lumet-5X", 149 },
        { "lumet 6x", 150 },
        { "lumet 8x", 151 },
        { "lumet 3s vst", 133 },
        { "lumet 4s vst", 134 },
        { "lumet 5s_vst", 135 },
        { "lumet 6s vst", 136 },
        { "lumet 8s vst", 137 },
        { "lumet 4", UnknownProductId },
        { "lumet 7x", UnknownProductId },
        { "Orvel firmware upgrade", UnknownProductId },
        { "", UnknownProductId },
        { "   ", UnknownProductId },
        { "*", UnknownProductId },
    };

    // The quotes make empty and blank names visible in a failure message.
    for (auto& c : cases)
        EXPECT_EQ (identifyProduct (c.portName), c.id) << "'" << c.portName << "'";
}

TEST (Products, NamesAndEraseParameters)
{
    struct Case
    {
        int id;
        const char* name;
        uint8_t erase;
    };

    const Case cases[] = {
        { 79, "DorvoPro/DorvoEx", 0x70 },
        { 94, "Dorvo Pro X", 0x71 },
        { 117, "Vantel M", 0x70 },
        { 118, "Vantel X", 0x70 },
        { 130, "Dorvo Pro XS", 0x71 },
        { 133, "Lumet 3Nano", 0x70 },
        { 137, "Lumet 8Nano", 0x70 },
        { 147, "Lumet 3X", 0x70 },
        { 151, "Lumet 8X", 0x70 },
        { 156, "Vantel M+", 0x70 },
        { 161, "Vantel X+", 0x70 },
        { 170, "Vantel B+", 0x70 },
        { 176, "DorvoProG2/DorvoExG2", 0x70 },
        { 5, "Unknown", 0x70 },
        { 199, "Unknown", 0x70 },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (getProductName (c.id), c.name) << c.id;
        EXPECT_EQ (getEraseParameter (c.id), c.erase) << c.id;
    }

    EXPECT_EQ (getProductName (UnknownProductId), "Unknown");
    EXPECT_EQ (getProductName (-1), "Unknown");

    // The table above already shows that 94 and 130 give 0x71, so a count of two over ids 0 to 199
    // rules out every other id in that range, including those the table leaves out.
    int dorvoX = 0;
    for (int id = 0; id < 200; ++id)
        dorvoX += getEraseParameter (id) == 0x71 ? 1 : 0;
    EXPECT_EQ (dorvoX, 2) << "only 94 and 130 erase with 0x71";
}

TEST (Products, FirmwareFilesFitTheirProduct)
{
    struct Case
    {
        const char* fileName;
        int id;
        bool fits;
    };

    // Similar models are tried both ways round, so that neither takes the other's file: 117
    // refuses "m+" and 156 refuses a plain "m". Product 79 wants the "ex" in the name and refuses
    // "dorvo_pro_3.bin". Ids such as 170, 176 and 42 have no name to insist on and accept even an
    // empty or unrelated one, so true means only that the name does not rule the file out.
    const Case cases[] = {
        { "vantel_m_v1.3.bin", 117, true },
        { "vantel_m+_v1.3.bin", 117, false },
        { "vantel_m+_v1.3.bin", 156, true },
        { "vantel_m_v1.3.bin", 156, false },
        { "vantel_x_v2.0.bin", 118, true },
        { "vantel_x+_v2.0.bin", 118, false },
        { "vantel_x+_v2.0.bin", 161, true },
        { "vantel_x_v2.0.bin", 161, false },
        { "vantel_x_v2.0.bin", 117, false },
        { "dorvo_pro_xs_1.0.bin", 94, false },
        { "dorvo_pro_xs_1.0.bin", 130, true },
        { "dorvo_pro_x_1.0.bin", 94, true },
        { "dorvo_pro_x_1.0.bin", 130, false },
        { "dorvo_pro_ex_3.bin", 79, true },
        { "dorvo_pro_3.bin", 79, false },
        { "lumet_4s_vst_1.bin", 134, true },
        { "lumet_4_vst_1.bin", 134, false },
        { "lumet_4x_1.bin", 148, true },
        { "lumet_4_1.bin", 148, false },
        { "VANTEL_M_V1.BIN", 117, true },
        { "anything.bin", 170, true },
        { "", 170, true },
        { "", 176, true },
        { "", UnknownProductId, true },
        { "whatever", 42, true },
        { "", 117, false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isMatchingFirmwareFile (c.fileName, c.id), c.fits) << c.fileName << " for " << c.id;
}

} // namespace protocol
