/*
 * Splits a text at its colons, sets a closing "once" aside and matches the rest against the kinds,
 * with a default SimulatedFault when none fits.
 */
#include "sim/SimulatedFault.h"

namespace sim
{
SimulatedFault SimulatedFault::parse (const juce::String& text)
{
    auto parts = juce::StringArray::fromTokens (text, ":", {});
    parts.trim();

    const bool once = parts.size() > 1 && parts[parts.size() - 1] == "once";

    if (once)
        parts.remove (parts.size() - 1);

    const auto kind = parts[0];
    // An index past the end of a StringArray gives an empty string, so hasCount is false for
    // "block" alone.
    const auto number = parts[1];
    const bool hasCount = parts.size() == 2 && number.isNotEmpty() && number.containsOnly ("0123456789");

    if (kind == "connect")
        return { connect, 0, once };
    if (kind == "erase")
        return { erase, 0, once };
    if (kind == "reset")
        return { reset, 0, once };
    if (kind == "busy")
        return { busy, 0, once };
    if (kind == "held" && ! once && parts.size() == 1)
        return { held };
    if (kind == "block" && hasCount)
        return { block, number.getIntValue(), once };
    if (kind == "vanish" && hasCount && ! once)
        return { vanish, number.getIntValue() };

    return {};
}
} // namespace sim
