#include "firmware/FirmwareCatalogue.h"

#include "firmware/CatalogueTrust.h"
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

FirmwareList unreachable (const juce::String& why, FirmwareList::Outcome outcome = FirmwareList::Outcome::unreachable)
{
    FirmwareList list;
    list.outcome = outcome;
    list.error = why;
    return list;
}

FirmwareList refused (const juce::String& why)
{
    return unreachable (why, FirmwareList::Outcome::refused);
}

/** A whole number of digits alone; nothing for any other text. */
std::optional<juce::int64> parseSerial (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 18 || ! text.containsOnly ("0123456789"))
        return std::nullopt;

    return text.getLargeIntValue();
}

/** The moment a catalogue "expires" on that day (YYYY-MM-DD) ends: the next day's start, in UTC. */
std::optional<juce::Time> parseExpiry (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, "-", {});

    if (text.length() != 10 || parts.size() != 3 || parts[0].length() != 4 || parts[1].length() != 2 || parts[2].length() != 2
        || ! text.containsOnly ("0123456789-"))
        return std::nullopt;

    const int month = parts[1].getIntValue(), day = parts[2].getIntValue();

    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;

    return juce::Time (parts[0].getIntValue(), month - 1, day, 0, 0, 0, 0, false) + juce::RelativeTime::days (1);
}

/** The body of a GET, at most maxBytes of it; nothing when it cannot be read whole. status is the
    answer's status, 0 without an answer.
*/
std::optional<juce::MemoryBlock> fetchBody (const juce::URL& url, const ServerTiming& timing, size_t maxBytes, int& status)
{
    status = 0;
    const auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                   .withConnectionTimeoutMs (timing.transferTimeoutMs)
                                                   .withNumRedirectsToFollow (maxRedirects)
                                                   .withStatusCode (&status));

    if (stream == nullptr)
        return std::nullopt;

    // One byte past the largest is read, so that a larger body is refused whole.
    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body, (juce::pointer_sized_int) maxBytes + 1);

    if (body.getSize() > maxBytes)
        return std::nullopt;

    // A body that broke off or stalled midway is no answer, whatever arrived of it.
    const auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());
    const auto declared = stream->getTotalLength();

    if ((web != nullptr && web->isError()) || (declared >= 0 && declared != (juce::int64) body.getSize()))
        return std::nullopt;

    return body;
}
} // namespace

juce::String FirmwareList::describeSignature() const
{
    return signedBy.isEmpty() ? juce::String ("not signed") : "signed by key 0x" + signedBy;
}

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

