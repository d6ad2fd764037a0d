#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
/** An environment variable of this process as the system holds it, or none when it is not set:
    unlike the framework's lookup, a variable set to nothing is told apart from a missing one.
*/
std::optional<juce::String> environmentVariable (const char* name);
} // namespace platform
