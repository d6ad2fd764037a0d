/*
 * Gives tests bytes from hex text, a bounded wait on the message loop, environment variables set
 * for a scope and a folder of their own. A ScopedSettingsFolder is two ScopedEnvironment objects,
 * which read and write through host::variable and host::setVariable. Objects for the same variable
 * must end in reverse order, as each puts back the value it found.
 */
#include "TestSupport.h"

#include <juce_events/juce_events.h>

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

    // The condition is asked before the clock, so one that already holds returns true even with a
    // timeout of 0.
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
    host::setVariable (host::userSettingsVariable, folder.getChildFile ("user").getFullPathName().toRawUTF8());
    host::setVariable (host::commonSettingsVariable, folder.getChildFile ("common").getFullPathName().toRawUTF8());
}

ScopedEnvironment::ScopedEnvironment (const char* nameIn, const char* value)
    : name (nameIn)
{
    // Must be read before set() overwrites it; no value here means the destructor takes the
    // variable away.
    previous = host::variable (nameIn);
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
    host::setVariable (name.c_str(), value);
}

ScopedSettingsFolder::ScopedSettingsFolder (const juce::File& folder)
    : user (host::userSettingsVariable, folder.getChildFile ("user").getFullPathName())
    , common (host::commonSettingsVariable, folder.getChildFile ("common").getFullPathName())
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