FirmwareList readFirmwareList (const juce::String& catalogueText, int productId, std::optional<SignedCatalogueRules> signedRules)
{
    const auto xml = platform::parseUntrustedXml (catalogueText);

    if (xml == nullptr)
        return unreachable ("Error connecting to server");

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return unreachable ("Could not read server response");

    FirmwareList list;

    if (signedRules.has_value())
    {
        const auto serial = parseSerial (tree["serial"].toString());
        const auto expires = parseExpiry (tree["expires"].toString());

        if (! serial.has_value() || ! expires.has_value())
            return refused (trustTexts::noSerialOrExpiry);

        // An old catalogue served again would hold back the firmware that replaced what it lists.
        if (*serial < signedRules->lowestSerial)
            return refused ("The firmware catalogue's serial " + juce::String (*serial) + " is lower than " + juce::String (signedRules->lowestSerial)
                            + ", which Kelo has taken from this server before: it is an older catalogue served again. Nothing was taken from it.");

        // A catalogue that stopped being renewed would go on offering what it offered then.
        if (signedRules->now >= *expires)
            return refused ("The firmware catalogue expired on " + tree["expires"].toString() + ": the server no longer renews it. Nothing was taken from it.");

        list.serial = *serial;
    }

    for (const auto& element : tree)
    {
        // An entry without "pid" reads as 0 and so fits no product.
        FirmwareEntry entry { element["pid"].toString().getIntValue(),
                              element["name"].toString(),
                              element["version"].toString(),
                              element["fw"].toString(),
                              element["sha256"].toString().trim(),
                              parseSerial (element["size"].toString().trim()).value_or (-1),
                              element };

        if (entry.productId != productId)
            continue;

        // The signature vouches for an image only through its digest and length.
        if (signedRules.has_value() && (entry.sha256.length() != 64 || ! entry.sha256.containsOnly ("0123456789abcdefABCDEF") || entry.size < 0))
        {
            list.notes.add ("Version " + entry.version.trim() + " was left out: the signed catalogue does not give its image's SHA-256 digest and size.");
            continue;
        }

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

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto pa = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto pb = juce::StringArray::fromTokens (b.trim(), ".", {});

    for (int i = 0; i < juce::jmax (pa.size(), pb.size()); ++i)
    {
        // A missing part counts as 0: "1.1" and "1.1.0" are the same.
        const auto x = pa[i].isEmpty() ? juce::String ("0") : pa[i];
        const auto y = pb[i].isEmpty() ? juce::String ("0") : pb[i];
        const bool numbers = x.containsOnly ("0123456789") && y.containsOnly ("0123456789") && x.length() <= 18 && y.length() <= 18;
        const int c = numbers ? (x.getLargeIntValue() < y.getLargeIntValue() ? -1 : (x.getLargeIntValue() > y.getLargeIntValue() ? 1 : 0))
                              : x.compareNatural (y);
        if (c != 0)
            return c;
    }

    return 0;
}

juce::URL firmwareFileUrl (const FirmwareEntry& entry)
{
    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return {};

    return juce::URL (base + entry.file);
}

FirmwareList fetchFirmwareList (int productId, ServerTiming timing, const juce::String& settingKeys)
{
    if (productId < 0 || productId == protocol::UnknownProductId)
        return unreachable ("Cannot fetch firmware details for Unknown product");

    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return unreachable ("The firmware server's address is not an https address.");

    const juce::URL catalogue (base + "firmware.xml");

    if (! isFirmwareServerReachable (catalogue, timing))
        return unreachable ("The firmware server is currently unavailable.");

    int status = 0;
    const auto body = fetchBody (catalogue, timing, (size_t) platform::maxXmlBytes, status);

    if (! body.has_value())
        return unreachable ("Error connecting to server");

    // A server without a signature answers 404; any other failure may be one that hides it.
    const auto signature = fetchBody (juce::URL (base + "firmware.xml.minisig"), timing, minisign::maxSignatureBytes, status);

    if (status != 404 && (! signature.has_value() || ! isSuccess (status)))
        return unreachable ("Error connecting to server");

    // The signature is checked over the bytes as they came, before any of them is parsed.
    ServerMemory memory;
    const auto before = memory.get (base);
    const auto verdict = checkSignature (*body, status == 404 ? nullptr : &*signature, trustedKeys (settingKeys), "The firmware catalogue");

    if (verdict.state == SignatureVerdict::State::refused)
        return refused (verdict.error);

    if (verdict.state == SignatureVerdict::State::none)
    {
        if (before.signedBefore)
            return refused (trustTexts::unsignedAfterSigned);

        auto list = readFirmwareList (platform::textFromBytes (*body), productId);
        list.notes.insert (0, trustTexts::unsignedCatalogue);
        return list;
    }

    auto list = readFirmwareList (platform::textFromBytes (*body), productId, SignedCatalogueRules { timing.now(), before.serial });

    if (list.outcome == FirmwareList::Outcome::entries || list.outcome == FirmwareList::Outcome::noneForThisProduct)
    {
        list.signedBy = verdict.keyId;

        if (! memory.remember (base, list.serial))
            list.notes.add ("Kelo could not note this catalogue's serial in " + ServerMemory::defaultFile().getFullPathName().quoted() + ".");
    }

    return list;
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

juce::Result downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256, ServerTiming timing, juce::int64 expectedSize)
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

    if (expectedSize >= 0 && target.getSize() != expectedSize)
    {
        target.deleteFile();
        return juce::Result::fail (downloadTexts::wrongSize);
    }

    if (expectedSha256.isNotEmpty() && ! juce::SHA256 (target).toHexString().equalsIgnoreCase (expectedSha256.trim()))
    {
        target.deleteFile();
        return juce::Result::fail (downloadTexts::damaged);
    }

    return juce::Result::ok();
}
} // namespace firmware
