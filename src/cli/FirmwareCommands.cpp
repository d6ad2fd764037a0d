#include "cli/Commands.h"

#include "firmware/FirmwareCatalogue.h"
#include "firmware/UpgradeJournal.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace cli
{
namespace
{
using orvel::UpgradeView;

juce::var productJson (int productId)
{
    return object ({ { "id", productId }, { "name", orvel::getProductName (productId) } });
}

juce::var entryJson (const juce::ValueTree& entry)
{
    return object ({ { "version", entry["version"].toString() },
                     { "name", entry["name"].toString() },
                     { "file", entry["fw"].toString() },
                     { "sha256", entry["sha256"].toString() } });
}

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    return true;
}

juce::StringArray loaderPorts()
{
    juce::StringArray names;

    for (const auto& name : platform::MidiService::get().getInputNames())
        if (orvel::isLoaderPort (name))
            names.add (name);

    return names;
}

/** Compares two versions ("1.10" and "1.9") number by number; a part that is no number compares as text. */
int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto pa = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto pb = juce::StringArray::fromTokens (b.trim(), ".", {});

    for (int i = 0; i < juce::jmax (pa.size(), pb.size()); ++i)
    {
        const auto x = pa[i], y = pb[i];
        const bool numbers = x.containsOnly ("0123456789") && y.containsOnly ("0123456789");
        const int c = numbers ? (x.getLargeIntValue() < y.getLargeIntValue() ? -1 : (x.getLargeIntValue() > y.getLargeIntValue() ? 1 : 0))
                              : x.compareNatural (y);
        if (c != 0)
            return c;
    }

    return 0;
}

/** The wizard's view on a terminal: the answers come from the command's options, the status line
    and the progress bar become a line of stderr that updates (on a terminal only), and what the
    wizard shows in its alerts is kept for the command to report.
*/
class ConsoleUpgradeView final : public UpgradeView
{
public:
    enum class Phase
    {
        connect,
        activate,
        obtain,
        upgrade
    };

    ConsoleUpgradeView (const Context& contextIn, bool assumeYesIn)
        : context (contextIn)
        , assumeYes (assumeYesIn)
    {
    }

    ~ConsoleUpgradeView() override { endProgressLine(); }

    Phase phase = Phase::connect;
    juce::String connectPort;
    int productId = orvel::UnknownProductId;
    juce::String wantedVersion;
    juce::File firmwareFile;

    /** The latest alert of the wizard, and why the latest question went unanswered. */
    juce::String messageTitle, messageText, unanswered;

    juce::String loaderPort;

    void clearMessages() { messageTitle = messageText = unanswered = {}; }

    void showStatus (const juce::String& text) override
    {
        status = text;
        drawProgress();
    }

    void showProgress (double value) override
    {
        // Once the upload has ended the wizard empties its bar for another run: not this one's.
        if (phase == Phase::upgrade && value < progress)
            return;

        progress = value;
        drawProgress();
    }

    void showEnabledSteps() override {}
    void showTitle (const juce::String&) override {}

