#include "platform/SafeFile.h"

namespace platform
{
bool replaceFileWithBytes (const juce::File& file, const void* data, size_t numBytes)
{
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
} // namespace platform
