#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way in for XML that comes from outside the program: mapping files and the firmware
    catalogue. JUCE's parser recurses once per level of nesting and once per entity it expands, and
    has been found to loop or read past its text on some shapes of input; only the small part of
    XML that both formats use reaches it.
*/
namespace platform
{
/** Larger documents are refused: a full mapping is about 6 KB, a catalogue a few KB. */
constexpr int maxXmlBytes = 1024 * 1024;

/** Mappings are three levels deep, catalogues two; anything nested far deeper is refused. */
constexpr int maxXmlNesting = 64;

/** The text of a document's bytes, read as juce::String::createStringFromData reads them (UTF-8,
    or UTF-16 after its byte order mark, or Windows-1252 when the bytes are no UTF-8).
*/
juce::String textFromBytes (const juce::MemoryBlock& bytes);

/** The document's element tree; nullptr when it is larger than maxXmlBytes (in UTF-8), does not
    keep to plain XML (see keepsToPlainXml), or is not well-formed.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Whether the text keeps to the part of XML that mapping files and catalogues use: an XML
    declaration at the start, elements with quoted attributes, text, comments, the five predefined
    entities and character references closed by ';' that name a Unicode character, and no element
    nested deeper than maxXmlNesting. Anything else is refused: document types (where entities
    would be declared), CDATA sections, processing instructions, any other '&' or "<!", and a text
    that ends inside a tag, a comment or a reference. Well-formedness is left to the parser.
*/
bool keepsToPlainXml (const juce::String& xml);

} // namespace platform