    std::optional<juce::String> choosePort (const juce::String&, const juce::StringArray& names) override
    {
        if (phase == Phase::connect)
        {
            if (names.contains (connectPort))
                return connectPort;

            unanswered = "the port " + connectPort.quoted() + " has gone";
            return std::nullopt;
        }

        // Activate: the loader's port appears once the device has restarted into its loader.
        const auto waitMs = context.environment.loaderWaitMs;
        showStatus ("Waiting for the firmware loader's port");

        if (! waitUntil ([this]
                         { return ! loaderPorts().isEmpty(); },
                         waitMs))
        {
            unanswered = "the device's firmware loader did not appear: no port " + juce::String (orvel::loaderPortName).quoted() + " within "
                         + juce::String (waitMs / 1000.0, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " seconds";
            return std::nullopt;
        }

        showStatus ("Upgrade Progress");
        loaderPort = loaderPorts()[0];
        return loaderPort;
    }

    std::optional<int> chooseFromList (const juce::String&, const juce::String&, const juce::StringArray& names, const juce::String&, const juce::String&) override
    {
        const int index = names.indexOf (orvel::getProductName (productId));

        if (index < 0)
        {
            unanswered = "the wizard does not offer the product " + juce::String (productId);
            return std::nullopt;
        }

        loaderPort = connectPort;
        return index;
    }

    std::optional<juce::ValueTree> chooseVersion (const juce::String&, juce::ValueTree& list) override
    {
        for (const auto& entry : list)
            if (entry["version"].toString().trim() == wantedVersion)
                return entry;

        unanswered = "the catalogue no longer offers version " + wantedVersion;
        return std::nullopt;
    }

    std::optional<juce::File> chooseFile (const juce::String&, const juce::String&, const juce::File&) override
    {
        // From the catalogue, the wizard asks for a file only when the catalogue has nothing.
        if (firmwareFile == juce::File())
            return std::nullopt;

        return firmwareFile;
    }

    bool confirm (Notice, const juce::String& title, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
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

        if (! std::getline (*input, line))
            return false;

        const auto answer = juce::String (line).trim().toLowerCase();
        return answer == "y" || answer == "yes";
    }

    void showMessage (Notice, const juce::String& title, const juce::String& text) override
    {
        messageTitle = title;
        messageText = text;
    }

    bool pause (int milliseconds) override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        return true;
    }

    void endProgressLine()
    {
        if (lineShown)
            context.err << "\n"
                        << std::flush;

        lineShown = false;
    }

private:
    void drawProgress()
    {
        if (! context.environment.showProgress)
            return;

        context.err << "\r" << status << " " << juce::roundToInt (progress * 100.0) << "%\x1b[K" << std::flush;
        lineShown = true;
    }

    const Context& context;
    const bool assumeYes;
    juce::String status { "Upgrade Progress" }; // as the wizard's status line starts
    double progress = 0.0;
    bool lineShown = false;
};

/** The catalogue's entries for the product; fails as the wizard's status line says why there are none. */
juce::ValueTree fetchEntries (int productId, const orvel::ServerTiming& timing)
{
    juce::ValueTree list ("firmwares");
    const auto fetched = orvel::fetchFirmwareList (productId, list, timing);

    if (list.getNumChildren() > 0)
        return list;

    // The catalogue was read and holds nothing for the product: no version by that name.
    const bool readButEmpty = fetched.wasOk() || fetched.getErrorMessage().startsWith ("No firmware matches");
    fail (readButEmpty ? Status::notFound : Status::failed, orvel::whyNoCatalogueEntry (fetched, productId));
}

juce::String advice (int productId)
{
    return "The device may still be waiting in firmware upgrade mode. To finish the upgrade, run kelo firmware upgrade --port "
           + juce::String (orvel::loaderPortName).quoted() + " with the firmware again (Kelo's journal knows it waits as a " + orvel::getProductName (productId) + ").";
}
} // namespace

