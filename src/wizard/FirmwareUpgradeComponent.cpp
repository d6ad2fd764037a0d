#include "wizard/FirmwareUpgradeComponent.h"

#include "firmware/FirmwareCatalogue.h"
#include "wizard/FirmwareDialogs.h"
#include "platform/MidiService.h"
#include "platform/gui/Prompts.h"
#include "protocol/Products.h"

namespace orvel
{
bool productOverride = false;
bool obtainingFirmware = false;
juce::File lastFirmwareFolder;

namespace
{
std::atomic<int> runningTransfers { 0 };

/** Marks a wizard busy, and the program with it, for as long as it lives. */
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

/** The wizard's layout: one home for its sizes and places. */
namespace layout
{
constexpr int width = 514, height = 464;
constexpr int statusY = 10, statusHeight = 20;
constexpr int barX = 40, barY = 36, barHeight = 24;
constexpr int columnWidth = 90, columnPitch = 96, columnsHalfWidth = 240;
constexpr int titleGap = 6, titleHeight = 20, buttonGap = 6, buttonHeight = 20;
constexpr int rowsGap = 18, rowTitleWidth = 70, rowTitleHeight = 20, textOffset = 76, textRightMargin = 20, textHeight = 50, rowGap = 6;
} // namespace layout

const auto skyBlue = juce::Colour (0xff87ceeb);

using Icon = juce::MessageBoxIconType;

platform::Prompts& prompts()
{
    return platform::Prompts::get();
}

/** A modal dialog of the wizard: the opener keeps the content. */
int runDialog (juce::Component& content, const juce::String& title, juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&content);
    options.dialogTitle = title;
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    return prompts().runModalDialog (options);
}

constexpr int connectTries = 5;

const juce::String alreadyInLoaderText = "It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn on the device and try again.";

/** Every product, the preset one first: the devices a loader found on its own may belong to. */
juce::Array<int> productsOffered (int presetProductId)
{
    auto ids = getProductIds();

    if (ids.contains (presetProductId))
        ids.move (ids.indexOf (presetProductId), 0);

    return ids;
}

/** What the status line says when the catalogue gave nothing for the product. */
juce::String whyNoCatalogueEntry (const juce::Result& result, int productId)
{
    if (result.wasOk() || result.getErrorMessage().startsWith ("No firmware matches"))
        return "The catalogue holds no firmware for " + getProductName (productId) + ".";

    return result.getErrorMessage();
}
} // namespace

bool isFirmwareTransferRunning()
{
    return runningTransfers > 0;
}

/** Runs a step: the step buttons are locked, and clicks that reach them anyway are ignored, until
    the step ends.
*/
class FirmwareUpgradeComponent::StepScope
{
public:
    explicit StepScope (FirmwareUpgradeComponent& wizardIn)
        : wizard (wizardIn)
    {
        wizard.stepRunning = true;
        wizard.stepRow.setEnabled (false);
    }

    ~StepScope()
    {
        wizard.stepRunning = false;
        wizard.stepRow.setEnabled (true);

        // Locking the buttons took the keyboard focus away; keys such as T reach the wizard again.
        if (auto* peer = wizard.getPeer(); peer != nullptr && peer->isFocused())
            wizard.grabKeyboardFocus();
    }

private:
    FirmwareUpgradeComponent& wizard;
    JUCE_DECLARE_NON_COPYABLE (StepScope)
};

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int presetProductIdIn, bool catalogueModeIn, WizardTiming timingIn)
    : catalogueMode (catalogueModeIn)
    , productId (presetProductIdIn)
    , timing (timingIn)
    , presetProductId (presetProductIdIn)
{
    auto show = [this] (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (label);
    };

    show (statusLabel, "Upgrade Progress", juce::Justification::centred);

    progressBar.setPercentageDisplay (true);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, skyBlue);
    addAndMakeVisible (progressBar);

    stepRow.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (stepRow);

    for (int i = 0; i < numSteps; ++i)
    {
        const auto title = "Step " + juce::String (i + 1);
        show (stepTitles[(size_t) i], title, juce::Justification::centred);
        show (rowTitles[(size_t) i], title + ":", juce::Justification::topLeft);
        show (instructionLabels[(size_t) i], getStepInstruction (i, catalogueMode), juce::Justification::topLeft);
        instructionLabels[(size_t) i].setMinimumHorizontalScale (1.0f);

        auto& button = stepButtons[(size_t) i];
        button.setButtonText (getStepName (i, catalogueMode));
        button.addListener (this);
        stepRow.addAndMakeVisible (button);
    }

    show (noteTitle, "Note:", juce::Justification::topLeft);
    show (noteText, "If your connected Orvel product model name does not appear on the pull-down menu, select \"USB Audio Device\" as the MIDI In/Out device", juce::Justification::topLeft);

    setWantsKeyboardFocus (true);
    updateStepButtons();
    setSize (layout::width, layout::height);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent() = default;

