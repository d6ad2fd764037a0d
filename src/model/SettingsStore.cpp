#include "model/SettingsStore.h"

#include "platform/SettingsLocation.h"

juce::PropertiesFile::Options SettingsStore::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Vtl";
    o.folderName = "OrvelAudio/Vtl";
    o.filenameSuffix = ".conf";
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    o.commonToAllUsers = true;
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
} // namespace

SettingsStore::SettingsStore()
    : user (platform::userSettingsFile (options()), optionsFor (false))
    , common (platform::commonSettingsFile (options()), optionsFor (true))
{
}

juce::PropertiesFile& SettingsStore::getCommonSettings()
{
    if (commonIsReadOnly == 0)
        commonIsReadOnly = common.save() ? -1 : 1;

    return commonIsReadOnly > 0 ? user : common;
}
