#pragma once

#include <juce_core/juce_core.h>

namespace firmware
{
/** The base URL of the maker's firmware server, ending in "/", under which the catalogue and the
    firmware files lie: KELO_FIRMWARE_SERVER when it is set, otherwise the build's default.

    Only https is accepted, or plain http to a loopback host (a local test server); any other
    address gives an empty text, so that nothing is fetched from it.
*/
juce::String firmwareServerBaseUrl();

/** Whether a base URL may be used: https to any host, or http to a loopback host. */
bool isAcceptableServerUrl (const juce::String& url);

} // namespace firmware
