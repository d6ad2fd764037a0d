#include "firmware/UpgradeSession.h"

#include "platform/MidiService.h"
#include "protocol/Products.h"

namespace orvel
{
namespace
{
std::atomic<int> runningTransfers { 0 };

/** Marks a session busy, and the program with it, for as long as it lives. */
class TransferScope
{
public:
    explicit TransferScope (bool& busyIn)
        : busy (busyIn)
    {
        busy = true;
        ++runningTransfers;
    }

    ~TransferScope()
    {
        busy = false;
        --runningTransfers;
    }

private:
    bool& busy;
    JUCE_DECLARE_NON_COPYABLE (TransferScope)
};

using Notice = UpgradeView::Notice;

constexpr int connectTries = 5;

const juce::String windowTitle = "Firmware Upgrade";
const juce::String portDialogTitle = "Choose Your Orvel Device";

const juce::String alreadyInLoaderText = "It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn on the device and try again.";

/** Every product, the preset one first: the devices a loader found on its own may belong to. */
juce::Array<int> productsOffered (int presetProductId)
{
    auto ids = getProductIds();

    if (ids.contains (presetProductId))
        ids.move (ids.indexOf (presetProductId), 0);

    return ids;
}

} // namespace

bool isFirmwareTransferRunning()
{
    return runningTransfers > 0;
}

UpgradeSession::UpgradeSession (UpgradeView& viewIn, int presetProductIdIn, bool catalogueModeIn, UpgradeMemory& memoryIn, WizardTiming timingIn)
    : view (viewIn)
    , catalogueMode (catalogueModeIn)
    , productId (presetProductIdIn)
    , presetProductId (presetProductIdIn)
    , memory (memoryIn)
    , timing (timingIn)
{
}

UpgradeSession::~UpgradeSession() = default;

juce::String UpgradeSession::getStepName (int index, bool catalogueMode)
{
    switch (index)
    {
        case 0:
            return "Connect";
        case 1:
            return "Erase";
        case 2:
            return "Activate";
        case 3:
            return catalogueMode ? "Select Version" : "Load File";
        case 4:
            return "Upgrade";
        default:
            return "Invalid Step";
    }
}

juce::String UpgradeSession::getStepInstruction (int index, bool catalogueMode)
{
    const auto quoted = "\"" + getStepName (index, catalogueMode) + "\"";

    switch (index)
    {
        case 0:
            return "Please connect your Orvel device and click " + quoted + " button to create the connection.";
        case 1:
            return "Click " + quoted + " button to enter into \"Firmware upgrade mode\".";
        case 2:
            return "Click " + quoted + " button to activate the \"Firmware upgrade mode\".";
        case 3:
            if (catalogueMode)
                return "Click \"Select Version\", the process will automatically search for the most up to date firmware for your device at our website.";
            return "Download the latest firmware on \"" + juce::String (KELO_WEBSITE_URL) + "\", then click the \"Load File\" button to browse the firmware file.";
        case 4:
            return "Click " + quoted + " to start the file upload process.";
        default:
            return {};
    }
}

void UpgradeSession::runStep (int index)
{
    // A click that was queued before the view locked its buttons.
    if (stepRunning)
        return;

    const juce::ScopedValueSetter<bool> running (stepRunning, true);

    switch (index)
    {
        case 0:
            connectDevice();
            break;
        case 1:
            enterUpgradeMode();
            break;
        case 2:
            activateLoader();
            break;
        case 3:
            obtainFirmware();
            break;
        case 4:
            upgrade();
            break;
        default:
            break;
    }
}

void UpgradeSession::setStep (int index)
{
    stepIndex = juce::jlimit (-1, numSteps - 1, index);
    progress = stepIndex < 0 ? 0.0 : (stepIndex + 1) / (double) numSteps;
    view.showProgress (progress);

    for (int i = 0; i < numSteps; ++i)
        enabledSteps[(size_t) i] = stepIndex < 0 ? i == 0 : i <= stepIndex + 1;

    view.showEnabledSteps();
}

bool UpgradeSession::isStepEnabled (int index) const
{
    return juce::isPositiveAndBelow (index, numSteps) && enabledSteps[(size_t) index];
}

void UpgradeSession::lockSteps (bool shouldLock)
{
    enabledSteps.fill (! shouldLock);
    view.showEnabledSteps();
}

void UpgradeSession::disableConnectAndErase()
{
    enabledSteps[0] = false;
    enabledSteps[1] = false;
    view.showEnabledSteps();
}

void UpgradeSession::toggleProductOverride()
{
    productOverride = ! productOverride;
    view.showTitle (productOverride ? windowTitle + "." : windowTitle);
}

bool UpgradeSession::mayClose()
{
    if (busy)
        return false;

    return ! deviceInLoader
           || view.confirm (Notice::warning,
                            "Firmware Upgrade Not Finished",
                            "Your device is in firmware upgrade mode and waits for its new firmware. If you close now it stays so, until an upgrade finishes: open Firmware Upgrade again, click \"Connect\" and choose its firmware upgrade port.\n\nClose anyway?",
                            "Close",
                            "Cancel");
}

void UpgradeSession::setUploadProgress (int done, int total)
{
    progress = 0.8 + 0.2 * done / (double) total;
    view.showProgress (progress);
}

void UpgradeSession::setStatusText (const juce::String& text)
{
    statusText = text;
    view.showStatus (text);
}

void UpgradeSession::setTitleSuffix (const juce::String& text)
{
    view.showTitle (text.isEmpty() ? windowTitle : windowTitle + ": " + text);
}

bool UpgradeSession::pause (int milliseconds, const juce::String& waitingFor)
{
    if (milliseconds <= 0)
        return true;

    const auto before = statusText;

    if (waitingFor.isNotEmpty())
        setStatusText (waitingFor);

    // The view goes on drawing and answering meanwhile (a running step has locked its buttons), and
    // may be closed.
    const bool open = view.pause (milliseconds);

    if (waitingFor.isNotEmpty())
        setStatusText (before);

    return open;
}

std::optional<juce::String> UpgradeSession::choosePort()
{
    return view.choosePort (portDialogTitle, platform::listMidiPorts (false));
}

FirmwareUpload& UpgradeSession::getOrCreateUpload()
{
    if (upload == nullptr)
        upload = std::make_unique<FirmwareUpload> (*this, timing.upload);

    return *upload;
}

//==============================================================================
void UpgradeSession::connectDevice()
{
    connectPortName.clear();
    setStep (-1);

    for (int attempt = 1; attempt <= connectTries; ++attempt)
    {
        if (! platform::listMidiPorts (false).isEmpty())
            break;

        if (! pause (timing.connectRetryMs, juce::String::formatted ("No MIDI device found: looking again, %d of %d tries, one a second", attempt, connectTries)))
            return;

        setTitleSuffix (juce::String::formatted ("(%d)", attempt));
    }

    const auto name = choosePort();

    if (! name.has_value() || name->isEmpty())
    {
        setTitleSuffix ({});

        // Confirmed with an empty list: there is no device to judge.
        if (name.has_value())
            view.showMessage (Notice::info, windowTitle, "No MIDI device was found. Please connect your Orvel device and click \"Connect\" again.");

        return;
    }

    connectPortName = *name;
    productId = identifyProduct (connectPortName);

    if (productId == UnknownProductId && productOverride)
        productId = presetProductId;

    if (productId != UnknownProductId)
    {
        // A device that answers under its own name has left its loader.
        if (identifyProduct (connectPortName) != UnknownProductId)
            deviceInLoader = false;

        setTitleSuffix (getProductName (productId));
        setStep (0);
        return;
    }

    if (isLoaderPort (connectPortName))
        continueWithLoader();
    else
        view.showMessage (Notice::info, windowTitle, "This device is not able to be upgraded by this software.");
}

bool UpgradeSession::continueWithLoader()
{
    const auto products = productsOffered (presetProductId);
    juce::StringArray names;

    for (auto id : products)
        names.add (getProductName (id));

    const auto text = alreadyInLoaderText + "\n\nIf an upgrade of it was cut short, you can finish it now instead: choose the device and click \"Continue\".";
    const auto choice = view.chooseFromList (windowTitle, text, names, "Continue", "Cancel");

    if (! choice.has_value() || ! juce::isPositiveAndBelow (*choice, products.size()))
        return false;

    productId = products[*choice];
    loaderPortName = connectPortName;

    auto& loader = getOrCreateUpload();
    loader.openDevices (loaderPortName);

    if (! loader.areDevicesOpen())
    {
        view.showMessage (Notice::info, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName);
        return false;
    }

    deviceInLoader = true;
    setTitleSuffix (getProductName (productId));
    setStep (2);
    return true;
}

void UpgradeSession::enterUpgradeMode()
{
    setStep (0);

    auto& midi = platform::MidiService::get();
    const int index = midi.getOutputNames().indexOf (connectPortName);

    if (index < 0)
        return;

    auto output = midi.openOutput (index);

    if (output == nullptr)
        return;

    output->sendMessageNow (makeUpgradeModeMessage (productId));
    deviceInLoader = true;

    // The step counts as done once the device has had its moment to restart.
    pause (timing.eraseWaitMs, "Waiting a moment for the device to restart in firmware upgrade mode");
    setStep (1);
}

void UpgradeSession::activateLoader()
{
    setStep (1);

    if (! pause (timing.activateWaitMs, "Waiting a moment for the firmware upgrade mode to start"))
        return;

    auto& loader = getOrCreateUpload();
    disableConnectAndErase();

    const auto name = choosePort();

    if (! name.has_value())
        return;

    loaderPortName = *name;
    loader.openDevices (loaderPortName);

    if (loader.areDevicesOpen())
        setStep (2);
    else
        view.showMessage (Notice::info, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName);
}

void UpgradeSession::obtainFirmware()
{
    if (obtainingFirmware)
        return;

    setStep (2);
    disableConnectAndErase();
    auto& loader = getOrCreateUpload();
    const juce::ScopedValueSetter<bool> guard (obtainingFirmware, true);

    if (! catalogueMode)
    {
        chooseLocalFirmware();
        return;
    }

    firmwareList = juce::ValueTree ("firmwares");
    const auto fetched = fetchFirmwareList (productId, firmwareList, timing.server);

    if (firmwareList.getNumChildren() == 0)
    {
        setStatusText (whyNoCatalogueEntry (fetched, productId));
        chooseLocalFirmware();
        return;
    }

    const auto entry = view.chooseVersion ("Firmware Version", firmwareList);

    if (! entry.has_value())
        return;

    const juce::TemporaryFile download;
    firmwareFile = download.getFile();

    const auto url = firmwareFileUrl (*entry);
    const auto digest = entry->getProperty ("sha256").toString();
    const auto statusBefore = statusText;
    setStatusText (juce::String::formatted ("Downloading the firmware (given up after %d seconds without progress)", timing.server.transferTimeoutMs / 1000));

    const auto result = [&]
    {
        const TransferScope transfer (busy);
        return url.isEmpty() ? juce::Result::fail (downloadTexts::failed) : downloadFirmware (url, download.getFile(), digest, timing.server);
    }();

    setStatusText (statusBefore);

    if (result.failed())
    {
        // The title keeps this spelling on purpose: it is the title users know.
        view.showMessage (Notice::warning, "Firmware Donwload", result.getErrorMessage());
        return;
    }

    // The image goes into memory now; the temporary file goes with this step.
    loader.loadFirmwareImage (download.getFile());
    setStep (3);
    disableConnectAndErase();
}

void UpgradeSession::chooseLocalFirmware()
{
    // The chooser starts in the last chosen file's folder, not on the file itself: JUCE's own file
    // browser puts a highlighted file's name back into its box, and would replace the user's new
    // choice. Never in the folder of a download, which is a temporary one.
    const auto start = memory.lastFirmwareFolder.isDirectory() ? memory.lastFirmwareFolder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto chosen = view.chooseFile ("Choose The Firmware File", "*.bin", start);

    if (! chosen.has_value())
        return;

    firmwareFile = *chosen;
    memory.lastFirmwareFolder = firmwareFile.getParentDirectory();

    if (! isMatchingFirmwareFile (firmwareFile.getFileName().toLowerCase().trim(), productId))
    {
        view.showMessage (Notice::warning, "Load File", "Not the matching firmware !");
        return;
    }

    getOrCreateUpload().loadFirmwareImage (firmwareFile);
    setStep (3);
    disableConnectAndErase();
}

void UpgradeSession::upgrade()
{
    setStep (3);
    disableConnectAndErase();
    auto& loader = getOrCreateUpload();
    lockSteps (true);

    const auto result = [&]
    {
        const TransferScope transfer (busy);
        return loader.upload();
    }();
    uploadResult = result;
    loader.closeDevices();
    pause (timing.afterUploadMs, {});
    setStatusText (windowTitle);

    if (result.wasOk())
    {
        deviceInLoader = false;
        view.showMessage (Notice::info, "Firmware Upgrade Success", "Your firmware has been upgraded!");
        pause (timing.afterSuccessMs, {});
        setStep (4);
    }
    else
    {
        view.showMessage (Notice::warning,
                          "Firmware Upgrade Error",
                          result.getErrorMessage() + "\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\", choose its firmware upgrade port (\"Orvel firmware upgrade\") and click \"Continue\".");
    }

    pause (timing.beforeUnlockMs, {});
    lockSteps (false);
    setStep (-1);
    pause (timing.afterResetMs, {});
    connectPortName.clear();
    loaderPortName.clear();
    setStatusText (windowTitle);
}
} // namespace orvel
