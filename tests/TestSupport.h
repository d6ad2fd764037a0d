#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{
/** Bytes written as hex pairs separated by spaces, such as "F0 1D 03". */
std::vector<uint8_t> hexBytes (const char* hex);

/** Pumps the message loop until the condition holds or the time is up; returns the condition. */
bool runUntil (std::function<bool()> condition, int timeoutMs = 2000);

/** What differs between the systems the tests run on (TestSupportPosix.cpp, TestSupportWindows.cpp). */
namespace host
{
/** The variables that name the folders of the per-user and of the all-users settings. */
extern const char* const userSettingsVariable;
extern const char* const commonSettingsVariable;

/** An environment variable's value, or none when it is not set. */
std::optional<std::string> variable (const char* name);

/** Sets a variable, or takes it away for nullptr, where both the C library and the system
    (whence child processes take theirs) read it.
*/
void setVariable (const char* name, const char* value);

/** Interrupts this process as Ctrl+C at its terminal would. */
void interruptThisProcess();

/** Makes file a file of this size that takes next to no room on the disk (a sparse file). */
bool makeSparseFile (const juce::File& file, juce::int64 size);

/** True when windows can be put on the desktop. On X11, a bare server without a window manager
    lacks atoms the framework asks for: from then on the server's errors are only noted, as the
    application does, instead of ending the tests at the first.
*/
bool haveDisplay();
} // namespace host

/** Points the per-user and the all-users settings files into subfolders of folder. */
void useSettingsFolder (const juce::File& folder);

/** Gives an environment variable a value (or, for nullptr, takes it away) for as long as the
    object lives, then puts back what was there before, set or not: a test that ends early, at a
    failed ASSERT, leaks nothing into the tests after it.
*/
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* name, const char* value);
    ScopedEnvironment (const char* name, const juce::String& value);
    ~ScopedEnvironment();

    /** Another value while the object lives; nullptr takes the variable away. */
    void set (const char* value);
    void set (const juce::String& value) { set (value.toRawUTF8()); }

private:
    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironment)
};

/** Points the settings files into a folder for one test, and back where they were afterwards. */
struct ScopedSettingsFolder
{
    explicit ScopedSettingsFolder (const juce::File& folder);

    ScopedEnvironment user, common;
};

/** A folder of its own for one test, deleted with the object. */
struct TempFolder
{
    TempFolder();
    ~TempFolder();

    juce::File folder;
};
} // namespace testsupport
