#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** Runs the JUCE application that JUCEApplicationBase::createInstance makes, as JUCE's own main
    would on this system, and returns its exit status.
*/
int runApplication (int argc, char* argv[]);

/** The program's arguments, without its own name, as Unicode text: on Windows read from the
    process's wide command line (argv there is in the ANSI code page), elsewhere argv as UTF-8.
*/
juce::StringArray commandLineArguments (int argc, char* argv[]);

/** True when the standard stream (0, 1 or 2) is a terminal or a console. */
bool isTerminal (int standardStream);

/** The command line's hold on the console it was started from, for as long as it lives.

    On Windows, Kelo.exe is a GUI program, which Windows starts without a console: it attaches to
    its parent's console (the shell's, or kelo.com's), takes it for the standard streams that were
    not handed down redirected, and writes UTF-8 there, putting the console's code page back at
    the end. Elsewhere the standard streams are already the terminal's, and this does nothing.
*/
class ConsoleSession final
{
public:
    ConsoleSession();
    ~ConsoleSession();

private:
    unsigned int previousOutputCodePage = 0;

    JUCE_DECLARE_NON_COPYABLE (ConsoleSession)
};
} // namespace platform
