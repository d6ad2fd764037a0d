#include "app/SingleInstance.h"

#if JUCE_WINDOWS
#include <juce_core/juce_core.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
constexpr juce::uint32 magicHeader = 0x4b454c4f; // "KELO"
constexpr int connectTimeoutMs = 1000;
constexpr int waitForPrimaryMs = 5000;
constexpr int retryIntervalMs = 50;

juce::String randomToken()
{
    juce::MemoryBlock bytes;
    juce::File urandom ("/dev/urandom");

    if (urandom.existsAsFile())
        if (auto in = urandom.createInputStream())
            in->readIntoMemoryBlock (bytes, 16);

    if (bytes.getSize() == 16)
        return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);

    return juce::Uuid().toString() + juce::Uuid().toString();
}

/** Writes text into a file that only its owner can read. */
bool writePrivateFile (const juce::File& file, const juce::String& text)
{
#if ! JUCE_WINDOWS
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    ::fchmod (fd, 0600);
    const auto utf8 = text.toStdString();
    const bool ok = ::write (fd, utf8.data(), utf8.size()) == (ssize_t) utf8.size();
    ::close (fd);
    return ok;
#else
    return file.replaceWithText (text);
#endif
}
} // namespace

//==============================================================================
/** Held by the first instance for its whole life; released by the system if it dies. */
class SingleInstance::Lock
{
public:
#if JUCE_WINDOWS
    Lock (const juce::File& file, const juce::String& name)
        : processLock ("KeloInstance_" + juce::File::createLegalFileName (name) + "_" + juce::SystemStats::getLogonName())
    {
        juce::ignoreUnused (file);
    }

    bool tryEnter() { return processLock.enter (0); }

private:
    juce::InterProcessLock processLock;
#else
    Lock (const juce::File& file, const juce::String&)
    {
        fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }

    ~Lock()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool tryEnter() { return fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd = -1;
#endif
};

//==============================================================================
class SingleInstance::Connection final : public juce::InterprocessConnection
{
public:
    explicit Connection (SingleInstance& ownerIn)
        : InterprocessConnection (true, magicHeader)
        , owner (ownerIn)
    {
    }

    ~Connection() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& message) override { owner.tokenReceived (message); }

private:
    SingleInstance& owner;
};

namespace
{
/** The later start's side: it only sends the token. */
class Notifier final : public juce::InterprocessConnection
{
public:
    Notifier()
        : InterprocessConnection (false, magicHeader)
    {
    }

    ~Notifier() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}
};
} // namespace

//==============================================================================
SingleInstance::SingleInstance (const juce::String& appName, const juce::File& folder)
{
    const auto base = juce::File::createLegalFileName (appName).replaceCharacter (' ', '-');
    folder.createDirectory();
    lockFile = folder.getChildFile (base + ".lock");
    rendezvousFile = folder.getChildFile (base + ".instance");
    lock = std::make_unique<Lock> (lockFile, appName);
}

SingleInstance::~SingleInstance()
{
    stop();
    connections.clear();

    if (token.isNotEmpty())
        rendezvousFile.deleteFile();
}

juce::File SingleInstance::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OrvelAudio/Vtl");
}

bool SingleInstance::claim (std::function<void()> callback)
{
    if (! lock->tryEnter())
    {
        notifyRunningInstance();
        return false;
    }

    onAnotherInstance = std::move (callback);

    // Without the listening socket this instance still runs; later starts then quit without raising it.
    if (beginWaitingForSocket (0, "127.0.0.1"))
    {
        token = randomToken();
        writePrivateFile (rendezvousFile, juce::String (getBoundPort()) + " " + token + "\n");
    }

    return true;
}

bool SingleInstance::notifyRunningInstance() const
{
    // The first instance may still be starting: give it a moment to publish its port.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitForPrimaryMs;

    do
    {
        const auto fields = juce::StringArray::fromTokens (rendezvousFile.loadFileAsString().trim(), " ", {});

        if (fields.size() == 2 && fields[0].containsOnly ("0123456789"))
        {
            Notifier client;

            if (client.connectToSocket ("127.0.0.1", fields[0].getIntValue(), connectTimeoutMs))
            {
                const auto sent = client.sendMessage (juce::MemoryBlock (fields[1].toRawUTF8(), fields[1].getNumBytesAsUTF8()));
                client.disconnect();

                if (sent)
                    return true;
            }
        }

        juce::Thread::sleep (retryIntervalMs);
    } while (juce::Time::getMillisecondCounter() < deadline);

    return false;
}

juce::InterprocessConnection* SingleInstance::createConnectionObject()
{
    // Forget connections whose peers have gone, so repeated starts do not pile them up.
    for (int i = connections.size(); --i >= 0;)
        if (! connections.getUnchecked (i)->isConnected())
            connections.remove (i);

    return connections.add (new Connection (*this));
}

void SingleInstance::tokenReceived (const juce::MemoryBlock& message)
{
    if (message.toString() == token && onAnotherInstance != nullptr)
        onAnotherInstance();
}
