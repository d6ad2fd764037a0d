#include "firmware/UpgradeSession.h"

#include "firmware/CatalogueTrust.h"
#include "platform/MidiService.h"
#include "protocol/Products.h"

#include <algorithm>

namespace firmware
{
namespace
{
/** Marks a session busy, and the program's transfers with it, for as long as it lives. */
class TransferScope
{
public:
    TransferScope (bool& busyIn, RunningTransfers& transfers)
        : busy (busyIn)
        , running (transfers)
    {
        busy = true;
    }

    ~TransferScope() { busy = false; }

private:
    bool& busy;
    const RunningTransfers::Scope running;
    JUCE_DECLARE_NON_COPYABLE (TransferScope)
};

using Notice = UpgradeView::Notice;

constexpr int connectTries = 5;

const juce::String windowTitle = "Firmware Upgrade";
const juce::String portDialogTitle = "Choose Your Orvel Device";

/** Every product, the likeliest first: the devices a port that names none may belong to. */
juce::Array<int> productsOffered (int likeliestProductId)
{
    auto ids = protocol::getProductIds();

    if (ids.contains (likeliestProductId))
        ids.move (ids.indexOf (likeliestProductId), 0);

    return ids;
}

juce::StringArray productNames (const juce::Array<int>& ids)
{
    juce::StringArray names;

    for (auto id : ids)
        names.add (protocol::getProductName (id));

    return names;
}

} // namespace

UpgradeSession::UpgradeSession (UpgradeView& viewIn, int presetProductIdIn, bool catalogueModeIn, UpgradeMemory& memoryIn, platform::MidiService& midiIn, RunningTransfers& transfersIn, WizardTiming timingIn)
    : view (viewIn)
    , catalogueMode (catalogueModeIn)
    , productId (presetProductIdIn)
    , presetProductId (presetProductIdIn)
    , memory (memoryIn)
    , midi (midiIn)
    , directory (midiIn, &memoryIn.products)
    , transfers (transfersIn)
    , timing (timingIn)
{
    enabledSteps[UpgradeStep::connect] = true;
}

UpgradeSession::~UpgradeSession() = default;

juce::String UpgradeSession::getStepName (UpgradeStep step, bool catalogueMode)
{
    switch (step)
    {
        case UpgradeStep::connect:
            return "Connect";
        case UpgradeStep::erase:
            return "Erase";
        case UpgradeStep::activate:
            return "Activate";
        case UpgradeStep::loadFile:
            return catalogueMode ? "Select Version" : "Load File";
        case UpgradeStep::upgrade:
            return "Upgrade";
        case UpgradeStep::none:
        default:
            return "Invalid Step";
    }
}

juce::String UpgradeSession::getStepInstruction (UpgradeStep step, bool catalogueMode)
{
    const auto quoted = "\"" + getStepName (step, catalogueMode) + "\"";

    switch (step)
    {
        case UpgradeStep::connect:
            return "Please connect your Orvel device and click " + quoted + " button to create the connection.";
        case UpgradeStep::erase:
            return "Click " + quoted + " button to enter into \"Firmware upgrade mode\".";
        case UpgradeStep::activate:
            return "Click " + quoted + " button to activate the \"Firmware upgrade mode\".";
        case UpgradeStep::loadFile:
            if (catalogueMode)
                return "Click \"Select Version\", the process will automatically search for the most up to date firmware for your device at our website.";
            return "Download the latest firmware on \"" + juce::String (KELO_WEBSITE_URL) + "\", then click the \"Load File\" button to browse the firmware file.";
        case UpgradeStep::upgrade:
            return "Click " + quoted + " to start the file upload process.";
        case UpgradeStep::none:
        default:
            return {};
    }
}

void UpgradeSession::runStep (UpgradeStep step)
{
    // A click that was queued before the view locked its buttons.
    if (stepRunning)
        return;

    const juce::ScopedValueSetter<bool> running (stepRunning, true);

    switch (step)
    {
        case UpgradeStep::connect:
            connectDevice();
            break;
        case UpgradeStep::erase:
            enterUpgradeMode();
            break;
        case UpgradeStep::activate:
            activateLoader();
            break;
        case UpgradeStep::loadFile:
            obtainFirmware();
            break;
        case UpgradeStep::upgrade:
            upgrade();
            break;
        case UpgradeStep::none:
        default:
            break;
    }
}

void UpgradeSession::setStep (UpgradeStep step)
{
    currentStep = isStep (step) ? step : UpgradeStep::none;
    const int done = positionOf (currentStep);
    progress = (done + 1) / (double) numSteps;
    view.showProgress (progress);

    // The steps done and the next one: before any, Connect alone.
    for (auto each : upgradeSteps)
        enabledSteps[each] = positionOf (each) <= done + 1;

    view.showEnabledSteps();
}

bool UpgradeSession::isStepEnabled (UpgradeStep step) const
{
    return isStep (step) && enabledSteps[step];
}

void UpgradeSession::lockSteps (bool shouldLock)
{
    enabledSteps.fill (! shouldLock);
    view.showEnabledSteps();
}

void UpgradeSession::disableConnectAndErase()
{
    enabledSteps[UpgradeStep::connect] = false;
    enabledSteps[UpgradeStep::erase] = false;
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
    // The port dialog comes with its first name chosen, and the system lists its own ports
    // before any USB device (ALSA's "Midi Through" on every Linux machine): in the system's order
    // alone, Connect as it comes would ask that port into a firmware loader.
    // Once the device was asked into its loader, the loader is what Activate wants: it comes
    // first, ahead of the devices that still run their own firmware.
    auto surfaces = directory.getSurfacesRecognisedFirst();

    if (deviceInLoader)
        std::stable_partition (surfaces.begin(), surfaces.end(), [] (const devices::Surface& s)
                               { return s.loader; });

    juce::StringArray selectors;

    for (const auto& surface : surfaces)
        selectors.add (surface.getSelector());

    return view.choosePort (portDialogTitle, selectors);
}

FirmwareUpload& UpgradeSession::getOrCreateUpload()
{
    if (upload == nullptr)
        upload = std::make_unique<FirmwareUpload> (*this, midi, timing.upload);

    return *upload;
}

//==============================================================================
void UpgradeSession::connectDevice()
{
    connectPortName.clear();
    setStep (UpgradeStep::none);

    // A new run: what the last one ended with is no longer news.
    setStatusText ("Upgrade Progress");
    view.showInstruction (UpgradeStep::upgrade, getStepInstruction (UpgradeStep::upgrade, catalogueMode));

    for (int attempt = 1; attempt <= connectTries; ++attempt)
    {
        if (! directory.getSurfaces().empty())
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
    connected = directory.findBySelector (connectPortName);

    if (! connected.has_value())
    {
        setTitleSuffix ({});
        view.showMessage (Notice::warning, windowTitle, connectPortName + ": device does not exist");
        return;
    }

    // Erase asks the device through its output: a device without one is named now, not when the
    // request finds nowhere to go.
    if (! connected->loader && ! connected->output.has_value())
    {
        setTitleSuffix ({});
        view.showMessage (Notice::warning, windowTitle, devices::SurfaceDirectory::missingPortText (*connected, devices::Direction::output));
        return;
    }

    const bool byName = connected->recognition == devices::Recognition::name && ! connected->loader;
    const int recognised = byName ? connected->productId : protocol::UnknownProductId;
    productId = recognised;

    if (recognised != protocol::UnknownProductId)
    {
        // A device that answers under its own name has left its loader.
        deviceInLoader = false;

        if (isBackUnderItsName (recognised))
            if (const auto open = memory.journal.getOpenEntry(); open.has_value() && open->productId == recognised)
                memory.journal.deviceCameBack (recognised, open->outcome == outcomes::uploaded);

        takeProduct (recognised);
        return;
    }

    if (productOverride)
        takeProduct (presetProductId);
    else if (connected->loader)
        continueWithLoader();
    else
        chooseUnrecognisedProduct();
}

void UpgradeSession::takeProduct (int id)
{
    productId = id;
    setTitleSuffix (protocol::getProductName (productId));
    setStep (UpgradeStep::connect);
}

void UpgradeSession::chooseUnrecognisedProduct()
{
    const bool answered = connected->recognition == devices::Recognition::user;
    const auto products = productsOffered (answered ? connected->productId : presetProductId);
    const auto text = "Kelo does not recognise a product by the port's name " + connected->getName().quoted()
                      + " (a device without a name of its own is often called \"USB Audio Device\").\n\n"
                        "If it is one of these, choose which one and click \"Continue\": the upgrade then puts that product's firmware into it, "
                        "so choose the model that is connected.";
    const auto choice = view.chooseFromList (windowTitle, text, productNames (products), "Continue", "Cancel");

    if (! choice.has_value() || ! juce::isPositiveAndBelow (*choice, products.size()))
    {
        setTitleSuffix ({});
        return;
    }

    memory.products.remember (connected->getName(), products[*choice]);
    takeProduct (products[*choice]);
}

bool UpgradeSession::continueWithLoader()
{
    // A loader does not say which product it belongs to: only the journal remembers.
    const auto open = memory.journal.getOpenEntry();
    const auto products = productsOffered (open.has_value() ? open->productId : presetProductId);

    // The refusal's advice to switch the device off and on does not stand here: a device waits in
    // its loader until an upgrade finishes, and this offer finishes it.
    juce::String text = "It looks like your device is already in firmware upgrade mode.\n\n";

    if (open.has_value())
        text << "The " << protocol::getProductName (open->productId) << " was left in its loader on " << describeTime (open->started)
             << " (asked on the port " << open->port.quoted() << "). To finish its upgrade, keep it chosen and click \"Continue\".";
    else
        text << "Kelo cannot tell which product waits in this loader: it keeps no record of an upgrade that left one there. "
                "If an upgrade was cut short, choose the device's model and click \"Continue\"; another product's firmware can leave the device unusable.";

    const auto choice = view.chooseFromList (windowTitle, text, productNames (products), "Continue", "Cancel");

    if (! choice.has_value() || ! juce::isPositiveAndBelow (*choice, products.size()))
        return false;

    const int chosen = products[*choice];

    if (open.has_value() && chosen != open->productId
        && ! view.confirm (Notice::warning,
                           "Another Product's Firmware",
                           "The device in this loader was sent there as a " + protocol::getProductName (open->productId) + ", not as a " + protocol::getProductName (chosen)
                               + ". A " + protocol::getProductName (chosen) + "'s firmware can leave it unusable.\n\nFinish the upgrade as a " + protocol::getProductName (chosen) + " anyway?",
                           "Continue",
                           "Cancel"))
        return false;

    productId = chosen;
    loaderPortName = connectPortName;

    auto& loader = getOrCreateUpload();
    const auto opened = loader.openDevices (loaderPortName);

    if (! loader.areDevicesOpen())
    {
        view.showMessage (Notice::info, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName + "\n\n" + opened.getErrorMessage());
        return false;
    }

    // From here on the journal knows the loader's product, whoever sent it there.
    if (! open.has_value() || chosen != open->productId)
        memory.journal.deviceSentToLoader (chosen, loaderPortName, {}, {});

    deviceInLoader = true;
    setTitleSuffix (protocol::getProductName (productId));
    setStep (UpgradeStep::activate);
    return true;
}

void UpgradeSession::enterUpgradeMode()
{
    setStep (UpgradeStep::connect);

    // The device answers on its input, but hears on its output, which the directory paired with it.
    const auto surface = directory.findBySelector (connectPortName);
    auto output = surface.has_value() ? directory.openOutput (*surface) : devices::Opened<platform::MidiOutputPort> { nullptr, juce::Result::fail (connectPortName + ": device does not exist") };

    if (output.result.failed())
    {
        view.showMessage (Notice::warning, windowTitle, output.result.getErrorMessage());
        return;
    }

    output.port->sendMessageNow (protocol::makeUpgradeModeMessage (productId));
    deviceInLoader = true;
    memory.journal.deviceSentToLoader (productId, connectPortName, {}, {});

    // The step counts as done once the device has had its moment to restart.
    pause (timing.eraseWaitMs, "Waiting a moment for the device to restart in firmware upgrade mode");
    setStep (UpgradeStep::erase);
}

void UpgradeSession::activateLoader()
{
    setStep (UpgradeStep::erase);

    if (! pause (timing.activateWaitMs, "Waiting a moment for the firmware upgrade mode to start"))
        return;

    auto& loader = getOrCreateUpload();
    disableConnectAndErase();

    const auto name = choosePort();

    if (! name.has_value())
        return;

    loaderPortName = *name;
    const auto opened = loader.openDevices (loaderPortName);

    if (loader.areDevicesOpen())
        setStep (UpgradeStep::activate);
    else
        view.showMessage (Notice::info, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName + (opened.failed() && loaderPortName.isNotEmpty() ? "\n\n" + opened.getErrorMessage() : juce::String()));
}

void UpgradeSession::obtainFirmware()
{
    if (obtainingFirmware)
        return;

    setStep (UpgradeStep::activate);
    disableConnectAndErase();
    getOrCreateUpload();
    const juce::ScopedValueSetter<bool> guard (obtainingFirmware, true);

    if (! catalogueMode)
    {
        chooseLocalFirmware();
        return;
    }

    firmwareList = fetchFirmwareList (productId, timing.server, memory.trustedKeys);

    if (! firmwareList.hasEntries())
    {
        setStatusText (firmwareList.error);

        // The chooser alone would not say why the catalogue offers nothing.
        view.showMessage (firmwareList.outcome == FirmwareList::Outcome::refused ? Notice::warning : Notice::info,
                          "Firmware Catalogue",
                          firmwareList.error + "\n\nYou can choose a firmware file from the disk instead.");

        chooseLocalFirmware();
        return;
    }

    // Who vouches for the versions offered, while the dialog offers them.
    setStatusText (firmwareList.signedBy.isEmpty() ? juce::String (trustTexts::unsignedCatalogue) : "The firmware catalogue is " + firmwareList.describeSignature() + ".");

    const auto& entries = firmwareList.entries;
    const auto chosen = view.chooseVersion ("Firmware Version", entries);

    if (! chosen.has_value())
        return;

    // Confirmed without a choice, there is no file to download: the download fails as for a file
    // the server does not have.
    const auto* entry = juce::isPositiveAndBelow (*chosen, (int) entries.size()) ? &entries[(size_t) *chosen] : nullptr;

    if (entry != nullptr && ! mayInstallVersion (entry->version.trim()))
        return;

    const juce::TemporaryFile download;
    firmwareFile = download.getFile();

    const auto url = entry != nullptr ? firmwareFileUrl (*entry) : juce::URL();
    const auto digest = entry != nullptr ? entry->sha256 : juce::String();
    const auto statusBefore = statusText;
    setStatusText (juce::String::formatted ("Downloading the firmware (given up after %d seconds without progress)", timing.server.transferTimeoutMs / 1000));

    const auto result = [&]
    {
        const TransferScope transfer (busy, transfers);
        return url.isEmpty() ? juce::Result::fail (downloadTexts::failed) : downloadFirmware (url, download.getFile(), digest, timing.server, entry->size);
    }();

    setStatusText (statusBefore);

    if (result.failed())
    {
        // The title keeps this spelling on purpose: it is the title users know.
        view.showMessage (Notice::warning, "Firmware Donwload", result.getErrorMessage());
        return;
    }

    // The image goes into memory now; the temporary file goes with this step.
    takeFirmware (download.getFile(), url.getFileName(), entry->version.trim(), false, "the catalogue is " + firmwareList.describeSignature());
}

bool UpgradeSession::mayInstallVersion (const juce::String& version)
{
    const auto last = memory.journal.lastUpgradedVersion (productId);

    if (last.isEmpty() || compareVersions (version, last) >= 0)
        return true;

    return view.confirm (Notice::warning,
                         "Older Firmware",
                         "Version " + version + " is older than " + last + ", which this " + protocol::getProductName (productId) + " was last upgraded to.\n\nPut the older version into it?",
                         "Go Back",
                         "Cancel");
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

    memory.lastFirmwareFolder = chosen->getParentDirectory();

    // A signature beside the file must hold; without one the file is taken as before.
    const auto signature = checkFileSignature (*chosen, trustedKeys (memory.trustedKeys));

    if (signature.state == SignatureVerdict::State::refused)
    {
        view.showMessage (Notice::warning, "Load File", signature.error);
        return;
    }

    takeFirmware (*chosen, chosen->getFileName(), {}, true, "the file is " + signature.describe());
}

void UpgradeSession::takeFirmware (const juce::File& file, const juce::String& name, const juce::String& version, bool checkName, const juce::String& signature)
{
    // Checked now, not at the upload: a file the loader would refuse is refused while another can
    // still be chosen.
    if (const auto checked = checkFirmwareFile (file, productId, checkName); checked.failed())
    {
        view.showMessage (Notice::warning, checkName ? "Load File" : "Firmware Donwload", checked.getErrorMessage());
        return;
    }

    auto& loader = getOrCreateUpload();
    loader.loadFirmwareImage (file);

    if (loader.getImageSize() != (size_t) file.getSize())
    {
        view.showMessage (Notice::warning, "Load File", "The firmware file " + name.quoted() + " cannot be read.");
        return;
    }

    firmwareFile = file;

    firmwareName = name;
    firmwareVersion = version;
    firmwareSignature = signature;
    memory.journal.update (firmwareName, firmwareVersion, {});

    setStep (UpgradeStep::loadFile);
    disableConnectAndErase();
    setStatusText ("Ready to upload " + firmwareName.quoted() + " (" + firmwareSignature + ")");
    view.showInstruction (UpgradeStep::upgrade, "Click \"Upgrade\" to upload " + describeFirmware() + " into the " + protocol::getProductName (productId) + ".");
}

juce::String UpgradeSession::describeFirmware() const
{
    auto text = firmwareName.quoted();

    if (firmwareVersion.isNotEmpty())
        text << ", version " << firmwareVersion;

    if (upload != nullptr)
        text << " (" << juce::String ((juce::int64) upload->getImageSize()) << " bytes)";

    return text;
}

void UpgradeSession::upgrade()
{
    setStep (UpgradeStep::loadFile);
    disableConnectAndErase();
    auto& loader = getOrCreateUpload();
    lockSteps (true);

    const auto result = [&]
    {
        const TransferScope transfer (busy, transfers);
        return loader.upload();
    }();
    uploadResult = result;
    loader.closeDevices();

    // Where the upload stopped, in the user's words; the other stages' texts name their stage.
    uploadFailurePlace = result.getErrorMessage() == "Could not write new firmware"
                             ? juce::String::formatted ("at block %d of %d", loader.getBlocksWritten() + 1, loader.getNumBlocks())
                             : juce::String();
    const auto failure = "Upgrade failed" + (uploadFailurePlace.isEmpty() ? juce::String() : " " + uploadFailurePlace) + ": " + result.getErrorMessage();

    pause (timing.afterUploadMs, {});
    setStatusText (windowTitle);

    if (result.wasOk())
    {
        deviceInLoader = false;
        memory.journal.update ({}, {}, outcomes::uploaded);
        view.showMessage (Notice::info, "Firmware Upgrade Success", "Your firmware has been upgraded!");
        pause (timing.afterSuccessMs, {});
        setStep (UpgradeStep::upgrade);
        awaitReturn();
    }
    else
    {
        memory.journal.uploadFailed (failure);
        setStatusText (failure);
        view.showMessage (Notice::warning,
                          "Firmware Upgrade Error",
                          result.getErrorMessage() + "\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\", choose its firmware upgrade port (\"Orvel firmware upgrade\") and click \"Connect\" under the list; Kelo then offers to finish the upgrade: click \"Continue\".");
        pause (timing.beforeUnlockMs, {});
        lockSteps (false);

        // The bar stays where the upload stopped, under the status line that says so; only Connect
        // starts again.
        endRun (UpgradeStep::none);
        pause (timing.afterResetMs, {});
        setStatusText (failure);
    }
}

void UpgradeSession::awaitReturn()
{
    const auto name = protocol::getProductName (productId);
    const auto done = "Upgrade done: the " + name + " runs " + firmwareName.quoted();
    const int pollMs = 100;

    for (int waited = 0; ! isBackUnderItsName (productId, connectPortName); waited += pollMs)
    {
        if (waited >= timing.returnWaitMs)
        {
            endRun (UpgradeStep::upgrade);
            setStatusText ("Uploaded, but the " + name + " has not come back yet: replug it");
            return;
        }

        if (! pause (pollMs, "Waiting for the " + name + " to restart"))
            return;
    }

    memory.journal.deviceCameBack (productId, true);
    endRun (UpgradeStep::upgrade);
    setStatusText (done);
}

void UpgradeSession::endRun (UpgradeStep reached)
{
    // The step and the bar keep showing how far this run went; only Connect starts another.
    currentStep = reached;
    enabledSteps.fill (false);
    enabledSteps[UpgradeStep::connect] = true;
    view.showEnabledSteps();
    connectPortName.clear();
    loaderPortName.clear();
    connected.reset();
}

bool UpgradeSession::isBackUnderItsName (int product, const juce::String& selector) const
{
    bool back = false;

    for (const auto& s : directory.getSurfaces())
    {
        if (s.loader)
            return false;

        back = back || (s.recognition != devices::Recognition::unknown && s.productId == product) || (selector.isNotEmpty() && s.getSelector() == selector);
    }

    return back;
}
} // namespace firmware
