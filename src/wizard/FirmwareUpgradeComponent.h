#pragma once

#include "firmware/FirmwareCatalogue.h"
#include "firmware/FirmwareUpload.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvel
{
/** While on, the T key's override: a device the wizard does not recognise is taken as the preset
    product. Every launch of the wizard turns it off.
*/
extern bool productOverride;

/** Set while the Select Version step runs, so that a second click during its download does nothing. */
extern bool obtainingFirmware;

/** The folder of the last firmware file chosen from the disk; the file chooser starts there. */
extern juce::File lastFirmwareFolder;

/** True while a wizard uploads or downloads firmware: the program must not end then, or a device
    may be left half-written.
*/
bool isFirmwareTransferRunning();

/** The fixed waits between the wizard's steps. The program keeps these values; tests shorten them. */
struct WizardTiming
{
    int connectRetryMs = 1000;
    int eraseWaitMs = 1200;
    int activateWaitMs = 500;
    int afterUploadMs = 800;
    int afterSuccessMs = 600;
    int beforeUnlockMs = 300;
    int afterResetMs = 600;
    UploadTiming upload;
    orvel::ServerTiming server;
};

/** The firmware upgrade wizard: five steps, one button each (Connect, Erase, Activate, Select
    Version or Load File, Upgrade), with a progress bar, a status line and an instruction per step.
*/
class FirmwareUpgradeComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       public UploadOwner
{
public:

    static constexpr int numSteps = 5;

    FirmwareUpgradeComponent (int presetProductId, bool catalogueMode, WizardTiming timing = {});
    ~FirmwareUpgradeComponent() override;

    /** The text of a step's button; "Invalid Step" for any other index. */
    static juce::String getStepName (int index, bool catalogueMode);

    /** A step's instruction; empty for an index that names no step. */
    static juce::String getStepInstruction (int index, bool catalogueMode);

    /** -1 (no step done) to 4; moves the progress bar to (index + 1) / 5 and enables the buttons. */
    void setStep (int index);

    /** Enables the buttons of the steps done and of the next one; only Connect before any. */
    void updateStepButtons();
    void lockStepButtons (bool shouldLock);

    void setUploadProgress (int done, int total) override;
    void setStatusText (const juce::String& text) override;
    int getProductId() const override { return productId; }

    /** The enclosing window's title: "Firmware Upgrade", then ": " and the text when there is one. */
    void setTitleSuffix (const juce::String& text);

    void connectDevice();
    void enterUpgradeMode();
    void activateLoader();
    void obtainFirmware();
    void chooseLocalFirmware();
    void upgrade();

    void paint (juce::Graphics&) override {}
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    int getStepIndex() const;
    double getProgress() const;
    juce::TextButton& getStepButton (int index) { return stepButtons[(size_t) index]; }
    juce::Label& getStatusLabel() { return statusLabel; }
    juce::Label& getInstructionLabel (int index) { return instructionLabels[(size_t) index]; }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    const juce::File& getFirmwareFile() const { return firmwareFile; }
    FirmwareUpload* getUpload() const { return upload.get(); }

    /** True while an upload or a download runs: the wizard's window must not close then. */
    bool isBusy() const { return busy; }

    /** True while a step runs: no other step can start meanwhile. */
    bool isStepRunning() const { return stepRunning; }

    /** True from the request that sends the device into its firmware loader (or from taking up a
        device found there) until an upgrade has finished: closing the wizard would leave the device
        waiting for its firmware.
    */
    bool isDeviceInLoader() const { return deviceInLoader; }

private:
    class StepScope;

    /** The port dialog of the Connect and Activate steps; the chosen name, or nothing. */
    std::optional<juce::String> choosePort();

    /** Offers to finish an upgrade with a device found in its firmware loader; true when the user
        takes it up and the loader's ports are open.
    */
    bool continueWithLoader();

    /** Waits while the window goes on drawing, telling the user what for; false when the user
        closed the wizard's window meanwhile.
    */
    bool pause (int milliseconds, const juce::String& waitingFor);
    void disableConnectAndErase();
    FirmwareUpload& getOrCreateUpload();
    juce::Component* findTitledWindow() const;

    const bool catalogueMode;
    int productId;
    const WizardTiming timing;

    std::array<juce::Label, numSteps> stepTitles, rowTitles, instructionLabels;
    // The step buttons lie in a row of their own that is locked as a whole while a step runs.
    juce::Component stepRow;
    std::array<juce::TextButton, numSteps> stepButtons;
    juce::Label noteTitle, noteText, statusLabel;

    juce::CriticalSection stepLock;
    int stepIndex = -1;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };

    juce::String connectPortName, loaderPortName;
    juce::File firmwareFile;
    const int presetProductId;
    juce::ValueTree firmwareList { "firmwares" };
    std::unique_ptr<FirmwareUpload> upload;
    bool busy = false, stepRunning = false, deviceInLoader = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

/** The wizard's modal window. Its close button and Escape do nothing while the wizard uploads or
    downloads, so the upgrade is neither cut short nor left running behind a closed window.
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
    modal result, or 0 when the warning is declined.
*/
int launchFirmwareUpgrade (int presetProductId, juce::Component* centreAround, bool showWarning, bool useCatalogue);

} // namespace orvel