juce::String FirmwareUpgradeComponent::getStepName (int index, bool catalogueMode)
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

juce::String FirmwareUpgradeComponent::getStepInstruction (int index, bool catalogueMode)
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

void FirmwareUpgradeComponent::setStep (int index)
{
    {
        const juce::ScopedLock sl (stepLock);
        stepIndex = juce::jlimit (-1, numSteps - 1, index);
        progress = stepIndex < 0 ? 0.0 : (stepIndex + 1) / (double) numSteps;
    }

    updateStepButtons();
}

void FirmwareUpgradeComponent::updateStepButtons()
{
    const int index = getStepIndex();

    for (int i = 0; i < numSteps; ++i)
        stepButtons[(size_t) i].setEnabled (index < 0 ? i == 0 : i <= index + 1);
}

void FirmwareUpgradeComponent::lockStepButtons (bool shouldLock)
{
    for (auto& b : stepButtons)
        b.setEnabled (! shouldLock);
}

void FirmwareUpgradeComponent::setUploadProgress (int done, int total)
{
    const juce::ScopedLock sl (stepLock);
    progress = 0.8 + 0.2 * done / (double) total;
}

void FirmwareUpgradeComponent::setStatusText (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

int FirmwareUpgradeComponent::getStepIndex() const
{
    const juce::ScopedLock sl (stepLock);
    return stepIndex;
}

double FirmwareUpgradeComponent::getProgress() const
{
    const juce::ScopedLock sl (stepLock);
    return progress;
}

juce::Component* FirmwareUpgradeComponent::findTitledWindow() const
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        return dialog;

    return findParentComponentOfClass<juce::DocumentWindow>();
}

void FirmwareUpgradeComponent::setTitleSuffix (const juce::String& text)
{
    if (auto* window = findTitledWindow())
        window->setName (text.isEmpty() ? juce::String ("Firmware Upgrade") : "Firmware Upgrade: " + text);
}

void FirmwareUpgradeComponent::resized()
{
    using namespace layout;
    const int w = getWidth();

    statusLabel.setBounds (0, statusY, w, statusHeight);
    progressBar.setBounds (barX, barY, w - 2 * barX, barHeight);

    // The row spans the wizard, so that its buttons keep the wizard's coordinates.
    stepRow.setBounds (getLocalBounds());
    const int firstColumn = w / 2 - columnsHalfWidth;
    const int titleY = progressBar.getBottom() + titleGap;

    for (int i = 0; i < numSteps; ++i)
    {
        const int x = firstColumn + i * columnPitch;
        stepTitles[(size_t) i].setBounds (x, titleY, columnWidth, titleHeight);
        stepButtons[(size_t) i].setBounds (x, stepTitles[(size_t) i].getBottom() + buttonGap, columnWidth, buttonHeight);
    }

    // Step 1, the note, then steps 2 to 5.
    const std::pair<juce::Label*, juce::Label*> rows[] = {
        { &rowTitles[0], &instructionLabels[0] },
        { &noteTitle, &noteText },
        { &rowTitles[1], &instructionLabels[1] },
        { &rowTitles[2], &instructionLabels[2] },
        { &rowTitles[3], &instructionLabels[3] },
        { &rowTitles[4], &instructionLabels[4] },
    };

    int y = stepButtons[0].getBottom() + rowsGap;

    for (auto [title, text] : rows)
    {
        title->setBounds (firstColumn, y, rowTitleWidth, rowTitleHeight);
        text->setBounds (firstColumn + textOffset, y, w - title->getRight() - textRightMargin, textHeight);
        y = text->getBottom() + rowGap;
    }
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    // The T key with or without Shift: X11 reports the lower-case letter's code for the plain key.
    if (key.getKeyCode() == 'T' || key.getKeyCode() == 't')
    {
        productOverride = ! productOverride;

        if (auto* window = findTitledWindow())
            window->setName (productOverride ? "Firmware Upgrade." : "Firmware Upgrade");
    }

    return false;
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    // A click that was queued before the buttons were locked.
    if (stepRunning)
        return;

    const StepScope step (*this);

    if (button == &stepButtons[0])
        connectDevice();
    else if (button == &stepButtons[1])
        enterUpgradeMode();
    else if (button == &stepButtons[2])
        activateLoader();
    else if (button == &stepButtons[3])
        obtainFirmware();
    else if (button == &stepButtons[4])
        upgrade();
}

