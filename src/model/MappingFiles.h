#pragma once

#include "model/ControlMap.h"

#include <juce_data_structures/juce_data_structures.h>

/** Reading and writing mapping files (".kelo"): one "map" tree as UTF-8 XML. */
namespace mappingfiles
{
/** Larger files are no mapping: a full one is about 6 KB. */
constexpr juce::int64 maxFileSize = 1024 * 1024;

/** A mapping is three levels deep; anything nested far deeper is refused before parsing. */
constexpr int maxNestingDepth = 64;

/** Writes the tree through a temporary file that replaces the target only once complete. */
bool write (const juce::ValueTree& map, const juce::File& file);

/** The file's XML as a tree, or an invalid tree when the file is missing, unreadable, too large,
    too deeply nested or not well-formed XML.
*/
juce::ValueTree read (const juce::File& file);

/** The deepest element nesting of an XML text, without building it (comments, CDATA,
    processing instructions and declarations are skipped).
*/
int nestingDepth (const juce::String& xml);

/** Copies the messages of a user-defined map into the user-defined record table. */
void copyIntoUserDefinedTable (const ControlMap& map);
} // namespace mappingfiles
