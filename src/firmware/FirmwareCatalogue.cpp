#include "firmware/FirmwareCatalogue.h"

#include "firmware/FirmwareServer.h"
#include "platform/SafeXml.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace orvel
{
namespace
{
constexpr int maxRedirects = 5;

// How long after its time-out a probe that has not been answered is cancelled.
constexpr int probeGraceMs = 250;

bool isSuccess (int status)
{
    return status >= 200 && status <= 299;
}
} // namespace

bool isFirmwareServerReachable (const juce::URL& url, ServerTiming timing)
{
    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (timing.probeTimeoutMs).withNumRedirectsToFollow (maxRedirects);

    // The system's own time-out is not kept everywhere (Wine's WinINet sends the request again
    // and waits on for its answer): a probe not answered a little after its time-out is cancelled.
    juce::WaitableEvent answered;
    std::thread deadline ([&]
                          {
                              if (! answered.wait (timing.probeTimeoutMs + probeGraceMs))
                                  stream.cancel(); });

    const bool connected = stream.connect (nullptr);
    answered.signal();
    deadline.join();

    return connected && ! stream.isError() && isSuccess (stream.getStatusCode());
}

juce::Result readFirmwareList (const juce::String& catalogueText, int productId, juce::ValueTree& list)
{
    const auto xml = platform::parseUntrustedXml (catalogueText);

    if (xml == nullptr)
        return juce::Result::fail ("Error connecting to server");

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return juce::Result::fail ("Could not read server response");

    list = tree;

    // An entry without "pid" reads as 0 and so fits no product.
    for (int i = list.getNumChildren(); --i >= 0;)
        if (list.getChild (i).getProperty ("pid").toString().getIntValue() != productId)
            list.removeChild (i, nullptr);

    if (list.getNumChildren() == 0)
        return juce::Result::fail ("No firmware matches in the server, please try again manually!");

    return juce::Result::ok();
}

juce::String whyNoCatalogueEntry (const juce::Result& fetchResult, int productId)
{
    if (fetchResult.wasOk() || fetchResult.getErrorMessage().startsWith ("No firmware matches"))
        return "The catalogue holds no firmware for " + getProductName (productId) + ".";

    return fetchResult.getErrorMessage();
}

juce::URL firmwareFileUrl (const juce::ValueTree& entry)
{
    const auto base = firmwareServerBaseUrl();

    if (! entry.isValid() || base.isEmpty())
        return {};

    return juce::URL (base + entry.getProperty ("fw").toString());
}

juce::Result fetchFirmwareList (int productId, juce::ValueTree& list, ServerTiming timing)
{
    if (productId < 0 || productId == UnknownProductId)
        return juce::Result::fail ("Cannot fetch firmware details for Unknown product");

    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return juce::Result::fail ("The firmware server's address is not an https address.");

    const juce::URL catalogue (base + "firmware.xml");

    if (! isFirmwareServerReachable (catalogue, timing))
        return juce::Result::fail ("The firmware server is currently unavailable.");

    // One byte past the largest catalogue is read, so that a larger one is refused whole.
    const auto stream = catalogue.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                         .withConnectionTimeoutMs (timing.transferTimeoutMs)
                                                         .withNumRedirectsToFollow (maxRedirects));

    if (stream == nullptr)
        return juce::Result::fail ("Error connecting to server");

    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body, platform::maxXmlBytes + 1);

    if (body.getSize() > (size_t) platform::maxXmlBytes)
        return juce::Result::fail ("Error connecting to server");

    return readFirmwareList (platform::textFromBytes (body), productId, list);
}

namespace
{
/** Reads a firmware file into a local file on a thread of its own, so that the message loop keeps
    running however slowly the server answers.
*/
class Download final : private juce::Thread
{
public:
    Download (const juce::URL& urlIn, const juce::File& targetIn, int transferTimeoutMsIn)
        : Thread ("Firmware download")
        , url (urlIn)
        , target (targetIn)
        , transferTimeoutMs (transferTimeoutMsIn)
    {
        startThread();
    }

    ~Download() override
    {
        signalThreadShouldExit();
        {
            const juce::ScopedLock sl (streamLock);
            if (auto* web = dynamic_cast<juce::WebInputStream*> (stream.get()))
                web->cancel();
        }
        stopThread (-1);
    }

    bool isFinished() const { return finished; }
    bool succeeded() const { return ok; }

private:
    void run() override
    {
        int status = 0;
        auto opened = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                 .withConnectionTimeoutMs (transferTimeoutMs)
                                                 .withNumRedirectsToFollow (maxRedirects)
                                                 .withStatusCode (&status));
        {
            const juce::ScopedLock sl (streamLock);
            stream = std::move (opened);
        }

        ok = stream != nullptr && isSuccess (status) && copyToTarget();
        finished = true;
    }

    bool copyToTarget()
    {
        juce::FileOutputStream out (target);

        if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
            return false;

        // No firmware image is larger: a server sending more is not sending firmware.
        const juce::int64 limit = (juce::int64) loader::maxImageSize + 1;
        juce::HeapBlock<char> buffer (0x8000);
        juce::int64 total = 0;

        while (! threadShouldExit())
        {
            const int read = stream->read (buffer.get(), 0x8000);

            if (read < 0 || hasBrokenOff())
                return false;

            if (read == 0)
                break;

            total += read;

            if (total > limit || ! out.write (buffer.get(), (size_t) read))
                return false;
        }

        const auto expected = stream->getTotalLength();
        out.flush();
        return ! threadShouldExit() && out.getStatus().wasOk() && (expected < 0 || expected == total);
    }

    bool hasBrokenOff() const
    {
        auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());
        return web != nullptr && web->isError();
    }

    const juce::URL url;
    const juce::File target;
    const int transferTimeoutMs;
    juce::CriticalSection streamLock;
    std::unique_ptr<juce::InputStream> stream;
    std::atomic<bool> finished { false }, ok { false };
};
} // namespace

juce::Result downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256, ServerTiming timing)
{
    {
        const Download download (url, target, timing.transferTimeoutMs);

        while (! download.isFinished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (timing.downloadSliceMs);

        // What arrived of a download that failed midway is no firmware file: nothing of it is kept.
        if (! download.succeeded())
        {
            target.deleteFile();
            return juce::Result::fail (downloadTexts::failed);
        }
    }

    if (expectedSha256.isNotEmpty() && ! juce::SHA256 (target).toHexString().equalsIgnoreCase (expectedSha256.trim()))
    {
        target.deleteFile();
        return juce::Result::fail (downloadTexts::damaged);
    }

    return juce::Result::ok();
}
} // namespace orvel