//==============================================================================
bool FirmwareUpgradeComponent::pause (int milliseconds, const juce::String& waitingFor)
{
    if (milliseconds <= 0)
        return true;

    auto* window = findTitledWindow();

    const auto before = statusLabel.getText();

    if (waitingFor.isNotEmpty())
        setStatusText (waitingFor);

    // The window goes on drawing and answering meanwhile (a running step has locked its buttons), and
    // may be closed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

    if (waitingFor.isNotEmpty())
        setStatusText (before);

    return window == nullptr || window->isVisible();
}

std::optional<juce::String> FirmwareUpgradeComponent::choosePort()
{
    PortPicker chooser (wizardPortOptions());

    if (runDialog (chooser, "Choose Your Orvel Device", this) != 1)
        return std::nullopt;

    return chooser.getSelectedDeviceName();
}

void FirmwareUpgradeComponent::disableConnectAndErase()
{
    stepButtons[0].setEnabled (false);
    stepButtons[1].setEnabled (false);
}

FirmwareUpload& FirmwareUpgradeComponent::getOrCreateUpload()
{
    if (upload == nullptr)
        upload = std::make_unique<FirmwareUpload> (*this, timing.upload);

    return *upload;
}

void FirmwareUpgradeComponent::connectDevice()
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
            prompts().showModalMessage (this, Icon::InfoIcon, "Firmware Upgrade", "No MIDI device was found. Please connect your Orvel device and click \"Connect\" again.");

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
        prompts().showModalMessage (this, Icon::InfoIcon, "Firmware Upgrade", "This device is not able to be upgraded by this software.");
}

bool FirmwareUpgradeComponent::continueWithLoader()
{
    const auto products = productsOffered (presetProductId);
    juce::StringArray names;

    for (auto id : products)
        names.add (getProductName (id));

    const auto text = alreadyInLoaderText + "\n\nIf an upgrade of it was cut short, you can finish it now instead: choose the device and click \"Continue\".";
    const auto choice = prompts().chooseFromList (this, Icon::InfoIcon, "Firmware Upgrade", text, names, "Continue", "Cancel");

    if (! choice.has_value() || ! juce::isPositiveAndBelow (*choice, products.size()))
        return false;

    productId = products[*choice];
    loaderPortName = connectPortName;

    auto& loader = getOrCreateUpload();
    loader.openDevices (loaderPortName);

    if (! loader.areDevicesOpen())
    {
        prompts().showModalMessage (this, Icon::InfoIcon, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName);
        return false;
    }

    deviceInLoader = true;
    setTitleSuffix (getProductName (productId));
    setStep (2);
    return true;
}

void FirmwareUpgradeComponent::enterUpgradeMode()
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

void FirmwareUpgradeComponent::activateLoader()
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
        prompts().showModalMessage (this, Icon::InfoIcon, "Midi Device", "Could not open the selected MIDI input device: " + loaderPortName);
}

void FirmwareUpgradeComponent::obtainFirmware()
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

    FirmwareSelectComponent chooser (firmwareList);

    if (runDialog (chooser, "Firmware Version", this) != 1)
        return;

    const juce::TemporaryFile download;
    firmwareFile = download.getFile();

    const auto url = chooser.getFirmwareUrl();
    const auto digest = chooser.getSelectedEntry().getProperty ("sha256").toString();
    const auto statusBefore = statusLabel.getText();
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
        prompts().showModalMessage (this, Icon::WarningIcon, "Firmware Donwload", result.getErrorMessage());
        return;
    }

    // The image goes into memory now; the temporary file goes with this step.
    loader.loadFirmwareImage (download.getFile());
    setStep (3);
    disableConnectAndErase();
}

