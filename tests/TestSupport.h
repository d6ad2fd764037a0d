#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace testsupport
{
/** Bytes written as hex pairs separated by spaces, such as "F0 1D 03". */
std::vector<uint8_t> hexBytes (const char* hex);

/** Pumps the message loop until the condition holds or the time is up; returns the condition. */
bool runUntil (std::function<bool()> condition, int timeoutMs = 2000);

/** Points the per-user and the all-users settings files into subfolders of folder. */
void useSettingsFolder (const juce::File& folder);

/** Points the settings files into a folder for one test, and back where they were afterwards. */
struct ScopedSettingsFolder
{
    explicit ScopedSettingsFolder (const juce::File& folder);
    ~ScopedSettingsFolder();

    juce::String previousUser, previousCommon;
};

/** A folder of its own for one test, deleted with the object. */
struct TempFolder
{
    TempFolder();
    ~TempFolder();

    juce::File folder;
};
} // namespace testsupport
