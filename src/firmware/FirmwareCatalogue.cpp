#include "firmware/FirmwareCatalogue.h"

#include "firmware/FirmwareServer.h"
#include "firmware/LoaderProtocol.h"
#include "firmware/Products.h"
#include "platform/SafeXml.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

namespace orvel
{
namespace
{
constexpr int probeTimeoutMs = 2000;
constexpr int maxRedirects = 5;
constexpr int downloadSliceMs = 32;

bool isSuccess (int status)
{
    return status >= 200 && status <= 299;
}
} // namespace

bool isFirmwareServerReachable (const juce::URL& url)
{
    int status = 0;
    const auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                   .withConnectionTimeoutMs (probeTimeoutMs)
                                                   .withNumRedirectsToFollow (maxRedirects)
                                                   .withStatusCode (&status));

    return stream != nullptr && isSuccess (status);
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

juce::Result fetchFirmwareList (int productId, juce::ValueTree& list)
{
    if (productId < 0 || productId == UnknownProductId)
        return juce::Result::fail ("Cannot fetch firmware details for Unknown product");

    const auto base = firmwareServerBaseUrl();

    if (base.isEmpty())
        return juce::Result::fail ("The firmware server's address is not an https address.");

    const juce::URL catalogue (base + "firmware.xml");

    if (! isFirmwareServerReachable (catalogue))
        return juce::Result::fail ("The firmware server is currently unavailable.");

    // One byte past the largest catalogue is read, so that a larger one is refused whole.
    const auto stream = catalogue.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress));

    if (stream == nullptr)
        return juce::Result::fail ("Error connecting to server");

    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body, platform::maxXmlBytes + 1);

    if (body.getSize() > (size_t) platform::maxXmlBytes)
        return juce::Result::fail ("Error connecting to server");

    return readFirmwareList (juce::String::createStringFromData (body.getData(), (int) body.getSize()), productId, list);
}

juce::Result downloadFirmware (juce::URL url, const juce::File& target, const juce::String& expectedSha256)
{
    auto task = url.downloadToFile (target, juce::URL::DownloadTaskOptions());

    if (task == nullptr)
        return juce::Result::fail (downloadTexts::failed);

    // No firmware image is larger: a server sending more is not sending firmware.
    const juce::int64 limit = (juce::int64) loader::maxImageSize + 1;

    while (! task->isFinished() && task->getLengthDownloaded() <= limit)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (downloadSliceMs);

    if (! task->isFinished() || task->hadError() || ! isSuccess (task->statusCode()) || task->getLengthDownloaded() > limit)
        return juce::Result::fail (downloadTexts::failed);

    if (expectedSha256.isNotEmpty() && ! juce::SHA256 (target).toHexString().equalsIgnoreCase (expectedSha256.trim()))
        return juce::Result::fail (downloadTexts::damaged);

    return juce::Result::ok();
}
} // namespace orvel
