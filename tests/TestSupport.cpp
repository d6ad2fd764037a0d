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

ScopedEnvironment::ScopedEnvironment (const char* nameIn, const char* value)
    : name (nameIn)
{
    if (const auto* old = std::getenv (nameIn))
        previous = old;

    set (value);
}

ScopedEnvironment::ScopedEnvironment (const char* nameIn, const juce::String& value)
    : ScopedEnvironment (nameIn, value.toRawUTF8())
{
}

ScopedEnvironment::~ScopedEnvironment()
{
    set (previous.has_value() ? previous->c_str() : nullptr);
}

void ScopedEnvironment::set (const char* value)
{
    if (value != nullptr)
        setenv (name.c_str(), value, 1);
    else
        unsetenv (name.c_str());
}

ScopedSettingsFolder::ScopedSettingsFolder (const juce::File& folder)
    : user ("XDG_CONFIG_HOME", folder.getChildFile ("user").getFullPathName())
    , common ("KELO_COMMON_CONFIG_DIR", folder.getChildFile ("common").getFullPathName())
{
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
