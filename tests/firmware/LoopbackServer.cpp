/*
 * Serves canned HTTP answers on a loopback port from one background thread. The constructor binds
 * the listener before that thread starts, so getBaseUrl() has a port at once. run() waits for a
 * connection and answer() reads its head, records the path, then asks the handler for the
 * response. The handler runs on the server's thread, so state it shares with a test needs its own
 * locking.
 */
#include "LoopbackServer.h"

namespace firmware
{

LoopbackServer::LoopbackServer (Handler h)
    : Thread ("Loopback HTTP server")
    , handler (std::move (h))
{
    listener.createListener (0, "127.0.0.1");
    startThread();
}

LoopbackServer::~LoopbackServer()
{
    signalThreadShouldExit();
    // Wakes an answer held in a silent or stalling wait. With nobody waiting yet the signal is
    // kept, so a wait begun just afterwards ends at once too.
    stopping.signal();
    listener.close();
    stopThread (5000);
}

juce::String LoopbackServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/";
}

juce::StringArray LoopbackServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int LoopbackServer::unusedPort()
{
    juce::StreamingSocket s;
    s.createListener (0, "127.0.0.1");
    return s.getBoundPort(); // free again once s closes
}

void LoopbackServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 100) != 1)
            continue;

        if (std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
            answer (*client);
    }
}

void LoopbackServer::answer (juce::StreamingSocket& client)
{
    // The request line and headers, up to the blank line (requests carry no body here).
    juce::String request;
    char c = 0;

    while (! request.endsWith ("\r\n\r\n") && request.length() < 16384)
    {
        if (client.waitUntilReady (true, 2000) != 1 || client.read (&c, 1, false) != 1)
            return;
        request += c;
    }

    // "GET /a.xml HTTP/1.1" gives "/a.xml".
    const auto path = request.upToFirstOccurrenceOf ("\r\n", false, false).fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    {
        const juce::ScopedLock sl (lock);
        requests.add (path);
    }

    const auto response = handler (path);

    if (response.silentMs > 0 && stopping.wait (response.silentMs))
        return;

    const auto& body = response.body;
    // Zero counts as declared; only a negative value falls back to the body's size. A 10-byte body
    // declared as 50 leaves the client 40 bytes short.
    const auto length = response.declaredLength >= 0 ? response.declaredLength : (int) body.size();
    const auto head = "HTTP/1.1 " + juce::String (response.status) + " Answer\r\nContent-Length: " + juce::String (length) + "\r\nConnection: close\r\n" + response.headers + "\r\n";

    client.write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
    client.write (body.data(), (int) body.size());

    if (response.holdMs > 0)
        stopping.wait (response.holdMs);
}

} // namespace firmware
