#include "platform/Program.h"

#include <juce_events/juce_events.h>

#if JUCE_WINDOWS
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace platform
{
#if JUCE_WINDOWS
int runApplication (int, char*[])
{
    // JUCE reads the command line itself on Windows.
    return juce::JUCEApplicationBase::main();
}

juce::StringArray commandLineArguments (int, char*[])
{
    juce::StringArray args;
    int count = 0;

    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (wide[i]))));

        LocalFree (wide);
    }

    return args;
}

bool isTerminal (int standardStream)
{
    return _isatty (standardStream) != 0;
}

namespace
{
bool isHandedDown (DWORD which)
{
    const auto handle = GetStdHandle (which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType (handle) != FILE_TYPE_UNKNOWN;
}
} // namespace

ConsoleSession::ConsoleSession()
{
    const bool input = isHandedDown (STD_INPUT_HANDLE);
    const bool output = isHandedDown (STD_OUTPUT_HANDLE);
    const bool error = isHandedDown (STD_ERROR_HANDLE);

    if (AttachConsole (ATTACH_PARENT_PROCESS))
    {
        // The C runtime set up its streams when the program started, before there was a console.
        if (! input)
            std::freopen ("CONIN$", "r", stdin);
        if (! output)
            std::freopen ("CONOUT$", "w", stdout);
        if (! error)
            std::freopen ("CONOUT$", "w", stderr);

        previousOutputCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP (CP_UTF8);
    }

    // Lines end in "\n" alone, as on Linux: what the command line prints (a dump, a JSON document)
    // is then the same bytes on both, in a file or a pipe. The console starts a new line at "\n" too.
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
}

ConsoleSession::~ConsoleSession()
{
    std::fflush (stdout);
    std::fflush (stderr);

    if (previousOutputCodePage != 0)
        SetConsoleOutputCP (previousOutputCodePage);
}
#else
int runApplication (int argc, char* argv[])
{
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

juce::StringArray commandLineArguments (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    return args;
}

bool isTerminal (int standardStream)
{
    return ::isatty (standardStream) != 0;
}

ConsoleSession::ConsoleSession() = default;
ConsoleSession::~ConsoleSession() = default;
#endif
} // namespace platform
