/*
 * Shows the upgrade wizard, turns button clicks into session steps and carries out what the
 * session asks of its view. A click locks the step buttons and calls the session's runStep(),
 * which reports back through the private view methods: some update labels and the bar, others open
 * modal dialogs or run the message loop, so events are still handled while a step is under way. At
 * the end the wizard is put into a modal window that asks the session before it closes.
 */
#include "wizard/FirmwareUpgradeComponent.h"

#include "platform/gui/Prompts.h"
#include "wizard/FirmwareDialogs.h"

namespace wizard
{
namespace
{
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

Icon iconOf (firmware::UpgradeView::Notice notice)
{
    // Every notice other than a warning gets the info icon.
    return notice == firmware::UpgradeView::Notice::warning ? Icon::WarningIcon : Icon::InfoIcon;
}

/** A modal dialog of the wizard: the opener keeps the content. */
int runDialog (platform::Prompts& prompts, juce::Component& content, const juce::String& title, juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    // The choosers are local variables of choosePort() and chooseVersion(). The window must not
    // delete them, and they have to stay readable after it has gone.
    options.content.setNonOwned (&content);
    options.dialogTitle = title;
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    return prompts.runModalDialog (options);
}
} // namespace

/** While the session runs a step, the row of step buttons is locked, so that a click has to wait
    for the step's end.
*/
class FirmwareUpgradeComponent::StepScope
{
public:
    explicit StepScope (FirmwareUpgradeComponent& wizardIn)
        : wizard (wizardIn)
    {
        // Disabling the parent makes the buttons inside it unresponsive without changing their own
        // enabled flags.
        wizard.stepRow.setEnabled (false);
    }

    // Runs however the step ends, also when an exception leaves it, so the row cannot stay locked.
    // The focus is taken back only if the wizard's own native window has it; otherwise a step that
    // ends in the background would pull the keyboard away from another window.
    ~StepScope()
    {
        wizard.stepRow.setEnabled (true);

        // Locking the buttons took the keyboard focus away; keys such as T reach the wizard again.
        if (auto* peer = wizard.getPeer(); peer != nullptr && peer->isFocused())
            wizard.grabKeyboardFocus();
    }

private:
    FirmwareUpgradeComponent& wizard;
    JUCE_DECLARE_NON_COPYABLE (StepScope)
};

// The session is declared ahead of the labels and buttons, so it receives this view before they
// are constructed and must not call it from its own constructor. The body fetches the starting
// status and the enabled steps from the session once the members exist.
FirmwareUpgradeComponent::FirmwareUpgradeComponent (int presetProductId, bool catalogueMode, firmware::UpgradeMemory& memory, const WizardServices& services, firmware::WizardTiming timing)
    : prompts (services.prompts)
    , session (*this, presetProductId, catalogueMode, memory, services.midi, services.transfers, timing)
{
    auto show = [this] (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (label);
    };

    show (statusLabel, session.getStatusText(), juce::Justification::centred);

    // The bar shows the fraction as a percentage: a progress of 0.25 reads 25%.
    progressBar.setPercentageDisplay (true);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, skyBlue);
    addAndMakeVisible (progressBar);

    // The row is stretched over the whole wizard, so it lets clicks pass through itself while its
    // child buttons still receive theirs.
    stepRow.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (stepRow);

    for (auto step : firmware::upgradeSteps)
    {
        const auto title = "Step " + juce::String (firmware::positionOf (step) + 1);
        show (stepTitles[step], title, juce::Justification::centred);
        show (rowTitles[step], title + ":", juce::Justification::topLeft);
        show (instructionLabels[step], firmware::UpgradeSession::getStepInstruction (step, catalogueMode), juce::Justification::topLeft);
        // Keeps long instructions at full letter width; by default a label may squeeze its text
        // horizontally to make it fit.
        instructionLabels[step].setMinimumHorizontalScale (1.0f);

        auto& button = stepButtons[step];
        button.setButtonText (firmware::UpgradeSession::getStepName (step, catalogueMode));
        button.addListener (this);
        // The buttons must be children of the row, not of the wizard, because StepScope locks them
        // by disabling the row.
        stepRow.addAndMakeVisible (button);
    }

    show (noteTitle, "Note:", juce::Justification::topLeft);
    show (noteText, "If your connected Orvel product model name does not appear on the pull-down menu, select \"USB Audio Device\" as the MIDI In/Out device", juce::Justification::topLeft);

