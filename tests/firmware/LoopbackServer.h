#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace firmware
{

/** A small HTTP server on 127.0.0.1 for the tests: it answers one request at a time, each from a
    handler, and closes every connection after its answer.
*/
class LoopbackServer final : private juce::Thread
{
public:
    struct Response
    {
        Response (int statusIn = 200, std::string bodyIn = {}, juce::String headersIn = {}, int declaredLengthIn = -1, int silentMsIn = 0, int holdMsIn = 0)
            : status (statusIn)
            , body (std::move (bodyIn))
            , headers (std::move (headersIn))
            , declaredLength (declaredLengthIn)
            , silentMs (silentMsIn)
            , holdMs (holdMsIn)
        {
        }

        int status;
        std::string body;

        /** Extra header lines, each ending in "\r\n" (a Location, say). */
        juce::String headers;

        /** A Content-Length larger than the body makes the answer break off midway; -1 for the body's size. */
        int declaredLength;

        /** Holds the connection this long, saying nothing, before answering (ended by the server's end). */
        int silentMs;

        /** Holds the connection this long after the body, saying nothing more: with a larger
            declared length, an answer that stalls midway (ended by the server's end).
        */
        int holdMs;
    };

    using Handler = std::function<Response (const juce::String& path)>;

    explicit LoopbackServer (Handler handler);
    ~LoopbackServer() override;

    /** "http://127.0.0.1:<port>/". */
    juce::String getBaseUrl() const;

    /** The paths asked for so far, in order. */
    juce::StringArray getRequests() const;

    /** A port on 127.0.0.1 where nothing listens. */
    static int unusedPort();

private:
    void run() override;
    void answer (juce::StreamingSocket& client);

    const Handler handler;
    juce::StreamingSocket listener;
    juce::WaitableEvent stopping;
    mutable juce::CriticalSection lock;
    juce::StringArray requests;
};

} // namespace firmware
