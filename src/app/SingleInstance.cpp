#include "app/SingleInstance.h"

#include <algorithm>
#include <optional>

namespace app
{

namespace
{
constexpr juce::uint32 magicHeader = 0x4b454c4f; // "KELO"
constexpr int connectTimeoutMs = 1000;
constexpr int waitForPrimaryMs = 5000;
constexpr int retryIntervalMs = 50;

juce::String randomToken()
{
    const auto bytes = platform::secureRandomBytes (16);

    if (bytes.getSize() == 16)
        return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);

    return juce::Uuid().toString() + juce::Uuid().toString();
}
} // namespace

//==============================================================================
/** Accepts connections on a loopback port and reads from each, within a second, the 8-byte header
    of the notifier's message, the token and the path that may follow it, nothing more.
*/
class SingleInstance::Listener final : private juce::Thread
{
public:
    using Callback = std::function<void (const juce::String&)>;

    Listener (const juce::String& tokenIn, Callback onTokenIn)
        : Thread ("Kelo instance listener")
        , token (tokenIn)
        , onToken (std::make_shared<Callback> (std::move (onTokenIn)))
    {
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        socket.close(); // ends a wait for the next connection
        stopThread (4 * tokenTimeoutMs);
    }

    bool start()
    {
        if (! socket.createListener (0, "127.0.0.1"))
            return false;

        startThread();
        return true;
    }

    int getPort() const { return socket.getBoundPort(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            const std::unique_ptr<juce::StreamingSocket> peer (socket.waitForNextConnection());

            if (peer == nullptr)
            {
                // A listener that stopped working would otherwise spin here.
                if (! socket.isConnected())
                    return;

                continue;
            }

            if (const auto file = presentsToken (*peer))
                juce::MessageManager::callAsync ([weak = std::weak_ptr<Callback> (onToken), path = *file]
                                                 {
                                                     if (const auto callback = weak.lock(); callback != nullptr && *callback != nullptr)
                                                         (*callback) (path); });
        }
    }

    /** Reads exactly the header, the token and the path, never more, giving up at the deadline;
        the path handed over (empty for none) when the token is right and the path is one.
    */
    std::optional<juce::String> presentsToken (juce::StreamingSocket& peer) const
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + tokenTimeoutMs;
        const auto expected = token.toStdString();
        std::array<uint8_t, 8> header {};

        if (! readExactly (peer, header.data(), header.size(), deadline))
            return {};

        const auto magic = juce::ByteOrder::littleEndianInt (header.data());
        const auto size = juce::ByteOrder::littleEndianInt (header.data() + 4);

        if (magic != magicHeader || size < expected.size() || size > expected.size() + (size_t) maxPathBytes + 1)
            return {};

        std::string received (size, '\0');

        if (! readExactly (peer, received.data(), received.size(), deadline))
            return {};

        // Compared in full whatever differs first.
        uint8_t difference = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            difference |= (uint8_t) (received[i] ^ expected[i]);

        if (difference != 0)
            return {};

        return handedOverPath (received.substr (expected.size()));
    }

    /** The path after the token: none, or a newline and an absolute path in valid UTF-8 without
        control characters. Anything else makes the whole message void.
    */
    static std::optional<juce::String> handedOverPath (const std::string& rest)
    {
        if (rest.empty())
            return juce::String();

        if (rest[0] != '\n' || rest.size() == 1)
            return {};

        const auto bytes = rest.substr (1);

        if (! juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
            return {};

        const auto path = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

        for (auto c : path)
            if (c < 0x20 || c == 0x7f)
                return {};

        if (! juce::File::isAbsolutePath (path))
            return {};

        return path;
    }

    bool readExactly (juce::StreamingSocket& peer, void* destination, size_t numBytes, double deadline) const
    {
        auto* bytes = static_cast<char*> (destination);
        size_t done = 0;

        while (done < numBytes && ! threadShouldExit())
        {
            const auto left = (int) (deadline - juce::Time::getMillisecondCounterHiRes());

            if (left <= 0 || peer.waitUntilReady (true, left) != 1)
                return false;

            const int n = peer.read (bytes + done, (int) (numBytes - done), false);

            if (n <= 0)
                return false;

            done += (size_t) n;
        }

        return done == numBytes;
    }

    juce::StreamingSocket socket;
    const juce::String token;
    const std::shared_ptr<Callback> onToken;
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
    lock = std::make_unique<platform::InstanceLock> (lockFile, appName);
}

SingleInstance::~SingleInstance()
{
    if (listener != nullptr)
    {
        listener = nullptr;
        rendezvousFile.deleteFile();
    }
}

juce::File SingleInstance::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("OrvelAudio/Vtl");
}

bool SingleInstance::claim (std::function<void (const juce::String&)> callback, const juce::String& fileToHandOver)
{
    if (! lock->tryEnter())
    {
        notifyRunningInstance (fileToHandOver);
        return false;
    }

    // Without the listening socket this instance still runs; later starts then quit without raising it.
    const auto token = randomToken();
    listener = std::make_unique<Listener> (token, std::move (callback));

    if (listener->start())
        platform::writePrivateFile (rendezvousFile, juce::String (listener->getPort()) + " " + token + "\n");
    else
        listener = nullptr;

    return true;
}

int SingleInstance::getPort() const
{
    return listener != nullptr ? listener->getPort() : 0;
}

bool SingleInstance::notifyRunningInstance (const juce::String& fileToHandOver) const
{
    auto body = juce::MemoryBlock();
    const auto path = fileToHandOver.toStdString();

    // A path the running instance would refuse is not handed over; the start still brings it forward.
    const bool handsOver = juce::File::isAbsolutePath (fileToHandOver) && path.size() <= (size_t) maxPathBytes
                           && std::none_of (path.begin(), path.end(), [] (char c)
                                            { return (unsigned char) c < 0x20 || c == 0x7f; });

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
                body.replaceAll (fields[1].toRawUTF8(), fields[1].getNumBytesAsUTF8());

                if (handsOver)
                {
                    body.append ("\n", 1);
                    body.append (path.data(), path.size());
                }

                const auto sent = client.sendMessage (body);
                client.disconnect();

                if (sent)
                    return true;
            }
        }

        juce::Thread::sleep (retryIntervalMs);
    } while (juce::Time::getMillisecondCounter() < deadline);

    return false;
}

} // namespace app
