/*
 * Settles which address firmware may be fetched from. firmwareServerBaseUrl takes the configured
 * text, has isAcceptableServerUrl judge its scheme and host, and gives back either that address
 * with a closing slash or an empty text.
 */
#include "firmware/FirmwareServer.h"

namespace firmware
{
namespace
{
/** The host of an absolute URL, without user, port or brackets. */
juce::String hostOf (const juce::String& url)
{
    auto authority = url.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    authority = authority.fromLastOccurrenceOf ("@", false, false);

    // A bracketed IPv6 host holds colons itself: "[::1]:8080" gives "::1" here, while the cut at
    // the first colon below would leave only "[".
    if (authority.startsWith ("["))
        return authority.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);

    return authority.upToFirstOccurrenceOf (":", false, false);
}

bool isLoopbackHost (const juce::String& host)
{
    if (host.equalsIgnoreCase ("localhost") || host == "::1")
        return true;

    const auto parts = juce::StringArray::fromTokens (host, ".", {});
    return parts.size() == 4 && parts[0] == "127"
           && std::all_of (parts.begin(), parts.end(), [] (const juce::String& p)
                           { return p.isNotEmpty() && p.length() <= 3 && p.containsOnly ("0123456789") && p.getIntValue() <= 255; });
}
} // namespace

bool isAcceptableServerUrl (const juce::String& url)
{
    const auto scheme = url.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto host = hostOf (url);

    if (! url.contains ("://") || host.isEmpty())
        return false;

    return scheme == "https" || (scheme == "http" && isLoopbackHost (host));
}

juce::String firmwareServerBaseUrl()
{
    // A refused environment value gives an empty text too; the build's default does not step in
    // for it.
    auto url = juce::SystemStats::getEnvironmentVariable ("KELO_FIRMWARE_SERVER", KELO_FIRMWARE_SERVER).trim();

    if (! isAcceptableServerUrl (url))
        return {};

    return url.endsWithChar ('/') ? url : url + "/";
}
} // namespace firmware
