#include "app/MainApp.h"

#include "app/MainWindow.h"
#include "cli/CommandLine.h"
#include "editor/ContentComponent.h"
#include "firmware/UpgradeSession.h"
#include "model/Catalogue.h"
#include "platform/MidiService.h"
#include "platform/QuitSignal.h"
#include "platform/gui/Display.h"
#include "sim/SimulatedMidi.h"
#include "ui/KeloLookAndFeel.h"
#include "wizard/FirmwareUpgradeComponent.h"

#include <iostream>

namespace app
{

MainApp::MainApp() = default;
MainApp::~MainApp() = default;

const juce::String MainApp::getApplicationName() { return applicationName; }
const juce::String MainApp::getApplicationVersion() { return juce::String ("v") + versionNumber; }
// Only one Kelo runs at a time, but initialise makes sure of it through SingleInstance: the
// framework's own check would lock one file for every user of the machine and, on Linux,
// could not bring the running window forward.
bool MainApp::moreThanOneInstanceAllowed() { return true; }

void MainApp::initialise (const juce::String&)
{
    // Without a display there is nothing to show: say so and end before anything is touched.
    if (const auto problem = platform::displayProblem(); problem.isNotEmpty())
    {
        std::cerr << "kelo: " << problem << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // JUCE's desktop first: making it waits for the child processes that ask the desktop's scale
    // and theme, which the threads started next would only slow down.
    juce::Desktop::getInstance();

    // The main window's pictures that need decoding are decoded on other threads while the rest
    // starts; when this copy hands over to a running one and quits, shutdown waits for them.
    pictures = std::make_unique<editor::PictureDecoder>();
    editor::ContentComponent::decodePicturesAhead (*pictures);

    // Before anything measures a text: the embedded typeface spares JUCE its search of the
    // system's fonts.
    lookAndFeel = std::make_unique<ui::KeloLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    singleInstance = std::make_unique<SingleInstance> (getApplicationName(), SingleInstance::defaultFolder());

    // "kelo FILE" and "kelo open FILE": the running editor, or this one once it shows, loads it.
    const auto fileToOpen = cli::fileToOpen (getCommandLineParameterArray());

    if (! singleInstance->claim ([this] (const juce::String& file)
                                 { openFromAnotherStart (file); },
                                 fileToOpen.has_value() ? fileToOpen->getFullPathName() : juce::String()))
    {
        quit();
        return;
    }

    platform::onQuitSignal ([this]
                            { systemRequestedQuit(); });

    // JUCE's ports, or simulated surfaces when KELO_MIDI=simulated; the lists are not kept, asking
    // once starts the service.
    services = cli::Services::fromEnvironment();
    auto& midi = services->getMidi();
    midi.getInputNames();
    midi.getOutputNames();
    prompts = platform::createNativePrompts();

    // The maps and the mode as the user last kept them come back before the editor shows them.
    session = std::make_unique<model::MappingSession>();
    session->restoreFromSettings();
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " " + getApplicationVersion(), *session, MainWindow::Services { midi, *prompts, transfers, *pictures });
    x11WakeUp = std::make_unique<platform::X11WakeUp>();
    vblankFallback = std::make_unique<platform::VBlankFallback>();

    // Simulated surfaces hold the first mode's default map until they receive another (touching
    // one before any transfer sends what that map says), as a surface fresh from its maker would
    // whatever the editor restored; made while the window waits to be shown.
    if (auto simulated = services->getSimulated())
        juce::MessageManager::callAsync ([simulated]
                                         { cli::Services::giveFactoryMap (*simulated); });

    // Once the window is up, so that a refusal shows over it.
    if (fileToOpen.has_value())
        juce::MessageManager::callAsync ([this, file = *fileToOpen]
                                         { openFile (file); });
}

void MainApp::shutdown()
{
    x11WakeUp = nullptr;
    mainWindow = nullptr;
    vblankFallback = nullptr;

    // Writes the maps into the settings store.
    session = nullptr;

    // The MIDI service (and any simulated device's log) goes before the framework does, and so do
    // the prompts and the decodes started at start that no editor took.
    prompts = nullptr;
    services = nullptr;
    pictures = nullptr;
    singleInstance = nullptr;

    // Only when it was set: asking for JUCE's desktop without a display would make one.
    if (lookAndFeel != nullptr)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void MainApp::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow != nullptr)
        mainWindow->toFront (true);
}

void MainApp::openFromAnotherStart (const juce::String& path)
{
    anotherInstanceStarted ({});

    // SingleInstance hands over absolute paths alone; juce::File takes no other.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        openFile (juce::File (path));
}

void MainApp::openFile (const juce::File& file)
{
    if (mainWindow == nullptr)
        return;

    if (auto* editor = dynamic_cast<editor::ContentComponent*> (mainWindow->getContentComponent()))
        editor->openFile (file);
}

void MainApp::systemRequestedQuit()
{
    // Ending now would leave a device half-written, or a download half-done; the user can quit
    // once the wizard is back.
    if (transfers.any())
        return;

    quit();
}

} // namespace app
