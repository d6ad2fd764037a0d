#include "TestSupport.h"

#include "model/Catalogue.h"

#include <cstdlib>
#include <cstring>

namespace testsupport
{
void resetProcessState()
{
    catalogue::recordTables = {};
    catalogue::huiTable = {};
    std::memset (catalogue::pitchNames, 0, sizeof (catalogue::pitchNames));
    catalogue::jogPage = 0;
    catalogue::jogSide = 0;
    catalogue::variantX = false;
}

void useSettingsFolder (const juce::File& folder)
{
    setenv ("XDG_CONFIG_HOME", folder.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("KELO_COMMON_CONFIG_DIR", folder.getChildFile ("common").getFullPathName().toRawUTF8(), 1);
}

ScopedSettingsFolder::ScopedSettingsFolder (const juce::File& folder)
    : previousUser (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
    , previousCommon (juce::SystemStats::getEnvironmentVariable ("KELO_COMMON_CONFIG_DIR", {}))
{
    useSettingsFolder (folder);
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    setenv ("XDG_CONFIG_HOME", previousUser.toRawUTF8(), 1);
    setenv ("KELO_COMMON_CONFIG_DIR", previousCommon.toRawUTF8(), 1);
}

TempFolder::TempFolder()
    : folder (juce::File::createTempFile ("kelo-test"))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}
} // namespace testsupport
