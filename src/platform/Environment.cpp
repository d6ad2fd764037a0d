#include "platform/Environment.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace platform
{
std::optional<juce::String> environmentVariable (const char* name)
{
#if JUCE_WINDOWS
    // Read from the system's block, which holds a variable set to nothing; the C library's copy
    // drops such a variable when it is set while the program runs.
    const auto wideName = juce::String (name);
    const auto size = GetEnvironmentVariableW (wideName.toWideCharPointer(), nullptr, 0);

    if (size == 0)
        return std::nullopt;

    juce::HeapBlock<wchar_t> value (size + 1, true);
    GetEnvironmentVariableW (wideName.toWideCharPointer(), value.get(), size);
    return juce::String (value.get());
#else
    if (const auto* value = std::getenv (name))
        return juce::String::fromUTF8 (value);

    return std::nullopt;
#endif
}
} // namespace platform
