#pragma once

#include "firmware/UpgradeSession.h"
#include "platform/gui/Prompts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wizard
{
/** What the wizard is handed by whoever opens it; all of it outlives the wizard. */
struct WizardServices
{
    platform::MidiService& midi;
    platform::Prompts& prompts;

    /** The program's count, which its session adds its transfers to. */
    firmware::RunningTransfers& transfers;
};

/** The firmware upgrade wizard's view: five steps, one button each (Connect, Erase, Activate,
    Select Version or Load File, Upgrade), with a progress bar, a status line and an instruction per
    step. Its session runs the steps; the view forwards the clicks and shows and asks what the
    session tells it, through the prompts it is handed.
*/
class FirmwareUpgradeComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       private firmware::UpgradeView
{
public:
    FirmwareUpgradeComponent (int presetProductId, bool catalogueMode, firmware::UpgradeMemory& memory, const WizardServices& services, firmware::WizardTiming timing = {});
    ~FirmwareUpgradeComponent() override;

    firmware::UpgradeSession& getSession() { return session; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextButton& getStepButton (firmware::UpgradeStep step) { return stepButtons[step]; }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::Label& getInstructionLabel (firmware::UpgradeStep step) { return instructionLabels[step]; }
    juce::ProgressBar& getProgressBar() { return progressBar; }

private:
    class StepScope;

    // What the session asks of its view.
    void showStatus (const juce::String& text) override;
    void showProgress (double progress) override;
    void showEnabledSteps() override;
    void showInstruction (firmware::UpgradeStep step, const juce::String& text) override;
    void showTitle (const juce::String& title) override;
    std::optional<juce::String> choosePort (const juce::String& title, const juce::StringArray& names) override;
    std::optional<int> chooseFromList (const juce::String& title, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText) override;
    std::optional<int> chooseVersion (const juce::String& title, const std::vector<firmware::FirmwareEntry>& entries) override;
    std::optional<juce::File> chooseFile (const juce::String& title, const juce::String& patterns, const juce::File& start) override;
    bool confirm (Notice notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override;
    void showMessage (Notice notice, const juce::String& title, const juce::String& text) override;
    bool pause (int milliseconds) override;

    juce::Component* findTitledWindow() const;

    platform::Prompts& prompts;
    firmware::UpgradeSession session;

    firmware::PerStep<juce::Label> stepTitles, rowTitles, instructionLabels;
    // The step buttons lie in a row of their own that is locked as a whole while a step runs.
    juce::Component stepRow;
    firmware::PerStep<juce::TextButton> stepButtons;
    juce::Label noteTitle, noteText, statusLabel;

    double progress = 0.0;
    juce::ProgressBar progressBar { progress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

/** The wizard's modal window. Its close button and Escape do nothing while the wizard uploads or
    downloads, so the upgrade is neither cut short nor left running behind a closed window, and
    ask first while the device waits in its firmware loader.
*/
class FirmwareUpgradeWindow final : public juce::DialogWindow
{
public:
    FirmwareUpgradeWindow (FirmwareUpgradeComponent& wizard, juce::Component* centreAround);
    ~FirmwareUpgradeWindow() override;

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

private:
    FirmwareUpgradeComponent& wizard;
};

/** Opens the wizard for the preset product as a modal dialog, after a warning when asked for; its
    modal result, or 0 when the warning is declined. Each opening starts a new session, which keeps
    what it learns for the next in the memory.
*/
int launchFirmwareUpgrade (int presetProductId, juce::Component* centreAround, bool showWarning, bool useCatalogue, firmware::UpgradeMemory& memory, const WizardServices& services);

} // namespace wizard
