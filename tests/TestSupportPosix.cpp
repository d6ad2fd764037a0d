#include "TestSupport.h"
#include "platform/X11Queue.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace testsupport::host
{
// The program honours XDG_CONFIG_HOME for the user's settings; the all-users folder (/var/lib) has
// a variable of its own so that a test run never writes there.
const char* const userSettingsVariable = "XDG_CONFIG_HOME";
const char* const commonSettingsVariable = "KELO_COMMON_CONFIG_DIR";

std::optional<std::string> variable (const char* name)
{
    if (const auto* value = std::getenv (name))
        return value;

    return std::nullopt;
}

void setVariable (const char* name, const char* value)
{
    if (value != nullptr)
        setenv (name, value, 1);
    else
        unsetenv (name);
}

void interruptThisProcess()
{
    // To the process, not the calling thread: any thread may take it, as one from the terminal.
    ::kill (::getpid(), SIGINT);
}

bool makeSparseFile (const juce::File& file, juce::int64 size)
{
    return file.create().wasOk() && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
}

bool haveDisplay()
{
    return x11queue::haveDisplay();
}
} // namespace testsupport::host
