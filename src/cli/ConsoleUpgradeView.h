#pragma once

#include "cli/Commands.h"
#include "protocol/Products.h"

#include <functional>

namespace cli
{
/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs);

/** The inputs of the maker's firmware loaders, in the service's order. */
juce::StringArray loaderPorts (platform::MidiService& midi);

/** The wizard's view on a terminal: the answers come from the command's options, the status line
    and the progress bar become a line of stderr that updates (on a terminal only), and what the
    wizard shows in its alerts is kept for the command to report.
*/
class ConsoleUpgradeView final : public firmware::UpgradeView
{
public:
    /** Which of the wizard's questions the command is answering: the port dialog of Connect takes
        the command's port, Activate's the loader's once it appears, and the upload's end may empty
        the bar.
    */
    enum class Phase
    {
        connect,
        activate,
        obtain,
        upgrade
    };

    ConsoleUpgradeView (const Context& context, bool assumeYes);
    ~ConsoleUpgradeView() override;

    Phase phase = Phase::connect;
    juce::String connectPort;
    int productId = protocol::UnknownProductId;
    juce::String wantedVersion;
    juce::File firmwareFile;

    /** The latest alert of the wizard, and why the latest question went unanswered. */
    juce::String messageTitle, messageText, unanswered;

    juce::String loaderPort;

    void clearMessages() { messageTitle = messageText = unanswered = {}; }

    void showStatus (const juce::String& text) override;
    void showProgress (double value) override;
    void showEnabledSteps() override {}
    void showTitle (const juce::String&) override {}
    std::optional<juce::String> choosePort (const juce::String& title, const juce::StringArray& names) override;
    std::optional<int> chooseFromList (const juce::String& title, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText) override;
    std::optional<int> chooseVersion (const juce::String& title, const std::vector<firmware::FirmwareEntry>& entries) override;
    std::optional<juce::File> chooseFile (const juce::String& title, const juce::String& patterns, const juce::File& start) override;
    bool confirm (Notice notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override;
    void showMessage (Notice notice, const juce::String& title, const juce::String& text) override;
    bool pause (int milliseconds) override;

    /** Ends the line of progress, so that what follows starts a line of its own. */
    void endProgressLine();

private:
    void drawProgress();

    const Context& context;
    const bool assumeYes;
    juce::String status { "Upgrade Progress" }; // as the wizard's status line starts
    double progress = 0.0;
    bool lineShown = false;
};
} // namespace cli
