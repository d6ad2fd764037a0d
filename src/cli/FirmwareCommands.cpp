/*
 * Carries out the kelo firmware commands: listing the catalogue, upgrading a device and printing
 * the journal. Each returns one answer as both text and JSON, and reports trouble through fail,
 * which the code after it counts on not to return. An upgrade settles the product, then the
 * firmware, then the user's consent, and only then drives a firmware::UpgradeSession step by step,
 * with a ConsoleUpgradeView answering its questions. That order lets a refusal leave the device
 * alone. The journal carries the product from a broken upgrade to the run that finishes it.
 */
#include "cli/Commands.h"
#include "cli/ConsoleUpgradeView.h"

#include "firmware/CatalogueTrust.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/UpgradeJournal.h"
#include "model/SettingsStore.h"
#include "protocol/LoaderProtocol.h"
#include "protocol/Products.h"

namespace cli
{
namespace
{
using firmware::UpgradeStep;
using firmware::UpgradeView;

// The answers of all three commands build their product field here, which keeps its shape the same
// for scripts that read them.
juce::var productJson (int productId)
{
    return object ({ { "id", productId }, { "name", protocol::getProductName (productId) } });
}

juce::var entryJson (const firmware::FirmwareEntry& entry)
{
    return object ({ { "version", entry.version },
                     { "name", entry.name },
                     { "file", entry.file },
                     { "sha256", entry.sha256 } });
}

/** The user's own trusted keys, as the settings hold them. */
juce::String settingKeys()
{
    return model::SettingsStore().readValue (firmware::trustedKeysSetting);
}

/** The catalogue, its notes (that it is not signed, the entries left out) said on stderr. */
firmware::FirmwareList fetchList (const Context& context, int productId)
{
    auto list = firmware::fetchFirmwareList (productId, context.environment.timing.server, settingKeys());

    // The notes are said before the callers look at the outcome, so they appear even when the
    // command then fails.
    for (const auto& note : list.notes)
        context.note (note);

    if (list.signedBy.isNotEmpty())
        context.note ("The firmware catalogue is " + list.describeSignature() + ".");

    return list;
}

/** What --json says of the catalogue's signature. */
void addSignature (juce::var& json, const firmware::FirmwareList& list)
{
    // A juce::var holds its object by reference, so setting properties here changes the caller's
    // document. The var must already hold an object, as those made by object() do.
    auto* object = json.getDynamicObject();
    // signedBy is present either way, as null for an unsigned catalogue, so a reader can test it
    // without first looking for the key.
    object->setProperty ("signedBy", list.signedBy.isEmpty() ? juce::var() : juce::var ("0x" + list.signedBy));

    if (list.signedBy.isEmpty())
        object->setProperty ("unsigned", firmware::trustTexts::unsignedCatalogue);
}

/** The catalogue's entries for the product; fails as the wizard's status line says why there are none. */
firmware::FirmwareList fetchEntries (const Context& context, int productId)
{
    auto list = fetchList (context, productId);

    // A list returned from here has at least one entry, which is what lets upgradeFirmware call
    // front() on it without a test.
    if (list.hasEntries())
        return list;

    // The catalogue was read and holds nothing for the product: no version by that name.
    fail (list.outcome == firmware::FirmwareList::Outcome::noneForThisProduct ? Status::notFound : Status::failed, list.error);
}

juce::String advice (int productId)
{
    // The port named is the loader's, not the one the command was given, because a device in its
    // loader shows up under that name.
    return "The device may still be waiting in firmware upgrade mode. To finish the upgrade, run kelo firmware upgrade --port "
           + juce::String (protocol::loaderPortName).quoted() + " with the firmware again (Kelo's journal knows it waits as a " + protocol::getProductName (productId) + ").";
}
} // namespace

//==============================================================================
Outcome listFirmware (const Context& context, const Arguments& args)
{
    // Equal answers mean that both options were given or neither was; both cases are refused.
    if (args.has ("--port") == args.has ("--product"))
        fail (Status::usage, "kelo firmware list takes --port PORT or --product ID, one of them\n(kelo firmware list --help tells how to use it)");

    int productId;

    if (args.has ("--product"))
    {
        productId = productFromArgument (args.get ("--product"));
    }
    else
    {
        const auto surface = findSurface (context, args.get ("--port"), std::nullopt);
        // A loader's port does not tell the product, so whatever id the surface carries is dropped
        // and the user is asked for --product.
        productId = surface.loader ? protocol::UnknownProductId : surface.productId;

        if (productId == protocol::UnknownProductId)
            fail (Status::failed, "Kelo does not recognise a product by the port's name " + surface.getName().quoted() + (surface.loader ? ": it is a firmware loader's; name the product with --product ID" : ": if you know which it is, name it with --product ID instead of --port"));
    }

    const auto list = fetchList (context, productId);

    // Only a catalogue that could not be read or was refused ends the command here. One that
    // merely lacks the product goes on to an empty list with a reason.
    if (list.outcome == firmware::FirmwareList::Outcome::unreachable || list.outcome == firmware::FirmwareList::Outcome::refused)
        fail (Status::failed, list.error);

    juce::Array<juce::var> entries;
    juce::String text;

    // One pass fills both forms of the answer, so text and JSON list the same entries in the
    // catalogue's order.
    for (const auto& entry : list.entries)
    {
        entries.add (entryJson (entry));
        text << entry.version << "\t" << entry.file << "\t" << entry.sha256 << "\n";
    }

    auto json = object ({ { "product", productJson (productId) }, { "firmwares", entries } });
    addSignature (json, list);

    // A catalogue without the product's firmware is an answer, not a failure.
    if (! list.hasEntries())
    {
        json.getDynamicObject()->setProperty ("reason", list.error);
        context.note (list.error);
    }

    return { text, json };
}

Outcome upgradeFirmware (const Context& context, const Arguments& args)
{
    const auto& environment = context.environment;
    const juce::String help = "\n(kelo firmware upgrade --help tells how to use it)";

    if (! args.has ("--port"))
        fail (Status::usage, "kelo firmware upgrade needs --port PORT" + help);

    // Each option counts as 0 or 1, so a sum of 0 (none given) and of 2 or 3 (several given) are
    // both refused.
    if ((int) args.has ("--file") + (int) args.has ("--catalogue") + (int) args.has ("--latest") != 1)
        fail (Status::usage, "kelo firmware upgrade takes --file PATH, --catalogue VERSION or --latest, one of them" + help);

    const bool assumeYes = args.has ("--yes");

    // This is tested before ports, files or the network are looked at: a script without --yes
    // fails at once instead of after a download.
    if (! assumeYes && ! (environment.inputIsTerminal && environment.input != nullptr))
        fail (Status::usage, "kelo firmware upgrade asks before it starts, and stdin is no terminal to ask on: confirm with --yes" + help);

    const std::optional<int> named = args.has ("--product") ? std::optional<int> (productFromArgument (args.get ("--product"))) : std::nullopt;
    // The port is looked up among the inputs; the output that belongs to it is checked further
    // down.
    const auto surface = findSurface (context, args.get ("--port"), devices::Direction::input);
    const auto port = surface.getSelector();
    const bool atLoader = surface.loader;

    // The user's word for a port of that name counts as --product would; only a name is proof.
    const int recognised = ! atLoader && surface.recognition == devices::Recognition::name ? surface.productId : protocol::UnknownProductId;
    // This serves only the wording of a later refusal, which suggests the matching --product. It
    // does not choose the product by itself.
    const auto answered = ! atLoader && surface.recognition == devices::Recognition::user ? std::optional<int> (surface.productId) : std::nullopt;

    // A device outside its loader needs both directions here. A loader is let through without this
    // check.
    if (! atLoader && ! surface.output.has_value())
        fail (Status::failed, devices::SurfaceDirectory::missingPortText (surface, devices::Direction::output));

    firmware::UpgradeMemory memory;
    memory.trustedKeys = settingKeys();
    // The journal is asked only for a port that is a loader's; for any other device an open entry
    // says nothing about the product, and journalled stays empty.
    const auto journalled = atLoader ? memory.journal.getOpenEntry() : std::nullopt;

    // After this check a loader has a product from --product, from the journal or from both, which
    // the choice of productId below relies on.
    if (atLoader && ! named.has_value() && ! journalled.has_value())
        fail (Status::usage, "the port " + port.quoted() + " is a firmware loader's, and Kelo cannot tell which product waits in it: its journal holds no upgrade that left one there. Name the product with --product ID" + help);

    // A loader does not say what it belongs to: the journal remembers which product was sent there.
    if (journalled.has_value() && named.has_value() && *named != journalled->productId && ! args.has ("--force"))
        fail (Status::usage, "the firmware loader on " + port.quoted() + " waits for a " + protocol::getProductName (journalled->productId) + "'s firmware (" + juce::String (journalled->productId) + "), sent there on " + firmware::describeTime (journalled->started) + ", not for a " + protocol::getProductName (*named) + "'s (" + juce::String (*named) + "); another product's firmware can leave the device unusable. Give --force to upload it anyway" + help);

    // Unlike the journal's word above, a product recognised by the port's name cannot be
    // overridden: --force is not looked at here.
    if (! atLoader && recognised != protocol::UnknownProductId && named.has_value() && *named != recognised)
        fail (Status::usage, "the port " + port.quoted() + " belongs to a " + protocol::getProductName (recognised) + " (" + juce::String (recognised) + "), not to a " + protocol::getProductName (*named) + " (" + juce::String (*named) + ")");

    // The wizard's refusal; its T key, which takes such a device as the editor's unit, is --product here.
    if (! atLoader && recognised == protocol::UnknownProductId && ! named.has_value())
        fail (Status::failed, "This device is not able to be upgraded by this software. Kelo does not recognise a product by the port's name " + surface.getName().quoted() + (answered.has_value() ? " (you said it is a " + protocol::getProductName (*answered) + ": give --product " + juce::String (*answered) + " to upgrade it as one)" : ": if you know which it is, name it with --product ID (such as --product 117 for the Vantel M, 118 for the Vantel X)"));

    // At a loader, --product goes before the journal; the two differ here only when --force was
    // given. Elsewhere the recognised name decides, and named may be dereferenced because the
    // check above has refused a device with neither.
    const int productId = atLoader ? named.value_or (journalled.has_value() ? journalled->productId : protocol::UnknownProductId)
                                   : (recognised != protocol::UnknownProductId ? recognised : *named);

    // The upload opens the loader's ports by name: with two loaders it could reach the wrong device.
    if (! atLoader && ! loaderPorts (*context.midi).isEmpty())
        fail (Status::failed, "another device waits in its firmware loader (port " + loaderPorts (*context.midi)[0].quoted() + "): finish its upgrade first with --port " + loaderPorts (*context.midi)[0].quoted());

    // The firmware, checked before the device is touched.
    juce::File file;
    // Exactly one of file and entry is filled in below. The rest of the function tells the source
    // of the firmware by which of them is set.
    std::optional<firmware::FirmwareEntry> entry;
    firmware::FirmwareList catalogue;

    if (args.has ("--file"))
    {
        file = fileFromArgument (args.get ("--file"));

        if (! file.existsAsFile())
            fail (Status::notFound, "no file " + args.get ("--file").quoted());

        // The file is checked against the product settled above, so productId has to be final by
        // this point.
        if (const auto checked = firmware::checkFirmwareFile (file, productId, true); checked.failed())
            fail (Status::failed, checked.getErrorMessage());

        // A signature beside the file must hold; without one the file is taken as before.
        const auto signature = firmware::checkFileSignature (file, firmware::trustedKeys (settingKeys()));

        if (signature.state == firmware::SignatureVerdict::State::refused)
            fail (Status::failed, signature.error);

        // Most files come without a signature, as before: only one that has one is worth a word.
        if (signature.state == firmware::SignatureVerdict::State::trusted)
            context.note ("The firmware file " + file.getFileName().quoted() + " is " + signature.describe() + ".");
    }
    else
    {
        catalogue = fetchEntries (context, productId);
        // catalogue is declared outside this branch because its signature goes into the JSON
        // answer at the end.
        const auto& list = catalogue.entries;

        if (args.has ("--latest"))
        {
            // The search starts at the first entry and moves on only for a strictly higher
            // version, so of two equal ones the earlier stays. It does not rely on the catalogue
            // being sorted.
            entry = list.front();

            for (const auto& e : list)
                if (firmware::compareVersions (e.version, entry->version) > 0)
                    entry = e;
        }
        else
        {
            // The versions are gathered during the search so that a miss can tell the user what
            // there is to choose from.
            juce::StringArray versions;

            for (const auto& e : list)
            {
                versions.add (e.version.trim());

                // Spaces around either version do not matter, and the first match wins when the
                // catalogue lists a version twice.
                if (! entry.has_value() && e.version.trim() == args.get ("--catalogue").trim())
                    entry = e;
            }

            if (! entry.has_value())
                fail (Status::notFound, "the catalogue has no version " + args.get ("--catalogue").trim() + " for the " + protocol::getProductName (productId) + "; it has " + versions.joinIntoString (", "));
        }
    }

    // Going back a version is never done by accident: the journal knows the last one put in.
    if (entry.has_value())
    {
        // A file given with --file carries no version to compare, so this guard covers catalogue
        // firmware alone. An empty last means nothing is on record, and putting in the same
        // version again is allowed, as the comparison is then 0.
        const auto last = memory.journal.lastUpgradedVersion (productId);

        if (last.isNotEmpty() && firmware::compareVersions (entry->version, last) < 0 && ! args.has ("--allow-older"))
            fail (Status::usage, "Version " + entry->version.trim() + " is older than " + last + ", which this " + protocol::getProductName (productId) + " was last upgraded to. Give --allow-older to put it in anyway" + help);
    }

    // The firmware is downloaded and its digest checked before the device is asked into its loader:
    // a download that fails then leaves the device as it was. The upgrade's own step downloads it
    // once more, as the wizard does.
    if (entry.has_value())
    {
        // The temporary file is deleted when this block ends: the download serves as a test, and
        // its bytes are not handed on.
        const juce::TemporaryFile download;
        const auto url = firmware::firmwareFileUrl (*entry);
        // An entry without a usable address fails here like a broken download, before anything is
        // requested.
        const auto fetched = url.isEmpty() ? juce::Result::fail (firmware::downloadTexts::failed)
                                           : firmware::downloadFirmware (url, download.getFile(), entry->sha256, environment.timing.server, entry->size);

        if (fetched.failed())
            fail (Status::failed, fetched.getErrorMessage() + " The device was not touched.");
    }

    const auto firmwareText = file != juce::File() ? file.getFileName().quoted() : "version " + entry->version + " from the catalogue";

    ConsoleUpgradeView view (context, assumeYes);
    view.connectPort = port;
    view.productId = productId;
    view.firmwareFile = file;
    // The version is trimmed because chooseVersion compares it with trimmed entries; a stray space
    // would make the wizard's question go unanswered.
    view.wantedVersion = entry.has_value() ? entry->version.trim() : juce::String();

    // With --yes this returns true without printing. Otherwise it is the last point at which the
    // user can stop before the session touches the device.
    if (! view.confirm (firmware::UpgradeView::Notice::warning,
                        "Firmware Upgrade",
                        "Upgrade the " + protocol::getProductName (productId) + " on " + port.quoted() + " with " + firmwareText
                            + "? It restarts into its firmware loader; do not unplug it until the upgrade has ended.",
                        "Upgrade",
                        "Cancel"))
        fail (Status::failed, "Nothing was done: the upgrade was not confirmed.");

    // The command waits for the device's return itself, below, and says when it does not come.
    auto timing = environment.timing;
    // Only this copy is changed. With the session's own wait at 0, the wait near the end of this
    // function is the one that counts.
    timing.returnWaitMs = 0;
    firmware::RunningTransfers transfers;
    // The third argument is true when the firmware comes from the catalogue, as file is then still
    // empty.
    firmware::UpgradeSession session (view, productId, file == juce::File(), memory, *context.midi, transfers, timing);

    // Reaching this with an unrecognised product means that --product was given, so the session is
    // told to take the device as that product.
    if (recognised == protocol::UnknownProductId && ! atLoader)
        session.toggleProductOverride();

    /** Runs a step; fails with what the wizard said, or why the view could not answer. */
    auto runStep = [&] (firmware::UpgradeStep step, ConsoleUpgradeView::Phase phase, firmware::UpgradeStep expectedStep, const juce::String& otherwise)
    {
        // The phase must be set before the step runs, since choosePort picks its answer by it. Old
        // messages are cleared so that a failure is not explained by an earlier step's alert.
        view.phase = phase;
        view.clearMessages();
        session.runStep (step);

        // Success is read from where the session stands afterwards, not from a return value: a
        // step that fails leaves it somewhere other than expected.
        if (session.getStep() == expectedStep)
            return;

        view.endProgressLine();
        // The wizard's own alert explains best, then the view's reason for not answering, and the
        // caller's sentence is the last resort.
        const auto why = view.messageText.isNotEmpty() ? view.messageText : view.unanswered.isNotEmpty() ? view.unanswered
                                                                                                         : otherwise;
        // The advice is added only once the device is in its loader; a failure to connect, for
        // example, leaves nothing to finish.
        fail (Status::failed, why + (session.isDeviceInLoader() ? "\n" + advice (productId) : juce::String()));
    };

    // From a loader's port, connecting moves the session straight on to activate, so erase and
    // activate are skipped below. From an ordinary port it stays at connect.
    runStep (firmware::UpgradeStep::connect, ConsoleUpgradeView::Phase::connect, atLoader ? firmware::UpgradeStep::activate : firmware::UpgradeStep::connect, "Could not connect to " + port.quoted());

    if (! atLoader)
    {
        // This step keeps the connect phase, so a question about the port would still get the
        // command's own port and not wait for a loader.
        runStep (firmware::UpgradeStep::erase, ConsoleUpgradeView::Phase::connect, firmware::UpgradeStep::erase, port + ": could not open device");

        // The journal names the firmware from the start, as this command knows it already.
        memory.journal.update (file != juce::File() ? file.getFileName() : firmware::firmwareFileUrl (*entry).getFileName(), entry.has_value() ? entry->version.trim() : juce::String(), {});
        // In this phase choosePort waits up to loaderWaitMs for the loader's port, as the device
        // needs time to restart.
        runStep (firmware::UpgradeStep::activate, ConsoleUpgradeView::Phase::activate, firmware::UpgradeStep::activate, "Could not open the firmware loader's port");
    }

    runStep (firmware::UpgradeStep::loadFile, ConsoleUpgradeView::Phase::obtain, firmware::UpgradeStep::loadFile, session.getStatusText());

    // The last step does not go through runStep: it is judged by the upload's result, and the
    // upgrade phase keeps showProgress from falling back when the wizard empties its bar.
    view.phase = ConsoleUpgradeView::Phase::upgrade;
    view.clearMessages();
    session.runStep (firmware::UpgradeStep::upgrade);
    view.endProgressLine();

    // The advice is given without asking the session, since an upload that failed was made to a
    // device already in its loader.
    if (const auto& uploaded = session.getUploadResult(); uploaded.failed())
        fail (Status::failed, uploaded.getErrorMessage() + (session.getUploadFailurePlace().isEmpty() ? juce::String() : " (" + session.getUploadFailurePlace() + ")") + "\n" + advice (productId));

    // After its reset the device comes back under its own name: from a loader, the port it comes
    // back on is the device's, not the loader's it was reached on.
    juce::String backOn;
    auto isBack = [&]
    {
        // The surfaces are listed afresh on each poll; a list kept from before would not show the
        // device's return.
        const Surfaces now (context);

        for (const auto& s : now.directory.getSurfaces())
        {
            // From a loader, only a surface recognised by name as this product counts, not one the
            // user has merely said it is. Otherwise the very port the command was given must
            // reappear.
            if (atLoader ? (! s.loader && s.recognition == devices::Recognition::name && s.productId == productId) : s.getSelector() == port)
            {
                backOn = s.getSelector();
                return true;
            }
        }

        return false;
    };

    // A timeout fails the command although the firmware is in, and the journal is then not told
    // below that the device came back. The message gives whole seconds, so 15000 ms reads as 15.
    if (! waitUntil (isBack, environment.returnWaitMs))
        fail (Status::failed, "The firmware was upgraded, but the device did not come back " + (atLoader ? "as a " + protocol::getProductName (productId) : "under its name " + port.quoted()) + " within " + juce::String (environment.returnWaitMs / 1000) + " seconds.");

    // This is reached only after isBack has seen the device, so the journal does not record a
    // return that nobody saw.
    memory.journal.deviceCameBack (productId, true);

    const auto text = "Your firmware has been upgraded! The " + protocol::getProductName (productId) + " on " + backOn.quoted() + " runs " + firmwareText + ".\n";

    // file and version are both always present, and one of them is null: file for catalogue
    // firmware, version for a file from the disk.
    auto json = object ({ { "port", port },
                          { "product", productJson (productId) },
                          { "loaderPort", view.loaderPort },
                          { "file", file != juce::File() ? juce::var (file.getFullPathName()) : juce::var() },
                          { "version", entry.has_value() ? juce::var (entry->version) : juce::var() },
                          { "upgraded", true } });

    // A file from the disk has no catalogue behind it, so the signature fields are left out rather
    // than reported as unsigned.
    if (entry.has_value())
        addSignature (json, catalogue);

    return { text, json };
}

Outcome firmwareHistory (const Context&, const Arguments&)
{
    const firmware::UpgradeJournal journal;
    juce::Array<juce::var> entries;
    juce::String text;

    for (const auto& e : journal.getEntries())
    {
        // An entry can lack a file when the device was asked into its loader before any firmware
        // was chosen. The version is added only when known.
        const auto firmware = e.firmwareFile.isEmpty() ? juce::String ("no firmware chosen") : e.firmwareFile + (e.version.isNotEmpty() ? " (version " + e.version + ")" : juce::String());
        // An upgrade finished after a failed upload is not a plain one: the failure stays in sight.
        const auto ended = e.failure.isNotEmpty() && e.outcome != e.failure ? e.outcome + " after an upload that failed (" + e.failure + ")" : e.outcome;
        // An open entry has no end to show, so its outcome is marked as still waiting; a closed
        // one gets the time it ended.
        const auto outcome = e.isOpen() ? "still in its loader: " + e.outcome : ended + ", " + firmware::describeTime (e.ended);

        text << firmware::describeTime (e.started) << "\t" << protocol::getProductName (e.productId) << " (" << e.productId << ")\t" << e.port.quoted() << "\t" << firmware << "\t" << outcome << "\n";

        // The JSON keeps outcome and failure apart, where the text joins them into one phrase, and
        // gives null for what is not known.
        entries.add (object ({ { "product", productJson (e.productId) },
                               { "port", e.port },
                               { "file", e.firmwareFile.isEmpty() ? juce::var() : juce::var (e.firmwareFile) },
                               { "version", e.version.isEmpty() ? juce::var() : juce::var (e.version) },
                               { "started", e.started.toISO8601 (true) },
                               { "ended", e.isOpen() ? juce::var() : juce::var (e.ended.toISO8601 (true)) },
                               { "waiting", e.isOpen() },
                               { "outcome", e.outcome },
                               { "failure", e.failure.isEmpty() ? juce::var() : juce::var (e.failure) } }));
    }

    // The header is put on after the loop, so that an empty journal gets a sentence and not a
    // header without rows.
    if (entries.isEmpty())
        text = "Kelo has asked no device into its firmware loader yet.\n";
    else
        text = "Started\tProduct\tPort\tFirmware\tOutcome\n" + text;

    return { text, object ({ { "upgrades", entries } }) };
}
} // namespace cli
