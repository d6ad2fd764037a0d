#include "platform/SafeXml.h"

namespace platform
{
int xmlNestingDepth (const juce::String& xml)
{
    auto p = xml.getCharPointer();
    int depth = 0, deepest = 0;

    auto skipPast = [&p] (const char* terminator)
    {
        const int index = juce::CharacterFunctions::indexOf (p, juce::CharPointer_ASCII (terminator));
        if (index < 0)
        {
            p = p.findTerminatingNull();
            return;
        }
        p += index + (int) strlen (terminator);
    };

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;

        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            skipPast ("-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            skipPast ("]]>");
        else if (*p == '?')
            skipPast ("?>");
        else if (*p == '!')
            skipPast (">");
        else if (*p == '/')
        {
            --depth;
            skipPast (">");
        }
        else
        {
            // A start tag: find its end, minding quoted attribute values.
            juce::juce_wchar quote = 0, previous = 0;

            while (! p.isEmpty())
            {
                const auto c = *p;
                ++p;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    if (previous != '/')
                        deepest = juce::jmax (deepest, ++depth);
                    else
                        deepest = juce::jmax (deepest, depth + 1);
                    break;
                }

                previous = c;
            }
        }
    }

    return deepest;
}

bool hasProcessingInstruction (const juce::String& xml)
{
    auto rest = xml.trimStart();

    if (rest.startsWith ("<?xml"))
        rest = rest.fromFirstOccurrenceOf ("?>", false, false);

    return rest.contains ("<?");
}

juce::String textFromBytes (const juce::MemoryBlock& bytes)
{
    // JUCE reads one byte past the end of bytes that are nothing but a UTF-8 byte order mark.
    if (bytes.getSize() == 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes.getData()))
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

bool hasUnterminatedCharacterReference (const juce::String& xml)
{
    for (auto p = xml.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '&' || p[1] != '#' || (p[2] != 'x' && p[2] != 'X'))
            continue;

        auto digits = p + 3;
        int count = 0;

        while (juce::CharacterFunctions::getHexDigitValue (*digits) >= 0)
        {
            ++digits;
            ++count;
        }

        if (count == 0 || *digits != ';')
            return true;
    }

    return false;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) maxXmlBytes)
        return nullptr;

    // Neither mapping files nor catalogues declare a document type; where one is, entities may be.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    if (xmlNestingDepth (text) > maxXmlNesting)
        return nullptr;

    // JUCE's parser never returns from an element whose text follows a processing instruction
    // ("<a><?x?>text</a>"). Neither mapping files nor catalogues carry one besides the declaration.
    if (hasProcessingInstruction (text))
        return nullptr;

    // JUCE's parser steps over the end of a text that stops inside a hexadecimal character
    // reference ("<a>&#x4") and reads on past it. Well-formed XML closes every one with ';'.
    if (hasUnterminatedCharacterReference (text))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
} // namespace platform
