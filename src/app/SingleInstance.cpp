#include "app/SingleInstance.h"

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
    of the notifier's message and a token of exactly the right length, nothing more.
*/
class SingleInstance::Listener final : private juce::Thread
{
public:
    Listener (const juce::String& tokenIn, std::function<void()> onTokenIn)
        : Thread ("Kelo instance listener")
        , token (tokenIn)
        , onToken (std::make_shared<std::function<void()>> (std::move (onTokenIn)))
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

            if (presentsToken (*peer))
                juce::MessageManager::callAsync ([weak = std::weak_ptr<std::function<void()>> (onToken)]
                                                 {
                                                     if (const auto callback = weak.lock(); callback != nullptr && *callback != nullptr)
                                                         (*callback)(); });
        }
    }

    /** Reads exactly the header and the token, never more, giving up at the deadline. */
    bool presentsToken (juce::StreamingSocket& peer) const
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + tokenTimeoutMs;
        const auto expected = token.toStdString();
        std::array<uint8_t, 8> header {};

        if (! readExactly (peer, header.data(), header.size(), deadline))
            return false;

        const auto magic = juce::ByteOrder::littleEndianInt (header.data());
        const auto size = juce::ByteOrder::littleEndianInt (header.data() + 4);

        if (magic != magicHeader || size != expected.size())
            return false;

        std::string received (expected.size(), '\0');

        if (! readExactly (peer, received.data(), received.size(), deadline))
            return false;

        // Compared in full whatever differs first.
        uint8_t difference = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            difference |= (uint8_t) (received[i] ^ expected[i]);

        return difference == 0;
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
    const std::shared_ptr<std::function<void()>> onToken;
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

bool SingleInstance::claim (std::function<void()> callback)
{
    if (! lock->tryEnter())
    {
        notifyRunningInstance();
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

} // namespace app
