/*
 * Answers the firmware wizard's questions on a terminal, so that a command can drive an upgrade
 * without windows. The command fills the public fields and sets phase before each step; the
 * overrides then answer from those fields. An empty optional means no answer, and most such
 * returns leave the reason in unanswered. Status and progress share one stderr line that is
 * redrawn in place, and lineShown remembers that it still needs its newline.
 */
#include "cli/ConsoleUpgradeView.h"

#include "protocol/LoaderProtocol.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace cli
{
bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before the clock, so one that holds already succeeds even with a
    // timeout of 0.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        // Waiting in slices of 20 ms keeps the message loop running; a plain sleep would hold up
        // the messages queued meanwhile.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    return true;
}

juce::StringArray loaderPorts (platform::MidiService& midi)
{
    juce::StringArray selectors;

    for (const auto& surface : devices::SurfaceDirectory (midi).getSurfaces())
        if (surface.loader && surface.input.has_value())
            selectors.add (surface.getSelector());

    return selectors;
}

ConsoleUpgradeView::ConsoleUpgradeView (const Context& contextIn, bool assumeYesIn)
    : context (contextIn)
    , assumeYes (assumeYesIn)
{
}

ConsoleUpgradeView::~ConsoleUpgradeView()
{
    endProgressLine();
}

void ConsoleUpgradeView::showStatus (const juce::String& text)
{
    status = text;
    drawProgress();
}

void ConsoleUpgradeView::showProgress (double value)
{
    // Once the upload has ended the wizard empties its bar for another run: not this one's.
    if (phase == Phase::upgrade && value < progress)
        return;

    progress = value;
    drawProgress();
}

std::optional<juce::String> ConsoleUpgradeView::choosePort (const juce::String&, const juce::StringArray& names)
{
    if (phase == Phase::connect)
    {
        // The command found this port before the wizard began, but it may have been unplugged
        // since.
        if (names.contains (connectPort))
            return connectPort;

        unanswered = "the port " + connectPort.quoted() + " has gone";
        return std::nullopt;
    }

    // Activate: the loader's port appears once the device has restarted into its loader.
    const auto waitMs = context.environment.loaderWaitMs;
    showStatus ("Waiting for the firmware loader's port");

    if (! waitUntil ([this]
                     { return ! loaderPorts (*context.midi).isEmpty(); },
                     waitMs))
    {
        // Seconds lose a needless decimal: 30000 ms gives "30.0", then "30.", then "30", while
        // 2500 ms stays "2.5".
        unanswered = "the device's firmware loader did not appear: no port " + juce::String (protocol::loaderPortName).quoted() + " within "
                     + juce::String (waitMs / 1000.0, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " seconds";
        return std::nullopt;
    }

    showStatus ("Upgrade Progress");
    loaderPort = loaderPorts (*context.midi)[0];
    return loaderPort;
}

std::optional<int> ConsoleUpgradeView::chooseFromList (const juce::String&, const juce::String&, const juce::StringArray& names, const juce::String&, const juce::String&)
{
    const int index = names.indexOf (protocol::getProductName (productId));

    if (index < 0)
    {
        unanswered = "the wizard does not offer the product " + juce::String (productId);
        return std::nullopt;
    }

    // Here the command's own port is the loader's. It is noted so that the JSON answer can name it
    // although the activate question is not asked.
    loaderPort = connectPort;
    return index;
}

std::optional<int> ConsoleUpgradeView::chooseVersion (const juce::String&, const std::vector<firmware::FirmwareEntry>& entries)
{
    // wantedVersion must arrive trimmed, since only the entry's side is trimmed here.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].version.trim() == wantedVersion)
            return (int) i;

    unanswered = "the catalogue no longer offers version " + wantedVersion;
    return std::nullopt;
}

std::optional<juce::File> ConsoleUpgradeView::chooseFile (const juce::String&, const juce::String&, const juce::File&)
{
    // From the catalogue, the wizard asks for a file only when the catalogue has nothing.
    if (firmwareFile == juce::File())
        return std::nullopt;

    return firmwareFile;
}

bool ConsoleUpgradeView::confirm (Notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText)
{
    if (assumeYes)
        return true;

    auto* input = context.environment.input;

    if (input == nullptr)
        return false;

    endProgressLine();
    context.err << title << ": " << text << "\n"
                << confirmText << " (y) or " << cancelText << " (n)? [y/N] " << std::flush;

    std::string line;

    // The end of input counts as a no.
    if (! std::getline (*input, line))
        return false;

    // "Y" and " yes " agree; a bare Enter or anything else declines.
    const auto answer = juce::String (line).trim().toLowerCase();
    return answer == "y" || answer == "yes";
}

void ConsoleUpgradeView::showMessage (Notice, const juce::String& title, const juce::String& text)
{
    messageTitle = title;
    messageText = text;
}

bool ConsoleUpgradeView::pause (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    return true;
}

void ConsoleUpgradeView::endProgressLine()
{
    // The test makes a second call harmless: the destructor calls this too and must not add an
    // empty line.
    if (lineShown)
        context.err << "\n"
                    << std::flush;

    lineShown = false;
}

void ConsoleUpgradeView::drawProgress()
{
    if (! context.environment.showProgress)
        return;

    // The carriage return goes back to the line's start and the escape sequence clears what a
    // longer status left behind. A progress of 0.426 shows as 43%.
    context.err << "\r" << status << " " << juce::roundToInt (progress * 100.0) << "%\x1b[K" << std::flush;
    lineShown = true;
}
} // namespace cli