    // Without this the wizard could not take the focus itself, and keyPressed() would miss keys
    // while no child has it.
    setWantsKeyboardFocus (true);
    showEnabledSteps();
    // Comes last because the change of size triggers resized(), which places the labels and
    // buttons set up above.
    setSize (layout::width, layout::height);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent() = default;

void FirmwareUpgradeComponent::resized()
{
    using namespace layout;
    const int w = getWidth();

    statusLabel.setBounds (0, statusY, w, statusHeight);
    progressBar.setBounds (barX, barY, w - 2 * barX, barHeight);

    // The row spans the wizard, so that its buttons keep the wizard's coordinates.
    stepRow.setBounds (getLocalBounds());
    // At a width of 514 the first column starts at 257 - 240 = 17. With a pitch of 96 the five
    // columns start at 17, 113, 209, 305 and 401, and the last ends at 491.
    const int firstColumn = w / 2 - columnsHalfWidth;
    const int titleY = progressBar.getBottom() + titleGap;

    for (auto step : firmware::upgradeSteps)
    {
        const int x = firstColumn + firmware::positionOf (step) * columnPitch;
        stepTitles[step].setBounds (x, titleY, columnWidth, titleHeight);
        stepButtons[step].setBounds (x, stepTitles[step].getBottom() + buttonGap, columnWidth, buttonHeight);
    }

    // Step 1, the note, then steps 2 to 5.
    const std::pair<juce::Label*, juce::Label*> rows[] = {
        { &rowTitles[firmware::UpgradeStep::connect], &instructionLabels[firmware::UpgradeStep::connect] },
        { &noteTitle, &noteText },
        { &rowTitles[firmware::UpgradeStep::erase], &instructionLabels[firmware::UpgradeStep::erase] },
        { &rowTitles[firmware::UpgradeStep::activate], &instructionLabels[firmware::UpgradeStep::activate] },
        { &rowTitles[firmware::UpgradeStep::loadFile], &instructionLabels[firmware::UpgradeStep::loadFile] },
        { &rowTitles[firmware::UpgradeStep::upgrade], &instructionLabels[firmware::UpgradeStep::upgrade] },
    };

    // With the bar ending at 60, the titles start at 66 and the buttons run from 92 to 112, so the
    // first row starts at 130. Each row takes 50 + 6, which puts the six rows at 130, 186, 242,
    // 298, 354 and 410; the last ends at 460, just inside the height of 464. A taller row or one
    // more row needs a taller wizard.
    int y = stepButtons[firmware::UpgradeStep::connect].getBottom() + rowsGap;

    for (auto [title, text] : rows)
    {
        // The title is placed first because the text's width is computed from its right edge: 514
        // - 87 - 20 = 407, so the text runs from 93 to 500.
        title->setBounds (firstColumn, y, rowTitleWidth, rowTitleHeight);
        text->setBounds (firstColumn + textOffset, y, w - title->getRight() - textRightMargin, textHeight);
        y = text->getBottom() + rowGap;
    }
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    // The T key with or without Shift: X11 reports the lower-case letter's code for the plain key.
    if (key.getKeyCode() == 'T' || key.getKeyCode() == 't')
        session.toggleProductOverride();

    // Leaves every key unconsumed, T included, so that it travels on to the parents; Escape
    // depends on this to reach the window.
    return false;
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    // A click that was queued before the buttons were locked.
    if (session.isStepRunning())
        return;

    for (auto step : firmware::upgradeSteps)
    {
        if (button == &stepButtons[step])
        {
            // Lives until the return below, after runStep() has finished, so the row stays locked
            // through the message loops that pause() and the dialogs run inside the step.
            const StepScope scope (*this);
            session.runStep (step);
            return;
        }
    }
}

//==============================================================================
void FirmwareUpgradeComponent::showStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::showProgress (double newProgress)
{
    // The bar reads the value on its own timer.
    progress = newProgress;
}

void FirmwareUpgradeComponent::showInstruction (firmware::UpgradeStep step, const juce::String& text)
{
    // A value that is no step is dropped here, before it can index the labels.
    if (firmware::isStep (step))
        instructionLabels[step].setText (text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::showEnabledSteps()
{
    // During a step this changes only the buttons' own flags. The new state takes effect when
    // StepScope enables the row again.
    for (auto step : firmware::upgradeSteps)
        stepButtons[step].setEnabled (session.isStepEnabled (step));
}

// A DialogWindow further up wins over a nearer plain DocumentWindow. The result is null when the
// wizard sits in neither; showTitle() then does nothing and pause() counts the wizard as still
// open.
juce::Component* FirmwareUpgradeComponent::findTitledWindow() const
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        return dialog;

    return findParentComponentOfClass<juce::DocumentWindow>();
}

void FirmwareUpgradeComponent::showTitle (const juce::String& title)
{
    if (auto* window = findTitledWindow())
        window->setName (title);
}

std::optional<juce::String> FirmwareUpgradeComponent::choosePort (const juce::String& title, const juce::StringArray& names)
{
    ui::PortPicker chooser (wizardPortOptions (names));

    // Any result other than 1 counts as cancelled, which includes the 0 of a dialog that was
    // simply closed.
    if (runDialog (prompts, chooser, title, this) != 1)
        return std::nullopt;

    return chooser.getSelectedDeviceName();
}

std::optional<int> FirmwareUpgradeComponent::chooseFromList (const juce::String& title, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText)
{
    return prompts.chooseFromList (this, Icon::InfoIcon, title, text, names, confirmText, cancelText);
}

std::optional<int> FirmwareUpgradeComponent::chooseVersion (const juce::String& title, const std::vector<firmware::FirmwareEntry>& entries)
{
    FirmwareSelectComponent chooser (entries);

    if (runDialog (prompts, chooser, title, this) != 1)
        return std::nullopt;

    // Load pressed on an empty list gives -1 inside the optional, which differs from the nullopt
    // of a cancelled dialog.
    return chooser.getSelectedIndex();
}

std::optional<juce::File> FirmwareUpgradeComponent::chooseFile (const juce::String& title, const juce::String& patterns, const juce::File& start)
{
    return prompts.chooseFileToOpen (this, title, patterns, start);
}

bool FirmwareUpgradeComponent::confirm (Notice notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText)
{
    return prompts.confirm (this, iconOf (notice), title, text, confirmText, cancelText);
}

void FirmwareUpgradeComponent::showMessage (Notice notice, const juce::String& title, const juce::String& text)
{
    prompts.showModalMessage (this, iconOf (notice), title, text);
}

bool FirmwareUpgradeComponent::pause (int milliseconds)
{
    auto* window = findTitledWindow();

    // The window goes on drawing and answering meanwhile, and may be closed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

    // False tells the session that the window was closed during the pause: closeButtonPressed()
    // hides the window and does not delete it, so its visibility can still be read here. Without a
    // window there is nothing to close.
    return window == nullptr || window->isVisible();
}

//==============================================================================
FirmwareUpgradeWindow::FirmwareUpgradeWindow (FirmwareUpgradeComponent& wizardIn, juce::Component* centreAround)
    : DialogWindow ("Orvel Firmware Upgrade", juce::Colours::lightgrey, true, false)
    , wizard (wizardIn)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    // Passing true fits the window to the wizard's size. This has to happen before the centring
    // below, which uses the window's width and height.
    setContentNonOwned (&wizard, true);
    centreAroundComponent (centreAround, getWidth(), getHeight());
}

FirmwareUpgradeWindow::~FirmwareUpgradeWindow()
{
    // Detaches the wizard without deleting it, as it belongs to the opener.
    clearContentComponent();
}

void FirmwareUpgradeWindow::closeButtonPressed()
{
    // Hiding the window is enough to end its modal run, and the window object lives on in
    // launchFirmwareUpgrade() until that returns. If the session refuses, the window stays as it
    // is.
    if (wizard.getSession().mayClose())
        setVisible (false);
}

bool FirmwareUpgradeWindow::escapeKeyPressed()
{
    closeButtonPressed();
    // Escape counts as handled even when the session refused to close, so it goes no further.
    return true;
}

int launchFirmwareUpgrade (int presetProductId, juce::Component* centreAround, bool showWarning, bool useCatalogue, firmware::UpgradeMemory& memory, const WizardServices& services)
{
    // Declining returns before a wizard or session exists, so the memory is left untouched. With
    // showWarning false the question is not asked at all.
    if (showWarning
        && ! services.prompts.confirm (centreAround,
                                       Icon::InfoIcon,
                                       "Firmware Upgrade v1.04 About To Start",
                                       "Please verify that your device is connected directly to your system before upgrading firmware. USB hubs and similar devices may disrupt the upgrade process and possibly DAMAGE your device.",
                                       "OK",
                                       "Cancel"))
        return 0;

    // The wizard must be declared before the window: locals are destroyed in reverse order, so the
    // window lets go of its content while the wizard still exists.
    FirmwareUpgradeComponent wizard (presetProductId, useCatalogue, memory, services);
    FirmwareUpgradeWindow window (wizard, centreAround);

    // Keys such as T reach the wizard once its window is up.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&wizard)]
                                     {
                                         // The message may run after the modal run has ended and
                                         // the wizard is gone, in which case the safe pointer is
                                         // null. A component that is not showing cannot take the
                                         // focus.
                                         if (safe != nullptr && safe->isShowing())
                                             safe->grabKeyboardFocus(); });

    return services.prompts.runModalWindow (centreAround, window);
}
} // namespace wizard
