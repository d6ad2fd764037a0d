#include "TestSupport.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

namespace testsupport
{
std::vector<uint8_t> hexBytes (const char* hex)
{
    std::vector<uint8_t> b;
    for (auto& t : juce::StringArray::fromTokens (hex, " ", {}))
        b.push_back ((uint8_t) t.getHexValue32());
    return b;
}

bool runUntil (std::function<bool()> condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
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
