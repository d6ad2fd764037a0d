/*
 * Gives the program a lock between processes, random bytes and a writer for private text files,
 * each in a Windows and a POSIX form. Constructing an InstanceLock only names or opens the lock;
 * tryEnter takes it, and destroying the Handle gives it up, so the object must live as long as the
 * lock is needed.
 */
#include "platform/InstanceLock.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <bcrypt.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform
{
#if JUCE_WINDOWS
struct InstanceLock::Handle
{
    // A mutex's name is global, a lock file's place is not: the name carries the file's path
    // (case-blind, as Windows paths are), so that locks in two folders are two locks, as files
    // are, and not one for every folder.
    Handle (const juce::File& file, const juce::String& name)
        : lock ("KeloInstance_" + juce::File::createLegalFileName (name) + "_" + juce::SystemStats::getLogonName()
                + "_" + juce::String::toHexString (file.getFullPathName().toLowerCase().hashCode64()))
    {
    }

    juce::InterProcessLock lock;
};

InstanceLock::InstanceLock (const juce::File& file, const juce::String& name)
    : handle (std::make_unique<Handle> (file, name))
{
}

bool InstanceLock::tryEnter()
{
    return handle->lock.enter (0);
}

juce::MemoryBlock secureRandomBytes (size_t numBytes)
{
    juce::MemoryBlock bytes (numBytes);

    // The null algorithm handle is valid only together with the system-preferred flag; status 0
    // means success.
    if (BCryptGenRandom (nullptr, static_cast<PUCHAR> (bytes.getData()), (ULONG) numBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return {};

    return bytes;
}

bool writePrivateFile (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text);
}
#else
struct InstanceLock::Handle
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts, where an inherited copy
    // would go on holding the lock.
    explicit Handle (const juce::File& file)
        : fd (::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }

    ~Handle()
    {
        if (fd >= 0)
            ::close (fd);
    }

    const int fd;
};

InstanceLock::InstanceLock (const juce::File& file, const juce::String&)
    : handle (std::make_unique<Handle> (file))
{
}

bool InstanceLock::tryEnter()
{
    // An flock belongs to the open file, so a second InstanceLock on this file is refused even
    // within one process.
    return handle->fd >= 0 && ::flock (handle->fd, LOCK_EX | LOCK_NB) == 0;
}

juce::MemoryBlock secureRandomBytes (size_t numBytes)
{
    juce::MemoryBlock bytes;
    juce::FileInputStream in (juce::File ("/dev/urandom"));

    if (! in.openedOk() || in.readIntoMemoryBlock (bytes, (ssize_t) numBytes) != numBytes)
        return {};

    return bytes;
}

bool writePrivateFile (const juce::File& file, const juce::String& text)
{
    // The mode given here counts only when open creates the file; the fchmod below covers one that
    // already existed.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    ::fchmod (fd, 0600);
    const auto utf8 = text.toStdString();
    const bool ok = ::write (fd, utf8.data(), utf8.size()) == (ssize_t) utf8.size();
    ::close (fd);
    return ok;
}
#endif

InstanceLock::~InstanceLock() = default;
} // namespace platform
