// The toolbar: save, load and send the mapping, and choose the output port.

#include "editor/ContentComponent.h"

#include "editor/SurfacePorts.h"
#include "platform/gui/Prompts.h"
#include "protocol/Products.h"

namespace
{
enum class Unit
{
    none,
    m,
    x
};

/** The unit whose map a device of this product takes; none for products of other kinds. */
Unit unitOfProduct (int productId)
{
    switch (productId)
    {
        case orvel::productIds::vantelM:
        case orvel::productIds::vantelMPlus:
            return Unit::m;
        case orvel::productIds::vantelX:
        case orvel::productIds::vantelXPlus:
            return Unit::x;
        default:
            return Unit::none;
    }
}
} // namespace

void ContentComponent::saveFile()
{
    auto& prompts = platform::Prompts::get();

    if (const auto file = prompts.chooseFileToSave (this, "Save Mapping", "*.kelo"))
    {
        const auto result = session.saveToFile (*file);

        if (result.failed())
            prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Save Mapping", result.getErrorMessage());
    }
}

void ContentComponent::loadFile()
{
    auto& prompts = platform::Prompts::get();

    if (const auto file = prompts.chooseFileToOpen (this, "Load Mapping", "*.kelo"))
    {
        const auto result = session.loadFromFile (*file);

        modeBox.showMode (session.getCurrentMap().getMode());
        refreshBindings();

        if (result.failed())
            prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Load Mapping", result.getErrorMessage());
    }
}

void ContentComponent::sendData()
{
    auto& prompts = platform::Prompts::get();
    const auto port = session.getOutputDeviceName();
    const auto portUnit = unitOfProduct (orvel::identifyProduct (port));
    const auto shownUnit = showsX() ? Unit::x : Unit::m;

    // The header names the unit shown; a surface of the other unit would take a map of wrong controls.
    if (portUnit != Unit::none && portUnit != shownUnit)
    {
        const juce::String shown = shownUnit == Unit::x ? "Vantel X" : "Vantel M";
        const juce::String other = portUnit == Unit::x ? "Vantel X" : "Vantel M";

        if (! prompts.confirm (this,
                               juce::MessageBoxIconType::WarningIcon,
                               "Send Mapping",
                               "The map shown is for the " + shown + ", but the connected device \"" + port + "\" is a " + other + ".\n\nSend the " + shown + " map to it anyway?",
                               "Send Anyway",
                               "Cancel"))
            return;
    }

    const auto result = session.sendToDevice();
    prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Send Mapping", result.failed() ? result.getErrorMessage() : "Done!");
}

void ContentComponent::connect()
{
    PortPicker selector (surfacePorts::pickerOptions());

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&selector);
    options.dialogTitle = "Select your device";
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    if (platform::Prompts::get().runModalDialog (options) > 0)
    {
        session.setOutputDeviceName (selector.getSelectedDeviceName());
        surface.connect (session.getOutputDeviceName());
    }
}
