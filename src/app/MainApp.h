#pragma once

#include "app/SingleInstance.h"
#include "model/ControlMap.h"
#include "platform/X11WakeUp.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The application: start-up, the single main window, shutdown. */
class MainApp final : public juce::JUCEApplication
{
public:
    MainApp();
    ~MainApp() override;

    static constexpr const char* applicationName = "Vantel M/X Kelo";
    static constexpr const char* versionNumber = "2.00";

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    class MainWindow;

private:
    std::unique_ptr<juce::LookAndFeel> lookAndFeel; // outlives every window
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<platform::X11WakeUp> x11WakeUp;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<ControlMap> defaultMap; // destroyed before the (by then empty) window slot
};
