// The toolbar: save, load and send the mapping, and choose the output port.

#include "editor/ContentComponent.h"

#include "editor/DeviceSelectComponent.h"
#include "model/VtlPlus.h"
#include "platform/Prompts.h"

void ContentComponent::saveFile()
{
    auto& prompts = platform::Prompts::get();

    if (const auto file = prompts.chooseFileToSave ("Save Mapping", "*.kelo"))
    {
        const auto result = VtlPlus::getInstance()->saveToFile (*file);

        if (result.failed())
            prompts.showMessage (juce::MessageBoxIconType::WarningIcon, "Save Mapping", result.getErrorMessage());
    }
}

void ContentComponent::loadFile()
{
    auto& prompts = platform::Prompts::get();

    if (const auto file = prompts.chooseFileToOpen ("Load Mapping", "*.kelo"))
    {
        auto* model = VtlPlus::getInstance();
        const auto result = model->loadFromFile (*file);

        modeBox.showMode (model->getCurrentMap().getMode());
        refreshBindings();

        if (result.failed())
            prompts.showMessage (juce::MessageBoxIconType::WarningIcon, "Load Mapping", result.getErrorMessage());
    }
}

void ContentComponent::sendData()
{
    const auto result = VtlPlus::getInstance()->sendToDevice();
    platform::Prompts::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Send Mapping", result.failed() ? result.getErrorMessage() : "Done!");
}

void ContentComponent::connect()
{
    DeviceSelectComponent selector;

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&selector);
    options.dialogTitle = "Select your device";
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    if (platform::Prompts::get().runModalDialog (options) > 0)
        VtlPlus::getInstance()->setOutputDeviceName (selector.getSelectedDeviceName());
}
