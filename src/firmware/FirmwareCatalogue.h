#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The firmware catalogue on the maker's server, and the download of a firmware file.

    The catalogue "firmware.xml" lies under the server's base URL: any root element whose children
    are the entries, each with the attributes "pid", "name", "version" and "fw" (the file's path
    under the base URL), and optionally "sha256", the file's digest. Everything here runs on the
    message thread.
*/
namespace orvel
{
/** How long the server is waited for. The program keeps these values; tests shorten them. */
struct ServerTiming
{
    /** The reachability check's connection time-out. */
    int probeTimeoutMs = 2000;

    /** A catalogue or file transfer that stalls (under 100 bytes a second) this long is given up. */
    int transferTimeoutMs = 10000;

    /** A download runs the message loop in slices this long while it waits. */
    int downloadSliceMs = 32;
};

/** Whether a GET of the URL connects within the probe's time-out, following at most 5 redirects,
    and is answered with a status from 200 to 299. The body is not read.
*/
bool isFirmwareServerReachable (const juce::URL& url, ServerTiming timing = {});

/** Replaces the list with the catalogue's tree, reduced to the product's entries in catalogue
    order. Fails with the text to show when the text is refused or is no catalogue, or holds no
    entry for the product.
*/
juce::Result readFirmwareList (const juce::String& catalogueText, int productId, juce::ValueTree& list);

/** Why a list fetched for the product holds no entry, as the wizard's status line says it: the
    fetch's failure, or that the catalogue holds no firmware for the product.
*/
juce::String whyNoCatalogueEntry (const juce::Result& fetchResult, int productId);

/** The file of a catalogue entry under the firmware server's base URL; an empty URL for an invalid
    entry or when no server may be used.
*/
juce::URL firmwareFileUrl (const juce::ValueTree& entry);

/** Asks the firmware server for its catalogue and keeps the product's entries in the list. */
juce::Result fetchFirmwareList (int productId, juce::ValueTree& list, ServerTiming timing = {});

/** Downloads the URL into the file, keeping the message loop running in short slices while a
    thread of its own transfers. Fails when the download cannot start, stalls, breaks off, is not
    answered with a 2xx status, grows larger than any firmware image, or (when expectedSha256 is not
    empty) has another SHA-256 digest; the file is then deleted.
*/
juce::Result downloadFirmware (const juce::URL& url, const juce::File& target, const juce::String& expectedSha256, ServerTiming timing = {});

/** The texts of the download's failures. */
namespace downloadTexts
{
constexpr const char* failed = "Could not download firmware file";
constexpr const char* damaged = "The downloaded firmware file was damaged on the way: its SHA-256 digest does not match the catalogue's. Nothing was loaded.";
} // namespace downloadTexts

} // namespace orvel
