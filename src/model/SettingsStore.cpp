#include "model/SettingsStore.h"

#include "platform/SafeFile.h"
#include "platform/SettingsLocation.h"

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
} // namespace

SettingsStore::SettingsStore()
    : user (platform::userSettingsFile (options()), optionsFor (false))
    , common (platform::commonSettingsFile (options()), optionsFor (true))
{
}

SettingsStore::~SettingsStore()
{
    for (auto* settings : { &user, &common })
        if (settings->needsToBeSaved())
            save (*settings);
}

juce::PropertiesFile& SettingsStore::getCommonSettings()
{
    if (! commonIsWritable.has_value())
        commonIsWritable = save (common);

    return *commonIsWritable ? common : user;
}

bool SettingsStore::save (juce::PropertiesFile& settings)
{
    const juce::ScopedLock lock (settings.getLock());
    settings.setNeedsToBeSaved (false);

    const auto file = settings.getFile();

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
