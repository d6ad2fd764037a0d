#include "platform/FollowedFile.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
struct FollowedFile::Handle
{
    explicit Handle (int fdIn)
        : fd (fdIn)
    {
    }

    ~Handle() { ::close (fd); }

    const int fd;
};

size_t FollowedFile::read (char* destination, size_t maxBytes)
{
    if (handle == nullptr)
    {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer and could not be stopped.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return 0;

        handle = std::make_unique<Handle> (fd);
    }

    // The end of the file, or a FIFO without a writer (or none yet), reads as nothing.
    const auto n = ::read (handle->fd, destination, maxBytes);
    return n > 0 ? (size_t) n : 0;
}
#else
struct FollowedFile::Handle
{
    explicit Handle (const juce::File& file)
        : stream (file)
    {
    }

    // JUCE opens the file for reading while letting others write to it.
    juce::FileInputStream stream;
};

size_t FollowedFile::read (char* destination, size_t maxBytes)
{
    if (handle == nullptr)
    {
        auto opened = std::make_unique<Handle> (file);

        if (! opened->stream.openedOk())
            return 0;

        handle = std::move (opened);
    }

    const auto n = handle->stream.read (destination, (int) juce::jmin (maxBytes, (size_t) std::numeric_limits<int>::max()));
    return n > 0 ? (size_t) n : 0;
}
#endif

FollowedFile::FollowedFile (const juce::File& f)
    : file (f)
{
}

FollowedFile::~FollowedFile() = default;
} // namespace platform
