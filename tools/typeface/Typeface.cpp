// Turns a font file into a typeface file for juce::CustomTypeface: the outlines, advances and
// kerning of the characters Kelo's texts use, as JUCE's own FreeType code reads them from the font
// (JUCE draws its FreeType glyphs as these same outlines). Kelo reads the file from memory at
// start, and so never has to look through the system's fonts for its texts.
//
// The characters: ASCII, Latin-1 and Latin Extended-A (names of files, ports and people in the
// languages written in Latin letters), and the punctuation and signs that such texts use besides.
// The tab, line feed and carriage return are taken too, whatever the font gives them, since they
// occur in texts that are measured. Kelo loads any other character from the system's fonts when a
// text first needs it.
//
// Usage: kelo_typeface FONT_FILE OUTPUT_FILE

#include <juce_graphics/juce_graphics.h>

#include <iostream>

using namespace juce;

namespace
{
Array<juce_wchar> charactersToTake()
{
    Array<juce_wchar> characters { 0x09, 0x0a, 0x0d };

    const std::pair<juce_wchar, juce_wchar> ranges[] = {
        { 0x20, 0x7e },     // ASCII
        { 0xa0, 0x17f },    // Latin-1 Supplement, Latin Extended-A
        { 0x192, 0x192 },   // florin
        { 0x218, 0x21b },   // S and T with comma below
        { 0x2c6, 0x2c7 },   // modifier circumflex, caron
        { 0x2d8, 0x2dd },   // breve, dot, ring, ogonek, small tilde, double acute
        { 0x2010, 0x2015 }, // hyphens and dashes
        { 0x2018, 0x201e }, // quotation marks
        { 0x2020, 0x2022 }, // daggers, bullet
        { 0x2026, 0x2026 }, // ellipsis
        { 0x2030, 0x2030 }, // per mille
        { 0x2039, 0x203a }, // single angle quotation marks
        { 0x20ac, 0x20ac }, // euro
        { 0x2122, 0x2122 }, // trade mark
        { 0x2190, 0x2195 }, // arrows
        { 0x2212, 0x2212 }, // minus
        { 0x2260, 0x2260 }, // not equal
        { 0x2264, 0x2265 }, // less and greater or equal
        { 0xfffd, 0xfffd }, // replacement character
    };

    for (auto [first, last] : ranges)
        for (auto c = first; c <= last; ++c)
            characters.add (c);

    return characters;
}

/** The advance of a character alone, and its glyph number in the font (-1 for none). */
std::pair<int, float> glyphOf (Typeface& font, juce_wchar c)
{
    Array<int> glyphs;
    Array<float> offsets;
    font.getGlyphPositions (String::charToString (c), glyphs, offsets);

    if (glyphs.size() != 1 || offsets.size() != 2)
        return { -1, 0.0f };

    return { glyphs[0], offsets[1] };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: kelo_typeface FONT_FILE OUTPUT_FILE" << std::endl;
        return 2;
    }

    const ScopedJuceInitialiser_GUI juce;
    const auto input = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto output = File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    MemoryBlock fontData;
    if (! input.loadFileAsData (fontData))
    {
        std::cerr << "could not read " << input.getFullPathName() << std::endl;
        return 1;
    }

    const auto font = Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (font == nullptr || font->getName().isEmpty())
    {
        std::cerr << input.getFullPathName() << " is no font FreeType reads" << std::endl;
        return 1;
    }

    CustomTypeface typeface;
    typeface.setCharacteristics (font->getName(), font->getStyle(), font->getAscent(), L' ');

    // A character the font lacks gets the font's glyph for a missing character, as it would in
    // JUCE's FreeType code; it is named here so that a gap in the font does not go unseen.
    const auto missing = glyphOf (*font, 0x10ffff);
    Path missingPath;
    font->getOutlineForGlyph (missing.first, missingPath);

    const auto characters = charactersToTake();
    std::map<juce_wchar, float> advances;

    for (auto c : characters)
    {
        const auto [glyph, advance] = glyphOf (*font, c);
        Path path;

        if (glyph < 0 || ! font->getOutlineForGlyph (glyph, path))
        {
            std::cerr << "no glyph for U+" << String::toHexString ((int) c).paddedLeft ('0', 4) << std::endl;
            return 1;
        }

        if (c >= 0x20 && path == missingPath && advance == missing.second)
            std::cout << "the font lacks U+" << String::toHexString ((int) c).paddedLeft ('0', 4) << std::endl;

        typeface.addGlyph (c, path, advance);
        advances[c] = advance;
    }

    // Kerning: how far the second character of each pair moves from where the first one's advance
    // alone would put it.
    int pairs = 0;

    for (auto first : characters)
    {
        for (auto second : characters)
        {
            Array<int> glyphs;
            Array<float> offsets;
            font->getGlyphPositions (String::charToString (first) + String::charToString (second), glyphs, offsets);

            if (offsets.size() != 3)
                continue;

            const float kerning = offsets[1] - advances[first];

            if (kerning != 0.0f)
            {
                typeface.addKerningPair (first, second, kerning);
                ++pairs;
            }
        }
    }

    output.deleteFile();
    FileOutputStream out (output);

    if (! out.openedOk() || ! typeface.writeToStream (out))
    {
        std::cerr << "could not write " << output.getFullPathName() << std::endl;
        return 1;
    }

    out.flush();
    std::cout << "wrote " << output.getFileName() << ": " << font->getName() << " " << font->getStyle() << ", "
              << characters.size() << " characters, " << pairs << " kerning pairs, " << out.getPosition() << " bytes" << std::endl;
    return 0;
}
