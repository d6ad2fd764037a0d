#include "firmware/FirmwareCatalogue.h"

#include "firmware/FirmwareServer.h"
#include "platform/SafeXml.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace firmware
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

FirmwareList unreachable (const juce::String& why)
{
    FirmwareList list;
    list.outcome = FirmwareList::Outcome::unreachable;
    list.error = why;
    return list;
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

FirmwareList readFirmwareList (const juce::String& catalogueText, int productId)
{
    const auto xml = platform::parseUntrustedXml (catalogueText);

    if (xml == nullptr)
        return unreachable ("Error connecting to server");

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return unreachable ("Could not read server response");

    FirmwareList list;

    for (const auto& element : tree)
    {
        // An entry without "pid" reads as 0 and so fits no product.
        FirmwareEntry entry { element["pid"].toString().getIntValue(),
                              element["name"].toString(),
                              element["version"].toString(),
                              element["fw"].toString(),
                              element["sha256"].toString(),
                              element };

        if (entry.productId == productId)
            list.entries.push_back (std::move (entry));
    }

    if (list.entries.empty())
    {
        list.outcome = FirmwareList::Outcome::noneForThisProduct;
        list.error = "The catalogue holds no firmware for " + protocol::getProductName (productId) + ".";
        return list;
    }

    list.outcome = FirmwareList::Outcome::entries;
    return list;
}

juce::URL firmwareFileUrl (const FirmwareEntry& entry)
{
    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return {};

    return juce::URL (base + entry.file);
}

FirmwareList fetchFirmwareList (int productId, ServerTiming timing)
{
    if (productId < 0 || productId == protocol::UnknownProductId)
        return unreachable ("Cannot fetch firmware details for Unknown product");

    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return unreachable ("The firmware server's address is not an https address.");

    const juce::URL catalogue (base + "firmware.xml");

    if (! isFirmwareServerReachable (catalogue, timing))
        return unreachable ("The firmware server is currently unavailable.");

    // One byte past the largest catalogue is read, so that a larger one is refused whole.
    const auto stream = catalogue.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                         .withConnectionTimeoutMs (timing.transferTimeoutMs)
                                                         .withNumRedirectsToFollow (maxRedirects));

    if (stream == nullptr)
        return unreachable ("Error connecting to server");

    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body, platform::maxXmlBytes + 1);

    if (body.getSize() > (size_t) platform::maxXmlBytes)
        return unreachable ("Error connecting to server");

    return readFirmwareList (platform::textFromBytes (body), productId);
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
        const juce::int64 limit = (juce::int64) protocol::loader::maxImageSize + 1;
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
} // namespace firmware
