#include "platform/SafeFile.h"

#include <filesystem>

namespace platform
{
bool replaceFileWithBytes (const juce::File& file, const void* data, size_t numBytes)
{
    // Whether a folder can be replaced by a file is the system's choice (Wine's ReplaceFile does
    // it): a folder in the way is a failed save everywhere.
    if (file.isDirectory())
        return false;

    juce::TemporaryFile temp (file);

    {
        juce::FileOutputStream out (temp.getFile(), 0);

        if (! out.openedOk() || ! out.write (data, numBytes))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

std::optional<juce::MemoryBlock> readOrdinaryFile (const juce::File& file, juce::int64 maxBytes)
{
    std::error_code error;

    if (! std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error))
        return std::nullopt;

    if (file.getSize() > maxBytes)
        return std::nullopt;

    // Read through a stream that stops at the limit: the file may grow after its size was asked.
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock bytes;

    if (in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1) > (size_t) maxBytes || in.getStatus().failed())
        return std::nullopt;

    return bytes;
}
} // namespace platform
