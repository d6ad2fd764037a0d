#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
/** A lock that one process of a user holds for its whole life and the system releases when that
    process ends, however it ends: on Linux and macOS an flock on a file, on Windows a named mutex
    (the name carries the user's logon name and the lock file's path: each user and each folder
    has one of its own).
*/
class InstanceLock final
{
public:
    /** @param file  the lock file where locks are files; it is created when missing (where locks
                     are named, it names the lock along with name)
        @param name  the lock's name where locks are named
    */
    InstanceLock (const juce::File& file, const juce::String& name);
    ~InstanceLock();

    /** Takes the lock if no other process holds it; never waits. */
    bool tryEnter();

private:
    struct Handle;
    std::unique_ptr<Handle> handle;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};

/** Bytes from the system's cryptographic random source (/dev/urandom, BCryptGenRandom); fewer than
    asked for (none) only when that source fails.
*/
juce::MemoryBlock secureRandomBytes (size_t numBytes);

/** Writes text into a file that only its owner can read (mode 0600 on Linux and macOS; on Windows
    the user's own folders are already closed to other users). Returns false when any of it
    could not be written.
*/
bool writePrivateFile (const juce::File& file, const juce::String& text);
} // namespace platform
