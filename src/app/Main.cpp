#include "app/MainApp.h"
#include "cli/CommandLine.h"
#include "editor/SurfacePicture.h"
#include "platform/Program.h"

#include <iostream>

// START_JUCE_APPLICATION (MainApp), with a main of Kelo's own: a mapping file to open ("kelo FILE",
// "kelo open FILE") starts the editor, which reads the file from its own command line; any other
// argument goes to the command line, which opens no window, needs no display and never reaches a
// running editor.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wmissing-prototypes")
JUCE_CREATE_APPLICATION_DEFINE (app::MainApp)
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

int main (int argc, char* argv[])
{
    if (const auto args = platform::commandLineArguments (argc, argv); ! args.isEmpty() && ! cli::fileToOpen (args).has_value())
    {
        const platform::ConsoleSession console;

        // kelo picture draws the surface as the editor does, without a window.
        auto environment = cli::processEnvironment();
        environment.writePicture = editor::SurfacePicture::writePng;
        return cli::run (args, std::cout, std::cerr, environment);
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return platform::runApplication (argc, argv);
}