//==============================================================================
Outcome listFirmware (const Context& context, const Arguments& args)
{
    if (args.has ("--port") == args.has ("--product"))
        fail (Status::usage, "kelo firmware list takes --port PORT or --product ID, one of them\n(kelo firmware list --help tells how to use it)");

    int productId;

    if (args.has ("--product"))
    {
        productId = productFromArgument (args.get ("--product"));
    }
    else
    {
        auto names = platform::listMidiPorts (false);
        names.mergeArray (platform::listMidiPorts (true));
        const auto port = findPort (names, args.get ("--port"), "port");
        productId = orvel::identifyProduct (port);

        if (productId == orvel::UnknownProductId)
            fail (Status::failed, "Kelo does not recognise a product by the port's name " + port.quoted() + (orvel::isLoaderPort (port) ? ": it is a firmware loader's; name the product with --product ID" : ""));
    }

    juce::ValueTree list ("firmwares");
    const auto fetched = orvel::fetchFirmwareList (productId, list, context.environment.timing.server);
    const bool readButEmpty = fetched.wasOk() || fetched.getErrorMessage().startsWith ("No firmware matches");

    if (list.getNumChildren() == 0 && ! readButEmpty)
        fail (Status::failed, fetched.getErrorMessage());

    juce::Array<juce::var> entries;
    juce::String text;

    for (const auto& entry : list)
    {
        entries.add (entryJson (entry));
        text << entry["version"].toString() << "\t" << entry["fw"].toString() << "\t" << entry["sha256"].toString() << "\n";
    }

    auto json = object ({ { "product", productJson (productId) }, { "firmwares", entries } });

    if (entries.isEmpty())
    {
        const auto why = orvel::whyNoCatalogueEntry (fetched, productId);
        json.getDynamicObject()->setProperty ("reason", why);
        context.note (why);
    }

    return { text, json };
}

