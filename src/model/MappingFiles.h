#pragma once

#include "model/ControlMap.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

/** Reading and writing mapping files (".kelo"): one "map" tree as UTF-8 XML. */
namespace mappingfiles
{
/** Larger files are no mapping: a full one is about 6 KB. */
constexpr juce::int64 maxFileSize = 1024 * 1024;

/** Writes the tree through a temporary file that replaces the target only once complete. */
bool write (const juce::ValueTree& map, const juce::File& file);

/** The file's XML as a tree, or an invalid tree when the file is missing, unreadable, too large,
    or XML that is refused (see parseUntrustedXml) or not well-formed.
*/
juce::ValueTree read (const juce::File& file);

/** As read, and when the tree is invalid, whyNot says why in a sentence for the user: the file
    does not exist or could not be read, is too large, is not XML, or holds no mapping.
*/
juce::ValueTree read (const juce::File& file, juce::String& whyNot);

/** The map that an element holds, as read takes it from a file; an invalid tree when the element
    holds no mapping (another tag, or no "controls").
*/
juce::ValueTree mapFromXml (const juce::XmlElement& xml);

/** Copies the messages of a user-defined map into the user-defined record table. */
void copyIntoUserDefinedTable (const ControlMap& map, RecordTables& records, catalogue::JogFunction jog);
} // namespace mappingfiles

} // namespace model
