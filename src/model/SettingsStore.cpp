#include "model/SettingsStore.h"

#include "platform/SafeFile.h"
#include "platform/SafeXml.h"
#include "platform/SettingsLocation.h"

#include <cstring>

namespace model
{

juce::PropertiesFile::Options SettingsStore::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = platform::settingsName;
    o.folderName = platform::settingsFolderName;
    o.filenameSuffix = platform::settingsSuffix;
    o.osxLibrarySubFolder = platform::settingsMacSubFolder;
    o.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    o.commonToAllUsers = true;
    // Only SettingsStore::save writes the files, never a timer of PropertiesFile's.
    o.millisecondsBeforeSaving = -1;
    return o;
}

namespace
{
juce::PropertiesFile::Options optionsFor (bool common)
{
    auto o = SettingsStore::options();
    o.commonToAllUsers = common;
    return o;
}

// What PropertiesFile reads first in a compressed file: "CPRP" as a little-endian int.
constexpr int compressedMagicNumber = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

/** Fills the settings with what the file holds, if anything. */
void readInto (juce::PropertiesFile& settings, const juce::File& file)
{
    if (const auto bytes = platform::readOrdinaryFile (file, SettingsStore::maxFileBytes))
    {
        const auto pairs = SettingsStore::parse (*bytes);

        for (int i = 0; i < pairs.size(); ++i)
            settings.getAllProperties().set (pairs.getAllKeys()[i], pairs.getAllValues()[i]);
    }
}
} // namespace

// PropertiesFile reads the file it is given as it is made, trusting what it finds (a named pipe
// there would hold the program up for ever, and its XML form goes to a parser that is not for
// outside documents): it is given none, and the store reads and writes the files itself.
SettingsStore::SettingsStore()
    : userFile (platform::userSettingsFile (options()))
    , commonFile (platform::commonSettingsFile (options()))
    , user (juce::File(), optionsFor (false))
    , common (juce::File(), optionsFor (true))
{
    readInto (user, userFile);
    readInto (common, commonFile);
}

SettingsStore::~SettingsStore()
{
    if (user.needsToBeSaved())
        save (user, userFile);

    if (common.needsToBeSaved())
        save (common, commonFile);
}

juce::PropertiesFile& SettingsStore::getCommonSettings()
{
    if (! commonIsWritable.has_value())
        commonIsWritable = save (common, commonFile);

    return *commonIsWritable ? common : user;
}

juce::String SettingsStore::readValue (const juce::String& key) const
{
    return common.containsKey (key) ? common.getValue (key) : user.getValue (key);
}

bool SettingsStore::save (juce::PropertiesFile& settings, const juce::File& file)
{
    const juce::ScopedLock lock (settings.getLock());
    settings.setNeedsToBeSaved (false);

    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryOutputStream bytes;
    bytes.writeInt (compressedMagicNumber);

    {
        juce::GZIPCompressorOutputStream zipped (bytes, 9);
        const auto& all = settings.getAllProperties();
        zipped.writeInt (all.size());

        for (int i = 0; i < all.size(); ++i)
        {
            zipped.writeString (all.getAllKeys()[i]);
            zipped.writeString (all.getAllValues()[i]);
        }
    }

    return platform::replaceFileWithBytes (file, bytes.getData(), bytes.getDataSize());
}

juce::StringPairArray SettingsStore::parse (const juce::MemoryBlock& bytes)
{
    juce::StringPairArray pairs (false);

    if (bytes.getSize() < 4 || (int) juce::ByteOrder::littleEndianInt (bytes.getData()) != compressedMagicNumber)
        return pairs;

    // Unpacked up to one byte past the limit, so that a file that unpacks to more shows.
    juce::MemoryInputStream packed (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4, false);
    juce::GZIPDecompressorInputStream unzipped (packed);
    juce::MemoryBlock unpacked;

    if ((juce::int64) unzipped.readIntoMemoryBlock (unpacked, (ssize_t) maxUnpackedBytes + 1) > maxUnpackedBytes)
        return pairs;

    // A count, then each key and value as UTF-8 ending in a zero byte; the count says nothing
    // about how many follow in a damaged file, the zero bytes do.
    const auto* data = static_cast<const char*> (unpacked.getData());
    const auto size = unpacked.getSize();

    if (size < 4)
        return pairs;

    const auto count = (int) juce::ByteOrder::littleEndianInt (data);
    size_t position = 4;

    auto next = [&] (juce::String& text)
    {
        const auto* start = data + position;
        const auto* end = static_cast<const char*> (std::memchr (start, 0, size - position));

        if (end == nullptr)
            return false;

        text = platform::textFromBytes (juce::MemoryBlock (start, (size_t) (end - start)));
        position += (size_t) (end - start) + 1;
        return true;
    };

    for (int i = 0; i < count; ++i)
    {
        juce::String key, value;

        if (! next (key) || ! next (value))
            break;

        if (key.isNotEmpty())
            pairs.set (key, value);
    }

    return pairs;
}

} // namespace model