Outcome upgradeFirmware (const Context& context, const Arguments& args)
{
    const auto& environment = context.environment;
    const juce::String help = "\n(kelo firmware upgrade --help tells how to use it)";

    if (! args.has ("--port"))
        fail (Status::usage, "kelo firmware upgrade needs --port PORT" + help);

    if ((int) args.has ("--file") + (int) args.has ("--catalogue") + (int) args.has ("--latest") != 1)
        fail (Status::usage, "kelo firmware upgrade takes --file PATH, --catalogue VERSION or --latest, one of them" + help);

    const bool assumeYes = args.has ("--yes");

    if (! assumeYes && ! (environment.inputIsTerminal && environment.input != nullptr))
        fail (Status::usage, "kelo firmware upgrade asks before it starts, and stdin is no terminal to ask on: confirm with --yes" + help);

    const std::optional<int> named = args.has ("--product") ? std::optional<int> (productFromArgument (args.get ("--product"))) : std::nullopt;
    const auto port = findPort (platform::listMidiPorts (false), args.get ("--port"), "input");
    const bool atLoader = orvel::isLoaderPort (port);
    const int recognised = orvel::identifyProduct (port);

    orvel::UpgradeMemory memory;
    const auto journalled = atLoader ? memory.journal.getOpenEntry() : std::nullopt;

    if (atLoader && ! named.has_value() && ! journalled.has_value())
        fail (Status::usage, "the port " + port.quoted() + " is a firmware loader's, and Kelo cannot tell which product waits in it: its journal holds no upgrade that left one there. Name the product with --product ID" + help);

    // A loader does not say what it belongs to: the journal remembers which product was sent there.
    if (journalled.has_value() && named.has_value() && *named != journalled->productId && ! args.has ("--force"))
        fail (Status::usage, "the firmware loader on " + port.quoted() + " waits for a " + orvel::getProductName (journalled->productId) + "'s firmware (" + juce::String (journalled->productId) + "), sent there on " + orvel::describeTime (journalled->started) + ", not for a " + orvel::getProductName (*named) + "'s (" + juce::String (*named) + "); another product's firmware can leave the device unusable. Give --force to upload it anyway" + help);

    if (! atLoader && recognised != orvel::UnknownProductId && named.has_value() && *named != recognised)
        fail (Status::usage, "the port " + port.quoted() + " belongs to a " + orvel::getProductName (recognised) + " (" + juce::String (recognised) + "), not to a " + orvel::getProductName (*named) + " (" + juce::String (*named) + ")");

    // The wizard's refusal; its T key, which takes such a device as the editor's unit, is --product here.
    if (! atLoader && recognised == orvel::UnknownProductId && ! named.has_value())
        fail (Status::failed, "This device is not able to be upgraded by this software.");

    const int productId = atLoader ? named.value_or (journalled.has_value() ? journalled->productId : orvel::UnknownProductId)
                                   : (recognised != orvel::UnknownProductId ? recognised : *named);

    // The upload opens the loader's ports by name: with two loaders it could reach the wrong device.
    if (! atLoader && ! loaderPorts().isEmpty())
        fail (Status::failed, "another device waits in its firmware loader (port " + loaderPorts()[0].quoted() + "): finish its upgrade first with --port " + loaderPorts()[0].quoted());

    // The firmware, checked before the device is touched.
    juce::File file;
    juce::ValueTree entry;

    if (args.has ("--file"))
    {
        file = fileFromArgument (args.get ("--file"));

        if (! file.existsAsFile())
            fail (Status::notFound, "no file " + args.get ("--file").quoted());

        if (const auto checked = orvel::checkFirmwareFile (file, productId, true); checked.failed())
            fail (Status::failed, checked.getErrorMessage());
    }
    else
    {
        const auto list = fetchEntries (productId, environment.timing.server);

        if (args.has ("--latest"))
        {
            entry = list.getChild (0);

            for (const auto& e : list)
                if (compareVersions (e["version"].toString(), entry["version"].toString()) > 0)
                    entry = e;
        }
        else
        {
            juce::StringArray versions;

            for (const auto& e : list)
            {
                versions.add (e["version"].toString().trim());

                if (! entry.isValid() && e["version"].toString().trim() == args.get ("--catalogue").trim())
                    entry = e;
            }

            if (! entry.isValid())
                fail (Status::notFound, "the catalogue has no version " + args.get ("--catalogue").trim() + " for the " + orvel::getProductName (productId) + "; it has " + versions.joinIntoString (", "));
        }
    }

    // The firmware is downloaded and its digest checked before the device is asked into its loader:
    // a download that fails then leaves the device as it was. The upgrade's own step downloads it
    // once more, as the wizard does.
    if (entry.isValid())
    {
        const juce::TemporaryFile download;
        const auto url = orvel::firmwareFileUrl (entry);
        const auto fetched = url.isEmpty() ? juce::Result::fail (orvel::downloadTexts::failed)
                                           : orvel::downloadFirmware (url, download.getFile(), entry["sha256"].toString(), environment.timing.server);

        if (fetched.failed())
            fail (Status::failed, fetched.getErrorMessage() + " The device was not touched.");
    }

    const auto firmwareText = file != juce::File() ? file.getFileName().quoted() : "version " + entry["version"].toString() + " from the catalogue";

    ConsoleUpgradeView view (context, assumeYes);
    view.connectPort = port;
    view.productId = productId;
    view.firmwareFile = file;
    view.wantedVersion = entry["version"].toString().trim();

    if (! view.confirm (UpgradeView::Notice::warning,
                        "Firmware Upgrade",
                        "Upgrade the " + orvel::getProductName (productId) + " on " + port.quoted() + " with " + firmwareText
                            + "? It restarts into its firmware loader; do not unplug it until the upgrade has ended.",
                        "Upgrade",
                        "Cancel"))
        fail (Status::failed, "Nothing was done: the upgrade was not confirmed.");

    // The command waits for the device's return itself, below, and says when it does not come.
    auto timing = environment.timing;
    timing.returnWaitMs = 0;
    orvel::UpgradeSession session (view, productId, file == juce::File(), memory, timing);

    if (recognised == orvel::UnknownProductId && ! atLoader)
        session.toggleProductOverride();

    /** Runs a step; fails with what the wizard said, or why the view could not answer. */
    auto runStep = [&] (int index, ConsoleUpgradeView::Phase phase, int expectedStep, const juce::String& otherwise)
    {
        view.phase = phase;
        view.clearMessages();
        session.runStep (index);

        if (session.getStepIndex() == expectedStep)
            return;

        view.endProgressLine();
        const auto why = view.messageText.isNotEmpty() ? view.messageText : view.unanswered.isNotEmpty() ? view.unanswered
                                                                                                         : otherwise;
        fail (Status::failed, why + (session.isDeviceInLoader() ? "\n" + advice (productId) : juce::String()));
    };

    runStep (0, ConsoleUpgradeView::Phase::connect, atLoader ? 2 : 0, "Could not connect to " + port.quoted());

    if (! atLoader)
    {
        runStep (1, ConsoleUpgradeView::Phase::connect, 1, port + ": could not open device");

        // The journal names the firmware from the start, as this command knows it already.
        memory.journal.update (file != juce::File() ? file.getFileName() : orvel::firmwareFileUrl (entry).getFileName(), entry["version"].toString().trim(), {});
        runStep (2, ConsoleUpgradeView::Phase::activate, 2, "Could not open the firmware loader's port");
    }

    runStep (3, ConsoleUpgradeView::Phase::obtain, 3, session.getStatusText());

    view.phase = ConsoleUpgradeView::Phase::upgrade;
    view.clearMessages();
    session.runStep (4);
    view.endProgressLine();

    if (const auto& uploaded = session.getUploadResult(); uploaded.failed())
        fail (Status::failed, uploaded.getErrorMessage() + (session.getUploadFailurePlace().isEmpty() ? juce::String() : " (" + session.getUploadFailurePlace() + ")") + "\n" + advice (productId));

    // After its reset the device comes back under its own name.
    auto isBack = [&]
    {
        for (const auto& name : platform::MidiService::get().getInputNames())
            if (atLoader ? (! orvel::isLoaderPort (name) && orvel::identifyProduct (name) == productId) : name == port)
                return true;

        return false;
    };

    if (! waitUntil (isBack, environment.returnWaitMs))
        fail (Status::failed, "The firmware was upgraded, but the device did not come back " + (atLoader ? "as a " + orvel::getProductName (productId) : "under its name " + port.quoted()) + " within " + juce::String (environment.returnWaitMs / 1000) + " seconds.");

    memory.journal.deviceCameBack (productId, true);

    const auto text = "Your firmware has been upgraded! The " + orvel::getProductName (productId) + " on " + port.quoted() + " runs " + firmwareText + ".\n";

    return { text,
             object ({ { "port", port },
                       { "product", productJson (productId) },
                       { "loaderPort", view.loaderPort },
                       { "file", file != juce::File() ? juce::var (file.getFullPathName()) : juce::var() },
                       { "version", entry.isValid() ? juce::var (entry["version"].toString()) : juce::var() },
                       { "upgraded", true } }) };
}

