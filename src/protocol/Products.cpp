#include "protocol/Products.h"

#include <array>

namespace protocol
{
namespace
{
struct Product
{
    int id;
    const char* name;

    /** The file test: the name must match accept and must not match reject (when given). */
    const char* accept;
    const char* reject;
};

// Products 170 and 176 have no file test: every file name fits them.
constexpr std::array<Product, 19> products { {
    { 79, "DorvoPro/DorvoEx", "*dorvo_pro_ex_*", nullptr },
    { 94, "Dorvo Pro X", "*dorvo_pro_x*", "*dorvo_pro_xs*" },
    { 117, "Vantel M", "*vantel_m*", "*vantel_m+*" },
    { 118, "Vantel X", "*vantel_x*", "*vantel_x+*" },
    { 130, "Dorvo Pro XS", "*dorvo_pro_xs*", nullptr },
    { 133, "Lumet 3Nano", "*lumet_*s_vst*", nullptr },
    { 134, "Lumet 4Nano", "*lumet_*s_vst*", nullptr },
    { 135, "Lumet 5Nano", "*lumet_*s_vst*", nullptr },
    { 136, "Lumet 6Nano", "*lumet_*s_vst*", nullptr },
    { 137, "Lumet 8Nano", "*lumet_*s_vst*", nullptr },
    { 147, "Lumet 3X", "*lumet_*x*", nullptr },
    { 148, "Lumet 4X", "*lumet_*x*", nullptr },
    { 149, "Lumet 5X", "*lumet_*x*", nullptr },
    { 150, "Lumet 6X", "*lumet_*x*", nullptr },
    { 151, "Lumet 8X", "*lumet_*x*", nullptr },
    { 156, "Vantel M+", "*vantel_m+*", nullptr },
    { 161, "Vantel X+", "*vantel_x+*", nullptr },
    { 170, "Vantel B+", nullptr, nullptr },
    { 176, "DorvoProG2/DorvoExG2", nullptr, nullptr },
} };

struct PortPattern
{
    const char* pattern;
    int id;
};

// Tested in this order, first match wins: a model whose name extends another's ("XS" and "X",
// "M+" and "M") must come before it. "?" stands for exactly one character, a space included.
constexpr std::array<PortPattern, 21> portPatterns { {
    { "*dorvo pro xs*", 130 },
    { "*dorvo pro x*", 94 },
    { "*dorvo pro*", 79 },
    { "*dorvo ex*", 79 },
    { "*vantel?m+*", 156 },
    { "*vantel?m*", 117 },
    { "*vantel?x+*", 161 },
    { "*vantel?x*", 118 },
    { "*vantel?b+*", 170 },
    { "*dorvo?pro?g2*", 176 },
    { "*dorvo?ex*g2*", 176 },
    { "*lumet?3x*", 147 },
    { "*lumet?4x*", 148 },
    { "*lumet?5x*", 149 },
    { "*lumet?6x*", 150 },
    { "*lumet?8x*", 151 },
    { "*lumet?3s?vst*", 133 },
    { "*lumet?4s?vst*", 134 },
    { "*lumet?5s?vst*", 135 },
    { "*lumet?6s?vst*", 136 },
    { "*lumet?8s?vst*", 137 },
} };

/** The erase parameter of ids 0 to 199: 0x70, except for the two Dorvo Pro X models. */
constexpr std::array<uint8_t, 200> makeEraseParameters()
{
    std::array<uint8_t, 200> table {};
    for (auto& p : table)
        p = 0x70;
    table[94] = 0x71;
    table[130] = 0x71;
    return table;
}

constexpr auto eraseParameters = makeEraseParameters();

const Product* findProduct (int id)
{
    for (auto& p : products)
        if (p.id == id)
            return &p;
    return nullptr;
}
} // namespace

juce::Array<int> getProductIds()
{
    juce::Array<int> ids;

    for (auto& p : products)
        ids.add (p.id);

    return ids;
}

bool isLoaderPort (const juce::String& portName)
{
    return portName.containsWholeWordIgnoreCase (loaderPortName);
}

int identifyProduct (const juce::String& portName)
{
    const auto name = portName.toLowerCase().trim();

    for (auto& p : portPatterns)
        if (name.matchesWildcard (p.pattern, true))
            return p.id;

    return UnknownProductId;
}

juce::String getProductName (int productId)
{
    if (auto* p = findProduct (productId))
        return p->name;

    return "Unknown";
}

bool isMatchingFirmwareFile (juce::String fileName, int productId)
{
    const auto* p = findProduct (productId);

    if (p == nullptr || p->accept == nullptr)
        return true;

    if (p->reject != nullptr && fileName.matchesWildcard (p->reject, true))
        return false;

    return fileName.matchesWildcard (p->accept, true);
}

juce::String describeFirmwareFileName (int productId)
{
    const auto* p = findProduct (productId);

    if (p == nullptr || p->accept == nullptr)
        return {};

    auto text = "a file named like " + juce::String (p->accept) + ".bin";

    if (p->reject != nullptr)
        text << ", and not " << p->reject;

    return text;
}

uint8_t getEraseParameter (int productId)
{
    // Only recognised products reach the upload; anything else gets the common value rather
    // than a read outside the table.
    jassert (juce::isPositiveAndBelow (productId, (int) eraseParameters.size()));

    if (! juce::isPositiveAndBelow (productId, (int) eraseParameters.size()))
        return 0x70;

    return eraseParameters[(size_t) productId];
}
} // namespace protocol
