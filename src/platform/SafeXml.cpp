#include "platform/SafeXml.h"

#include <cstring>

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
        if (*p != '&')
            continue;

        auto rest = p + 1;

        // The five predefined entities need no declaration; no other name is declared anywhere.
        bool named = false;
        for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            named = named || rest.compareUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0;

        if (named)
            continue;

        if (*rest != '#')
            return true;

        ++rest;
        const bool hex = *rest == 'x' || *rest == 'X';

        if (hex)
            ++rest;

        juce::int64 value = 0;
        int count = 0;

        for (;; ++rest, ++count)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*rest)
                                  : (juce::CharacterFunctions::isDigit (*rest) ? (int) (*rest - '0') : -1);

            if (digit < 0 || count > 8)
                break;

            value = value * (hex ? 16 : 10) + digit;
        }

        // A reference must close with ';' and name a Unicode character.
        if (count == 0 || count > 8 || *rest != ';' || value == 0 || value > 0x10ffff)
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
    // reference ("<a>&#x4"), and reads past the text it makes of an undeclared entity that
    // starts with '<'. Neither format uses any reference but the predefined and character ones.
    if (hasUnterminatedCharacterReference (text))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
} // namespace platform
