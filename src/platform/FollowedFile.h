#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
/** A file read as it grows, as `tail -f` reads it. Neither opening nor reading ever waits, so the
    thread that reads can stop at any time. A file that does not exist yet is opened once it
    appears. Where the system has named pipes that block (Linux, macOS), the file may be one: it is
    opened without waiting for a writer, and when its writer closes, the next writer's bytes follow.
*/
class FollowedFile final
{
public:
    explicit FollowedFile (const juce::File& file);
    ~FollowedFile();

    /** Up to maxBytes of what has arrived since the last call; 0 when nothing has. */
    size_t read (char* destination, size_t maxBytes);

private:
    struct Handle;

    const juce::File file;
    std::unique_ptr<Handle> handle;

    JUCE_DECLARE_NON_COPYABLE (FollowedFile)
};
} // namespace platform
