#include "platform/SafeXml.h"

#include <cstring>

namespace platform
{
namespace
{
using Text = juce::String::CharPointerType;

bool startsWith (Text p, const char* s)
{
    return p.compareUpTo (juce::CharPointer_ASCII (s), (int) std::strlen (s)) == 0;
}

/** Moves past the terminator; false when the text ends before it. */
bool skipPast (Text& p, const char* terminator)
{
    const int index = juce::CharacterFunctions::indexOf (p, juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (terminator);
    return true;
}

/** A character of an element's or an attribute's name, as far as this check cares: the parser
    itself judges names further.
*/
bool isNameCharacter (juce::juce_wchar c)
{
    return c > ' ' && (c >= 0x80 || std::strchr ("<>/=\"'&!?", (int) c) == nullptr);
}

bool skipName (Text& p)
{
    if (! isNameCharacter (*p))
        return false;

    while (isNameCharacter (*p))
        ++p;

    return true;
}

/** At a '&': moves past one of the five predefined entities, or a character reference ("&#65;",
    "&#x41;") closed by ';' that names a Unicode character; false for anything else.
*/
bool skipReference (Text& p)
{
    ++p;

    for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        if (startsWith (p, name))
        {
            p += (int) std::strlen (name);
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = *p == 'x' || *p == 'X';

    if (hex)
        ++p;

    juce::int64 value = 0;
    int count = 0;

    for (;; ++p, ++count)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                              : (juce::CharacterFunctions::isDigit (*p) ? (int) (*p - '0') : -1);

        if (digit < 0 || count > 8)
            break;

        value = value * (hex ? 16 : 10) + digit;
    }

    if (count == 0 || count > 8 || *p != ';' || value == 0 || value > 0x10ffff)
        return false;

    ++p;
    return true;
}

/** After an element's name: its attributes, each a name, '=' and a quoted value, up to '>' or
    "/>". Sets empty for "/>".
*/
bool skipAttributes (Text& p, bool& empty)
{
    for (;;)
    {
        p = p.findEndOfWhitespace();

        if (*p == '>')
        {
            ++p;
            empty = false;
            return true;
        }

        if (startsWith (p, "/>"))
        {
            p += 2;
            empty = true;
            return true;
        }

        if (! skipName (p))
            return false;

        p = p.findEndOfWhitespace();

        if (*p != '=')
            return false;

        p = (p + 1).findEndOfWhitespace();
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote;)
        {
            if (p.isEmpty() || *p == '<')
                return false;

            if (*p == '&')
            {
                if (! skipReference (p))
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
    }
}
} // namespace

bool keepsToPlainXml (const juce::String& xml)
{
    auto p = xml.getCharPointer().findEndOfWhitespace();

    // The declaration, only at the start.
    if (startsWith (p, "<?xml") && (juce::CharacterFunctions::isWhitespace (p[5]) || p[5] == '?'))
        if (! skipPast (p, "?>"))
            return false;

    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            if (! skipReference (p))
                return false;

            continue;
        }

        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;

        if (startsWith (p, "!--"))
        {
            // The end is looked for after the opening, as the parser looks for it: "<!-->" ends nothing.
            p += 3;

            if (! skipPast (p, "-->"))
                return false;

            continue;
        }

        // "</name>": an end tag.
        if (*p == '/')
        {
            ++p;

            if (! skipName (p))
                return false;

            p = p.findEndOfWhitespace();

            if (*p != '>')
                return false;

            ++p;

            // An end tag with no element open is not well-formed; counted on, it would let a
            // document nest deeper than the limit.
            if (--depth < 0)
                return false;

            continue;
        }

        // Anything else after '<' must start an element: "<!" (a document type, where entities
        // would be declared, or CDATA) and "<?" (a processing instruction) are refused here.
        bool empty = false;

        if (! skipName (p) || ! skipAttributes (p, empty))
            return false;

        if (depth + 1 > maxXmlNesting)
            return false;

        if (! empty)
            ++depth;
    }

    return true;
}

juce::String textFromBytes (const juce::MemoryBlock& bytes)
{
    // JUCE reads one byte past the end of bytes that are nothing but a UTF-8 byte order mark.
    if (bytes.getSize() == 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes.getData()))
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) maxXmlBytes)
        return nullptr;

    // JUCE's parser has been seen to loop for ever on a processing instruction followed by text,
    // to step past the end of a text that stops inside a character reference, and to read past
    // the text it makes of an undeclared entity; it recurses once per level of nesting and once
    // per entity it expands. Both formats keep to a small part of XML, and nothing else reaches it.
    if (! keepsToPlainXml (text))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
} // namespace platform
