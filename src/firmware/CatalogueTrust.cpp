/*
 * Decides whether downloaded or local firmware data carries a valid minisign signature from an
 * accepted key, and keeps a small XML record of each server's signed catalogues. Keys are gathered
 * from three sources into one list, which the signature check runs through to give a verdict of
 * none, trusted or refused. The check for a file on disk loads the file and its neighbouring
 * signature, then hands both to the same check. The server record holds no state in memory beyond
 * its path: each get or remember reads the file anew.
 */
#include "firmware/CatalogueTrust.h"

#include "platform/SafeFile.h"
#include "platform/SafeXml.h"
#include "platform/SettingsLocation.h"

namespace firmware
{
minisign::KeyList trustedKeys (const juce::String& settingKeys)
{
    // All three sources add to the list; none overrides another. The comma join matches the
    // separator used within each source, so one may itself hold several keys.
    juce::StringArray lists { KELO_FIRMWARE_KEYS, settingKeys, juce::SystemStats::getEnvironmentVariable ("KELO_FIRMWARE_KEY", {}) };
    return minisign::parsePublicKeys (lists.joinIntoString (","));
}

juce::String SignatureVerdict::describe() const
{
    if (state == State::none)
        return "not signed";

    return "signed by key 0x" + keyId;
}

SignatureVerdict checkSignature (const juce::MemoryBlock& data, const juce::MemoryBlock* signatureBytes, const minisign::KeyList& keys, const juce::String& what)
{
    SignatureVerdict verdict;

    if (signatureBytes == nullptr)
        return verdict;

    // From here on refused is the standing verdict, so each early return below is a refusal; only
    // a successful verify changes it.
    verdict.state = SignatureVerdict::State::refused;
    const auto signature = minisign::parseSignature (signatureBytes->getData(), signatureBytes->getSize());

    if (! signature.has_value())
    {
        verdict.error = what + "'s signature is not a minisign signature. Nothing was taken from it.";
        return verdict;
    }

    // Set before the key lookup, so that refusals for a mismatch or an unaccepted key can name the
    // signer too.
    verdict.keyId = minisign::describeKeyId (signature->keyId);

    for (const auto& key : keys.keys)
    {
        if (key.id != signature->keyId)
            continue;

        // The first key with the signature's id settles the matter either way; the loop goes on
        // only past keys with other ids.
        if (minisign::verify (*signature, key, data.getData(), data.getSize()))
        {
            verdict.state = SignatureVerdict::State::trusted;
            return verdict;
        }

        verdict.error = what + " does not match its signature: it was changed after it was signed. Nothing was taken from it.";
        return verdict;
    }

    verdict.error = what + " is signed by key 0x" + verdict.keyId + ", which Kelo does not trust. Nothing was taken from it.";

    // A key the user meant to give but mistyped is the likeliest cause.
    if (! keys.unreadable.isEmpty())
        verdict.error << " (Not a minisign public key, so not trusted: " << keys.unreadable.joinIntoString (", ") << ")";

    return verdict;
}

SignatureVerdict checkFileSignature (const juce::File& file, const minisign::KeyList& keys)
{
    const auto signatureFile = file.getSiblingFile (file.getFileName() + ".minisig");

    if (! signatureFile.exists())
        return {};

    const auto what = "The firmware file " + file.getFileName().quoted();
    // Images hold at most 63,487 bytes; a file far larger is no firmware, and is not read whole.
    constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;
    const auto data = platform::readOrdinaryFile (file, maxFileBytes);
    const auto signature = platform::readOrdinaryFile (signatureFile, (juce::int64) minisign::maxSignatureBytes);

    if (! data.has_value())
    {
        SignatureVerdict verdict;
        verdict.state = SignatureVerdict::State::refused;
        verdict.error = what + " cannot be read.";
        return verdict;
    }

    const juce::MemoryBlock none;
    // A null pointer would mean unsigned. The signature file exists here, so when it cannot be
    // read an empty block is passed instead, which keeps the verdict from being none.
    return checkSignature (*data, signature.has_value() ? &*signature : &none, keys, what);
}

//==============================================================================
ServerMemory::ServerMemory (juce::File fileIn)
    : file (std::move (fileIn))
{
}

juce::File ServerMemory::defaultFile()
{
    return platform::userSettingsFolder().getChildFile ("catalogues.xml");
}

namespace
{
constexpr const char* serverTag = "server";

// Never returns null: a missing or unparsable file, or one with another root tag, gives an empty
// root, so callers need no check.
std::unique_ptr<juce::XmlElement> readServers (const juce::File& file)
{
    if (auto xml = platform::parseUntrustedXml (file.loadFileAsString()); xml != nullptr && xml->hasTagName ("servers"))
        return xml;

    return std::make_unique<juce::XmlElement> ("servers");
}
} // namespace

ServerMemory::Record ServerMemory::get (const juce::String& serverUrl) const
{
    const auto servers = readServers (file);
    Record record;

    if (const auto* server = servers->getChildByAttribute ("url", serverUrl); server != nullptr && server->hasTagName (serverTag))
    {
        // Read as text because a serial is 64 bits wide and JUCE's integer attributes hold only an
        // int.
        record.serial = server->getStringAttribute ("serial", "-1").getLargeIntValue();
        record.signedBefore = server->getBoolAttribute ("signed");
    }

    return record;
}

bool ServerMemory::remember (const juce::String& serverUrl, juce::int64 serial)
{
    auto servers = readServers (file);
    auto* server = servers->getChildByAttribute ("url", serverUrl);

    if (server == nullptr)
    {
        server = servers->createNewChildElement (serverTag);
        server->setAttribute ("url", serverUrl);
    }

    // The stored serial never goes down: with 12 on record, remembering 9 leaves 12. A new entry
    // starts from -1, so serial 0 is stored as 0.
    server->setAttribute ("serial", juce::String (juce::jmax (serial, server->getStringAttribute ("serial", "-1").getLargeIntValue())));
    server->setAttribute ("signed", true);

    file.getParentDirectory().createDirectory();
    const auto text = servers->toString().toStdString();
    return platform::replaceFileWithBytes (file, text.data(), text.size());
}

} // namespace firmware
