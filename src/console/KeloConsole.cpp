// kelo.com, the console twin of Kelo.exe on Windows.
//
// Kelo.exe is a GUI program: started from cmd.exe or PowerShell, it runs beside the shell, which
// neither waits for it nor learns its exit status. This small console program stands in for it
// there: cmd.exe and PowerShell find "kelo" as kelo.com before Kelo.exe (.COM comes first in
// PATHEXT). It starts the Kelo.exe beside it with the same arguments and the same standard
// handles (the console, or the files and pipes they are redirected to), waits for it, and ends
// with its exit status. Kelo.exe attaches to this console, so Ctrl+C reaches Kelo's command line
// (which ends a monitor as on Linux); this program only waits.

#include <windows.h>

#include <string>

namespace
{
std::wstring besideThisProgram (const wchar_t* name)
{
    std::wstring path (MAX_PATH, L'\0');

    for (;;)
    {
        const auto length = GetModuleFileNameW (nullptr, path.data(), (DWORD) path.size());

        if (length == 0)
            return name;

        if (length < path.size())
        {
            path.resize (length);
            break;
        }

        path.resize (path.size() * 2);
    }

    return path.substr (0, path.find_last_of (L"\\/") + 1) + name;
}

/** The command line's arguments, as typed, without this program's own name. */
const wchar_t* argumentsOf (const wchar_t* commandLine)
{
    auto* p = commandLine;
    bool quoted = false;

    // The program's name ends at the first space outside quotes; it has no escapes.
    for (; *p != L'\0' && (quoted || (*p != L' ' && *p != L'\t')); ++p)
        if (*p == L'"')
            quoted = ! quoted;

    while (*p == L' ' || *p == L'\t')
        ++p;

    return p;
}

void writeError (const std::wstring& text)
{
    DWORD written = 0;
    const auto error = GetStdHandle (STD_ERROR_HANDLE);

    if (GetFileType (error) == FILE_TYPE_CHAR)
    {
        WriteConsoleW (error, text.data(), (DWORD) text.size(), &written, nullptr);
        return;
    }

    const auto size = WideCharToMultiByte (CP_UTF8, 0, text.data(), (int) text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8 ((size_t) size, '\0');
    WideCharToMultiByte (CP_UTF8, 0, text.data(), (int) text.size(), utf8.data(), size, nullptr, nullptr);
    WriteFile (error, utf8.data(), (DWORD) utf8.size(), &written, nullptr);
}

BOOL WINAPI keepRunning (DWORD)
{
    // Kelo.exe shares this console and gets the same Ctrl+C or Ctrl+Break: it decides when to end.
    return TRUE;
}
} // namespace

int wmain()
{
    const auto program = besideThisProgram (L"Kelo.exe");
    std::wstring commandLine = L"\"" + program + L"\" " + argumentsOf (GetCommandLineW());

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle (STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle (STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle (STD_ERROR_HANDLE);

    PROCESS_INFORMATION process {};

    if (! CreateProcessW (program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    {
        writeError (L"kelo: cannot start " + program + L" (Windows error " + std::to_wstring (GetLastError()) + L")\r\n");
        return 1;
    }

    SetConsoleCtrlHandler (keepRunning, TRUE);
    CloseHandle (process.hThread);
    WaitForSingleObject (process.hProcess, INFINITE);

    DWORD status = 1;
    GetExitCodeProcess (process.hProcess, &status);
    CloseHandle (process.hProcess);
    return (int) status;
}
