#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

/** libFuzzer's entry point, which each target defines. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** What the fuzz targets share: a folder of their own for the files they read, and a check that
    ends the run as a crash when the code under test breaks one of its promises.
*/
namespace fuzzsupport
{
/** A folder for this process under the system's temp folder (TMPDIR), removed at a normal exit. */
inline const juce::File& tempFolder()
{
    struct Folder
    {
        Folder() { folder.createDirectory(); }
        ~Folder() { folder.deleteRecursively(); }

        const juce::File folder { juce::File::createTempFile ("kelo-fuzz") };
    };

    static const Folder f;
    return f.folder;
}

/** The bytes as the whole content of a file in the temp folder (an empty input gives an empty file). */
inline juce::File writeFile (const char* name, const uint8_t* data, size_t size)
{
    const auto file = tempFolder().getChildFile (name);
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk() || ! out.write (data, size))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }

    return file;
}

inline void check (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "check failed: %s\n", what);
        std::abort();
    }
}
} // namespace fuzzsupport
