#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
/** Puts the bytes in place of the file, or leaves the file as it was. They are written to a
    temporary file beside it, unbuffered so that a short write (a full disk, a file size limit)
    shows, and the temporary file replaces the target only once every byte went. JUCE's own file
    writers take a short write for success and would put a cut-off file in place of the old one.
*/
bool replaceFileWithBytes (const juce::File& file, const void* data, size_t numBytes);

/** The bytes of an ordinary file of at most maxBytes; nothing for a file that is missing, larger,
    unreadable, or no ordinary file: opening a named pipe or a device to read it would wait for a
    writer, maybe for ever.
*/
std::optional<juce::MemoryBlock> readOrdinaryFile (const juce::File& file, juce::int64 maxBytes);
} // namespace platform