Outcome firmwareHistory (const Context&, const Arguments&)
{
    const orvel::UpgradeJournal journal;
    juce::Array<juce::var> entries;
    juce::String text;

    for (const auto& e : journal.getEntries())
    {
        const auto firmware = e.firmwareFile.isEmpty() ? juce::String ("no firmware chosen") : e.firmwareFile + (e.version.isNotEmpty() ? " (version " + e.version + ")" : juce::String());
        const auto outcome = e.isOpen() ? "still in its loader: " + e.outcome : e.outcome + ", " + orvel::describeTime (e.ended);

        text << orvel::describeTime (e.started) << "\t" << orvel::getProductName (e.productId) << " (" << e.productId << ")\t" << e.port.quoted() << "\t" << firmware << "\t" << outcome << "\n";

        entries.add (object ({ { "product", productJson (e.productId) },
                               { "port", e.port },
                               { "file", e.firmwareFile.isEmpty() ? juce::var() : juce::var (e.firmwareFile) },
                               { "version", e.version.isEmpty() ? juce::var() : juce::var (e.version) },
                               { "started", e.started.toISO8601 (true) },
                               { "ended", e.isOpen() ? juce::var() : juce::var (e.ended.toISO8601 (true)) },
                               { "waiting", e.isOpen() },
                               { "outcome", e.outcome } }));
    }

    if (entries.isEmpty())
        text = "Kelo has asked no device into its firmware loader yet.\n";

    return { text, object ({ { "upgrades", entries } }) };
}
} // namespace cli
