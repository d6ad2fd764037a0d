#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way in for XML that comes from outside the program: mapping files and the firmware
    catalogue. JUCE's parser recurses once per level of nesting and once per entity it expands, so
    a hostile document could exhaust the stack; such documents are refused before it sees them.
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

/** The document's element tree; nullptr when it is larger than maxXmlBytes (in UTF-8), nested
    deeper than maxXmlNesting, carries a document type declaration (where entities would be
    declared), a processing instruction besides the XML declaration or a hexadecimal character
    reference without its digits and ';', or is not well-formed.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** The deepest element nesting of an XML text, without building it (comments, CDATA,
    processing instructions and declarations are skipped).
*/
int xmlNestingDepth (const juce::String& xml);

/** Whether the text holds a processing instruction ("<?" anywhere) other than an XML declaration
    at its start.
*/
bool hasProcessingInstruction (const juce::String& xml);

/** Whether a '&' starts anything but one of the five predefined entities or a character reference
    ("&#65;", "&#x41;") closed by ';' that names a Unicode character.
*/
bool hasUnterminatedCharacterReference (const juce::String& xml);

} // namespace platform
