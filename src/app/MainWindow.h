#pragma once

#include "app/FirstPaintProbe.h"
#include "app/MainApp.h"
#include "firmware/UpgradeSession.h"
#include "wizard/FirmwareUpgradeComponent.h"

namespace app
{

/** The one window of the program: fixed size, centred, minimise and close buttons only. */
class MainApp::MainWindow final : public juce::DocumentWindow,
                                  private juce::Timer
{
public:
    /** What the program hands the window, for the editor and the firmware upgrade; it outlives the window. */
    struct Services
    {
        platform::MidiService& midi;
        platform::Prompts& prompts;
        firmware::RunningTransfers& transfers;
        editor::PictureDecoder& pictures;
    };

    MainWindow (const juce::String& title, model::MappingSession& session, const Services& services);

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Hands the keyboard focus on to the editor (see the definition). */
    void focusGained (FocusChangeType cause) override;

    /** Only for the start-up benchmark (see FirstPaintProbe). */
    void paintOverChildren (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundArgb = 0xffeeeeee;

private:
    /** The close button's and Escape's way out: through the editor's question about unsaved changes. */
    void requestQuit();

    /** Watches for the window to come on the screen and paints it then (see the constructor). */
    void timerCallback() override;

    juce::uint32 shownAt = 0;
    juce::Rectangle<int> madeBounds;

    FirstPaintProbe firstPaint;

    // What one opening of the firmware upgrade leaves for the next, such as the folder of the last
    // file chosen.
    firmware::UpgradeMemory firmwareMemory;
    const wizard::WizardServices firmwareServices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace app
