#pragma once

#include "devices/SurfaceDirectory.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/FirmwareUpload.h"
#include "firmware/UpgradeJournal.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace firmware
{
/** The firmware transfers (uploads and downloads) under way in the program, counted by the
    sessions that run them: the program must not end while one runs, or a device may be left
    half-written. The program holds one and hands it to every session it makes, so that what
    decides about quitting sees the transfers of every view; a test holds its own.
*/
class RunningTransfers
{
public:
    /** True while a session uploads or downloads firmware. */
    bool any() const { return count > 0; }

    /** A session's transfer, counted for as long as it lives. */
    class Scope
    {
    public:
        explicit Scope (RunningTransfers& transfersIn)
            : transfers (transfersIn)
        {
            ++transfers.count;
        }

        ~Scope() { --transfers.count; }

    private:
        RunningTransfers& transfers;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

private:
    std::atomic<int> count { 0 };
};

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

    /** How long a device is waited for to come back under its own name after its upgrade. */
    int returnWaitMs = 20000;
    UploadTiming upload;
    firmware::ServerTiming server;
};

/** What the firmware upgrade keeps from one opening of the wizard to the next, for as long as its
    owner keeps it.
*/
struct UpgradeMemory
{
    /** The folder of the last firmware file chosen from the disk; the file chooser starts there. */
    juce::File lastFirmwareFolder;

    /** Which device Kelo asked into its firmware loader, kept across runs of the program. */
    UpgradeJournal journal;

    /** Which product the user said is behind a port whose name names none. */
    devices::RememberedProducts products { devices::RememberedProducts::defaultFile() };

    /** The user's own trusted keys for firmware catalogues and files, as the setting
        "firmwareTrustedKeys" gives them (see trustedKeys).
    */
    juce::String trustedKeys;
};

/** The upgrade's steps, in the order of the wizard's buttons. A session is at the latest step it
    has done, and at none before the first.
*/
enum class UpgradeStep
{
    none = -1,
    connect,
    erase,
    activate,

    /** "Select Version" when the firmware comes from the catalogue. */
    loadFile,

    upgrade
};

/** Every step, Connect first. */
constexpr std::array<UpgradeStep, 5> upgradeSteps { UpgradeStep::connect, UpgradeStep::erase, UpgradeStep::activate, UpgradeStep::loadFile, UpgradeStep::upgrade };

/** The step's place in the row of steps: 0 for Connect to 4 for Upgrade, -1 for none. */
constexpr int positionOf (UpgradeStep step)
{
    return static_cast<int> (step);
}

/** Whether the value is one of the five steps, not none. */
constexpr bool isStep (UpgradeStep step)
{
    return positionOf (step) >= 0 && positionOf (step) < (int) upgradeSteps.size();
}

/** One value for each step, indexed by the step itself. */
template <typename Value>
class PerStep
{
public:
    Value& operator[] (UpgradeStep step) { return values[slot (step)]; }
    const Value& operator[] (UpgradeStep step) const { return values[slot (step)]; }

    void fill (const Value& value) { values.fill (value); }

private:
    static size_t slot (UpgradeStep step)
    {
        jassert (isStep (step));
        return (size_t) positionOf (step);
    }

    std::array<Value, upgradeSteps.size()> values {};
};

/** What an upgrade asks of the view that shows it. Every text the user sees comes from the
    session; the view shows it, asks, and reports the answer.
*/
class UpgradeView
{
public:
    enum class Notice
    {
        info,
        warning
    };

    virtual ~UpgradeView() = default;

    /** The status line above the progress bar. */
    virtual void showStatus (const juce::String& text) = 0;

    /** The progress bar, from 0 to 1. */
    virtual void showProgress (double progress) = 0;

    /** A step's instruction has changed, such as the Upgrade step's once it knows the firmware. */
    virtual void showInstruction (UpgradeStep /*step*/, const juce::String& /*text*/) {}

    /** Which steps can be started has changed: UpgradeSession::isStepEnabled tells. */
    virtual void showEnabledSteps() = 0;

    /** The title of the view's window. */
    virtual void showTitle (const juce::String& title) = 0;

    /** One of the port names, the first chosen at first; nothing when the user cancels, and an
        empty name when they confirm an empty list.
    */
    virtual std::optional<juce::String> choosePort (const juce::String& title, const juce::StringArray& names) = 0;

    /** One of the names, the first chosen at first: its index, or nothing when the user cancels. */
    virtual std::optional<int> chooseFromList (const juce::String& title, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText) = 0;

    /** One of the catalogue's entries, which the dialog shares, the first chosen at first: its
        index, or nothing when the user cancels; an index outside the entries when they confirm
        without a choice.
    */
    virtual std::optional<int> chooseVersion (const juce::String& title, const std::vector<FirmwareEntry>& entries) = 0;

    /** A file to read, the chooser starting at start; nothing when the user cancels. */
    virtual std::optional<juce::File> chooseFile (const juce::String& title, const juce::String& patterns, const juce::File& start) = 0;

    /** A question with a confirming and a cancelling button; true when the user confirms. */
    virtual bool confirm (Notice notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) = 0;

    /** A message with one button; returns once the user has closed it. */
    virtual void showMessage (Notice notice, const juce::String& title, const juce::String& text) = 0;

    /** Waits that long while the view goes on drawing and answering; false when the user closed
        the view meanwhile.
    */
    virtual bool pause (int milliseconds) = 0;
};

/** One run of the firmware upgrade wizard, apart from its view: the five steps (Connect, Erase,
    Activate, Select Version or Load File, Upgrade) and which of them can be started, the product
    recognised by its port, the refusals, the catalogue and the download, the firmware loader's
    ports and the upload into it. A view forwards the clicks on its step buttons to runStep and
    shows what the session tells it.

    Runs on the message thread; its waits keep the message loop running.
*/
class UpgradeSession final : public UploadOwner
{
public:
    static constexpr int numSteps = (int) upgradeSteps.size();

    /** An upgrade offered for the preset product; the catalogue mode fetches the firmware from the
        maker's server, the other loads a file from the disk. The view, the memory, the MIDI
        service and the count of running transfers must outlive the session.
    */
    UpgradeSession (UpgradeView& view, int presetProductId, bool catalogueMode, UpgradeMemory& memory, platform::MidiService& midi, RunningTransfers& transfers, WizardTiming timing = {});
    ~UpgradeSession() override;

    /** The text of a step's button; "Invalid Step" for none. */
    static juce::String getStepName (UpgradeStep step, bool catalogueMode);

    /** A step's instruction; empty for none. */
    static juce::String getStepInstruction (UpgradeStep step, bool catalogueMode);

    bool isCatalogueMode() const { return catalogueMode; }

    /** Runs the step to its end, as its button asks; nothing while a step runs. */
    void runStep (UpgradeStep step);

    /** The step done, or none; moves the progress to (its position + 1) / 5 and enables the steps
        done and the next one, only Connect before any.
    */
    void setStep (UpgradeStep step);

    /** Whether the step's button can be clicked. */
    bool isStepEnabled (UpgradeStep step) const;

    /** Disables every step, or enables every step again. */
    void lockSteps (bool shouldLock);

    /** The override of the T key: while on, a device the wizard does not recognise is taken as the
        preset product. Every session starts with it off.
    */
    void toggleProductOverride();
    bool isProductOverride() const { return productOverride; }

    /** Whether the view may close now: never during a transfer, and with the device waiting in its
        loader only when the user confirms.
    */
    bool mayClose();

    void setUploadProgress (int done, int total) override;
    void setStatusText (const juce::String& text) override;
    int getProductId() const override { return productId; }

    UpgradeStep getStep() const { return currentStep; }
    double getProgress() const { return progress; }
    const juce::String& getStatusText() const { return statusText; }
    const juce::File& getFirmwareFile() const { return firmwareFile; }

    /** The firmware chosen for the upload as the user knows it: the file's name in quotes, the
        catalogue's version when it came from there, and its size in bytes.
    */
    juce::String describeFirmware() const;
    FirmwareUpload* getUpload() const { return upload.get(); }

    /** True while an upload or a download runs: the wizard's window must not close then. */
    bool isBusy() const { return busy; }

    /** True while a step runs: no other step can start meanwhile. */
    bool isStepRunning() const { return stepRunning; }

    /** True while Select Version runs, so that a second click during its download does nothing. */
    bool isObtainingFirmware() const { return obtainingFirmware; }

    /** True from the request that sends the device into its firmware loader (or from taking up a
        device found there) until an upgrade has finished: closing the wizard would leave the device
        waiting for its firmware.
    */
    bool isDeviceInLoader() const { return deviceInLoader; }

    /** How the latest Upgrade step's upload ended: its failure's text without the wizard's advice
        that follows it in the alert; ok before any upload.
    */
    const juce::Result& getUploadResult() const { return uploadResult; }

    /** Where the latest upload stopped when a block went unanswered ("at block 4 of 6"); empty
        when it failed at another stage, whose text names it, or did not fail.
    */
    const juce::String& getUploadFailurePlace() const { return uploadFailurePlace; }

private:
    void connectDevice();
    void enterUpgradeMode();
    void activateLoader();
    void obtainFirmware();
    void chooseLocalFirmware();
    void upgrade();

    /** The product the steps after Connect work for. */
    void takeProduct (int id);

    /** Offers every product for a device whose port names none, the one the user said for its
        port before first; the user's choice is taken and remembered for the port.
    */
    void chooseUnrecognisedProduct();

    /** Checks the firmware file for the product and loads it for the upload; refuses it with the
        reason and what was expected. name and version are what the user is told of it, signature
        who vouches for it.
    */
    void takeFirmware (const juce::File& file, const juce::String& name, const juce::String& version, bool checkName, const juce::String& signature);

    /** Whether the catalogue's version may go in: one older than the product was last upgraded to
        only when the user confirms.
    */
    bool mayInstallVersion (const juce::String& version);

    /** After a successful upload, waits while the device restarts and ends the run once it is
        back under its own name (or the wait is over).
    */
    void awaitReturn();

    /** Ends a run at that step: the bar and the status keep what it reached; only Connect starts another. */
    void endRun (UpgradeStep reached);

    /** The port dialog of the Connect and Activate steps, offering every surface of the
        directory, those Kelo recognises first; the surface chosen, an empty selector when the user
        confirmed an empty list, or nothing when they cancelled.
    */
    std::optional<juce::String> choosePort();

    /** Whether the product's device answers under its own name (or as the surface it was
        connected on), and no loader waits beside it.
    */
    bool isBackUnderItsName (int product, const juce::String& selector = {}) const;

    /** Offers to finish an upgrade with a device found in its firmware loader; true when the user
        takes it up and the loader's ports are open.
    */
    bool continueWithLoader();

    /** Waits while the view goes on drawing, telling the user what for; false when the user closed
        the view meanwhile.
    */
    bool pause (int milliseconds, const juce::String& waitingFor);

    /** The window's title: "Firmware Upgrade", then ": " and the text when there is one. */
    void setTitleSuffix (const juce::String& text);

    void disableConnectAndErase();
    FirmwareUpload& getOrCreateUpload();

    UpgradeView& view;
    const bool catalogueMode;
    int productId;
    const int presetProductId;
    UpgradeMemory& memory;
    platform::MidiService& midi;
    const devices::SurfaceDirectory directory;
    RunningTransfers& transfers;
    const WizardTiming timing;

    UpgradeStep currentStep = UpgradeStep::none;
    double progress = 0.0;
    PerStep<bool> enabledSteps;
    juce::String statusText { "Upgrade Progress" };

    /** The selectors of the surface connected and of the loader's (see devices::SurfaceDirectory). */
    juce::String connectPortName, loaderPortName;
    std::optional<devices::Surface> connected;
    juce::File firmwareFile;
    juce::String firmwareName, firmwareVersion, firmwareSignature;
    FirmwareList firmwareList;
    std::unique_ptr<FirmwareUpload> upload;
    juce::Result uploadResult = juce::Result::ok();
    juce::String uploadFailurePlace;
    bool busy = false, stepRunning = false, deviceInLoader = false, obtainingFirmware = false, productOverride = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpgradeSession)
};
} // namespace firmware
