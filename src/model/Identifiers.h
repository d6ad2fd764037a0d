#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

/** The tree types and property names of the mapping document, as written to files. */
namespace ids
{
#define KELO_IDENTIFIER(name, text) inline const juce::Identifier name { text };

KELO_IDENTIFIER (modes, "modes")
KELO_IDENTIFIER (current, "current")
KELO_IDENTIFIER (map, "map")
KELO_IDENTIFIER (mode, "mode")
KELO_IDENTIFIER (name, "name")
KELO_IDENTIFIER (controls, "controls")
KELO_IDENTIFIER (control, "control")
KELO_IDENTIFIER (id, "id")
KELO_IDENTIFIER (kind, "kind")
KELO_IDENTIFIER (type, "type")
KELO_IDENTIFIER (chan, "chan")
KELO_IDENTIFIER (value, "value")

#undef KELO_IDENTIFIER
} // namespace ids

} // namespace model
