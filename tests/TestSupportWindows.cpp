#include "TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>
#include <windows.h>
#include <winioctl.h>

namespace testsupport::host
{
// The folders the program reads its settings from, as Windows sets them for every process.
const char* const userSettingsVariable = "APPDATA";
const char* const commonSettingsVariable = "ProgramData";

namespace
{
std::wstring wide (const char* utf8)
{
    return juce::String::fromUTF8 (utf8).toWideCharPointer();
}
} // namespace

std::optional<std::string> variable (const char* name)
{
    const auto wideName = wide (name);
    const auto length = GetEnvironmentVariableW (wideName.c_str(), nullptr, 0);

    if (length == 0)
        return std::nullopt;

    std::wstring value (length, L'\0');
    value.resize (GetEnvironmentVariableW (wideName.c_str(), value.data(), length));
    return juce::String (value.c_str()).toStdString();
}

void setVariable (const char* name, const char* value)
{
    // The C library keeps a copy of the environment of its own, which getenv reads; the system's
    // is what the framework reads and what child processes start with.
    const auto wideName = wide (name);

    if (value != nullptr)
    {
        const auto wideValue = wide (value);
        _wputenv_s (wideName.c_str(), wideValue.c_str());
        SetEnvironmentVariableW (wideName.c_str(), wideValue.c_str());
    }
    else
    {
        _wputenv_s (wideName.c_str(), L"");
        SetEnvironmentVariableW (wideName.c_str(), nullptr);
    }
}

void interruptThisProcess()
{
    // Ctrl+C reaches a console program as the C library's SIGINT, from a thread of the system's.
    std::raise (SIGINT);
}

bool makeSparseFile (const juce::File& file, juce::int64 size)
{
    const auto path = file.getFullPathName();
    const auto handle = CreateFileW (path.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    // Without the mark, NTFS would give the file all its room at once; a file system without
    // sparse files (or Wine's, which are sparse anyway) may refuse it.
    DWORD returned = 0;
    DeviceIoControl (handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);

    LARGE_INTEGER end;
    end.QuadPart = size;
    const auto ok = SetFilePointerEx (handle, end, nullptr, FILE_BEGIN) && SetEndOfFile (handle);
    CloseHandle (handle);
    return ok;
}

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace testsupport::host