void FirmwareUpgradeComponent::chooseLocalFirmware()
{
    // The chooser starts in the last chosen file's folder, not on the file itself: JUCE's own file
    // browser puts a highlighted file's name back into its box, and would replace the user's new
    // choice. Never in the folder of a download, which is a temporary one.
    const auto start = lastFirmwareFolder.isDirectory() ? lastFirmwareFolder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto chosen = prompts().chooseFileToOpen (this, "Choose The Firmware File", "*.bin", start);

    if (! chosen.has_value())
        return;

    firmwareFile = *chosen;
    lastFirmwareFolder = firmwareFile.getParentDirectory();

    if (! isMatchingFirmwareFile (firmwareFile.getFileName().toLowerCase().trim(), productId))
    {
        prompts().showModalMessage (this, Icon::WarningIcon, "Load File", "Not the matching firmware !");
        return;
    }

    getOrCreateUpload().loadFirmwareImage (firmwareFile);
    setStep (3);
    disableConnectAndErase();
}

void FirmwareUpgradeComponent::upgrade()
{
    setStep (3);
    disableConnectAndErase();
    auto& loader = getOrCreateUpload();
    lockStepButtons (true);

    const auto result = [&]
    {
        const TransferScope transfer (busy);
        return loader.upload();
    }();
    loader.closeDevices();
    pause (timing.afterUploadMs, {});
    setStatusText ("Firmware Upgrade");

    if (result.wasOk())
    {
        deviceInLoader = false;
        prompts().showModalMessage (this, Icon::InfoIcon, "Firmware Upgrade Success", "Your firmware has been upgraded!");
        pause (timing.afterSuccessMs, {});
        setStep (4);
    }
    else
    {
        prompts().showModalMessage (this,
                                    Icon::WarningIcon,
                                    "Firmware Upgrade Error",
                                    result.getErrorMessage() + "\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\", choose its firmware upgrade port (\"Orvel firmware upgrade\") and click \"Continue\".");
    }

    pause (timing.beforeUnlockMs, {});
    lockStepButtons (false);
    setStep (-1);
    pause (timing.afterResetMs, {});
    connectPortName.clear();
    loaderPortName.clear();
    setStatusText ("Firmware Upgrade");
}

//==============================================================================
FirmwareUpgradeWindow::FirmwareUpgradeWindow (FirmwareUpgradeComponent& wizardIn, juce::Component* centreAround)
    : DialogWindow ("Orvel Firmware Upgrade", juce::Colours::lightgrey, true, false)
    , wizard (wizardIn)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&wizard, true);
    centreAroundComponent (centreAround, getWidth(), getHeight());
}

FirmwareUpgradeWindow::~FirmwareUpgradeWindow()
{
    clearContentComponent();
}

void FirmwareUpgradeWindow::closeButtonPressed()
{
    if (wizard.isBusy())
        return;

    if (wizard.isDeviceInLoader()
        && ! prompts().confirm (&wizard,
                                Icon::WarningIcon,
                                "Firmware Upgrade Not Finished",
                                "Your device is in firmware upgrade mode and waits for its new firmware. If you close now it stays so, until an upgrade finishes: open Firmware Upgrade again, click \"Connect\" and choose its firmware upgrade port.\n\nClose anyway?",
                                "Close",
                                "Cancel"))
        return;

    setVisible (false);
}

bool FirmwareUpgradeWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

int launchFirmwareUpgrade (int presetProductId, juce::Component* centreAround, bool showWarning, bool useCatalogue)
{
    if (showWarning
        && ! prompts().confirm (centreAround,
                                Icon::InfoIcon,
                                "Firmware Upgrade v1.04 About To Start",
                                "Please verify that your device is connected directly to your system before upgrading firmware. USB hubs and similar devices may disrupt the upgrade process and possibly DAMAGE your device.",
                                "OK",
                                "Cancel"))
        return 0;

    productOverride = false;

    FirmwareUpgradeComponent wizard (presetProductId, useCatalogue);
    FirmwareUpgradeWindow window (wizard, centreAround);

    // Keys such as T reach the wizard once its window is up.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&wizard)]
                                     {
                                         if (safe != nullptr && safe->isShowing())
                                             safe->grabKeyboardFocus(); });

    return prompts().runModalWindow (centreAround, window);
}
} // namespace orvel
