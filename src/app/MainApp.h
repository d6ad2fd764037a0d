#pragma once

#include "app/SingleInstance.h"
#include "cli/Services.h"
#include "editor/ScaledPicture.h"
#include "firmware/UpgradeSession.h"
#include "model/MappingSession.h"
#include "platform/gui/Prompts.h"
#include "platform/gui/VBlankFallback.h"
#include "platform/gui/X11WakeUp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace app
{

/** The application: start-up, the single main window, shutdown. */
class MainApp final : public juce::JUCEApplication
{
public:
    MainApp();
    ~MainApp() override;

    static constexpr const char* applicationName = "Vantel M/X Kelo";
    static constexpr const char* versionNumber = KELO_APP_VERSION;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    class MainWindow;

private:
    /** A later start presented itself, with the absolute path of its file or none: the window
        comes forward and the editor opens the file.
    */
    void openFromAnotherStart (const juce::String& path);
    void openFile (const juce::File& file);

    // The program's services, made as it starts and handed to what it makes; each outlives the
    // windows that use it, and all go before JUCE does.
    std::unique_ptr<editor::PictureDecoder> pictures;
    std::unique_ptr<cli::Services> services;
    std::unique_ptr<platform::Prompts> prompts;
    firmware::RunningTransfers transfers;

    std::unique_ptr<juce::LookAndFeel> lookAndFeel; // outlives every window
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<platform::X11WakeUp> x11WakeUp;
    std::unique_ptr<platform::VBlankFallback> vblankFallback;
    std::unique_ptr<model::MappingSession> session; // outlives the window that edits it
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace app
