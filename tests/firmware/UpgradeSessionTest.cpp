/*
 * Drives UpgradeSession through its five steps against simulated MIDI devices, with a scripted
 * view in the place of the wizard's window. A test chooses the devices, opens a session, fills in
 * the view's answers, clicks steps, and then compares what the view recorded with the session's
 * state. The journal, the remembered products, the last folder and the trusted keys live in the
 * fixture's memory, so they outlast a session, while the view starts afresh with each one. Later
 * tests add a loopback server for the signed catalogue and signature files beside the firmware.
 */
#include "firmware/UpgradeSession.h"
#include "LoopbackServer.h"
#include "NamedPorts.h"
#include "TestSigner.h"
#include "firmware/CatalogueTrust.h"
#include "firmware/UpgradeFixture.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

namespace firmware
{

namespace
{
/** Stands in for the wizard's window: answers the session's questions from a script and records
    what it was shown, in the forms the program's prompts record them.
*/
class ScriptedView final : public UpgradeView
{
public:
    // Only the latest text is kept. A test that needs the status at an earlier moment has to have
    // it copied then, as chooseVersion does.
    void showStatus (const juce::String& text) override { status = text; }
    void showProgress (double) override {}
    void showEnabledSteps() override {}

    void showTitle (const juce::String& newTitle) override
    {
        // As a window: only a change of title is one.
        if (newTitle != title)
            titles.add (newTitle);

        title = newTitle;
    }

    /** Chooses the next scripted name when it is offered, the first name otherwise, as the port
        dialog does; cancels when the script is used up.
    */
    std::optional<juce::String> choosePort (const juce::String& dialogTitle, const juce::StringArray& names) override
    {
        // Recorded before the script is looked at, so a cancelled dialog appears in asked but not
        // in offered.
        asked.add (dialogTitle);

        if (ports.isEmpty())
            return std::nullopt;

        offered.add (names.joinIntoString ("|"));
        // A copy, since the entry is removed from the script on the next line.
        const auto wanted = ports[0];
        ports.remove (0);
        // With no names at all, names[0] is an empty string. That is how a test confirms an empty
        // list: it scripts "" and the session gets "" as the chosen port.
        return names.contains (wanted) ? wanted : names[0];
    }

    std::optional<int> chooseFromList (const juce::String& dialogTitle, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText) override
    {
        // A list question goes into messages but not into notices, so the two do not run in step.
        // After a list question and one warning, the warning is messages[1] and notices[0].
        messages.add (dialogTitle + ": " + text + " {" + names.joinIntoString ("|") + "} [" + confirmText + "/" + cancelText + "]");
        // Without a scripted answer the question is cancelled.
        return listAnswer != nullptr ? listAnswer (names) : std::nullopt;
    }

    std::optional<int> chooseVersion (const juce::String& dialogTitle, const std::vector<FirmwareEntry>& entries) override
    {
        asked.add (dialogTitle);
        // The status is copied while the dialog is up, because the session may change it again
        // once the dialog has been answered.
        statusAtVersions = status;

        // The scripted version is matched against the entries by its text. Left empty, as in a
        // fresh view, it matches no numbered version and the dialog is cancelled.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].version == version)
                return (int) i;

        return std::nullopt;
    }

    std::optional<juce::File> chooseFile (const juce::String& dialogTitle, const juce::String& patterns, const juce::File& start) override
    {
        asked.add (dialogTitle + " " + patterns);
        startedAt = start;

        // There are two ways to cancel: an empty script, or a nullopt entry, which uses up its
        // turn and leaves the later entries for later dialogs.
        if (files.empty())
            return std::nullopt;

        auto file = files.front();
        files.pop_front();
        return file;
    }

    bool confirm (Notice notice, const juce::String& dialogTitle, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        // Passing through showMessage puts the question into messages with its buttons at the end,
        // puts its notice into notices and runs onMessage, just as for a plain message.
        showMessage (notice, dialogTitle, text + " [" + confirmText + "/" + cancelText + "]");
        return confirmAnswer;
    }

    void showMessage (Notice notice, const juce::String& dialogTitle, const juce::String& text) override
    {
        messages.add (dialogTitle + ": " + text);
        notices.push_back (notice);

        // Runs while the session is still inside its showMessage call, so a test can look at the
        // state that stands behind an open box.
        if (onMessage != nullptr)
            onMessage();
    }

    bool pause (int milliseconds) override
    {
        // Runs the message loop for the whole pause, so a call queued with callAsync gets its turn
        // while the session waits. The upload test depends on this to look into a running
        // transfer.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        return true;
    }

    juce::StringArray ports;
    std::deque<std::optional<juce::File>> files;
    std::function<std::optional<int> (const juce::StringArray&)> listAnswer;
    std::function<void()> onMessage;
    bool confirmAnswer = true;

    /** The catalogue's version the version dialog chooses; none cancels it. */
    juce::String version;
    juce::String statusAtVersions;

    juce::String title { "Orvel Firmware Upgrade" }, status { "Upgrade Progress" };
    juce::StringArray titles, asked, messages, offered;
    std::vector<Notice> notices;
    juce::File startedAt;
};

// Holds one session and the view it talks to. The devices may be exchanged with useDevices while a
// session is open, which is how tests unplug or restart a device; the scripts have to be set after
// open, which clears them.
class Upgrade : public UpgradeFixture
{
protected:
    Upgrade() { useDevices ({ "Vantel M" }); }
    ~Upgrade() override
    {
        // The session holds on to the view and to the fixture's memory, ports and transfers, so it
        // ends while all of them still exist.
        session = nullptr;
    }

    UpgradeSession& open (int presetProductId, bool catalogueMode)
    {
        // The old session ends before its view is reset under it. A reference returned by an
        // earlier open is dangling from here on, so a test with two sessions must go on with the
        // newer one.
        session = nullptr;
        view = ScriptedView();
        session = std::make_unique<UpgradeSession> (view, presetProductId, catalogueMode, memory, inUse, transfers, quickTiming());
        return *session;
    }

    // One character for each step in order, its position when enabled and a dash when not: "01---"
    // means that Connect and Erase can be clicked, "0123-" everything but Upgrade.
    juce::String enabledSteps() const
    {
        juce::String s;
        for (auto step : upgradeSteps)
            s << (session->isStepEnabled (step) ? juce::String (positionOf (step)) : "-");
        return s;
    }

    // Goes straight to the session without asking whether the step is enabled. Some tests load a
    // file this way without connecting first; whether a button is on has to be checked through
    // enabledSteps.
    void click (UpgradeStep step) { session->runStep (step); }

    /** Connect, Erase and Activate with the simulated Vantel M and its loader. */
    void reachTheLoader()
    {
        // Connect takes the first name and Activate the second; Erase opens no port dialog.
        view.ports = { "Vantel M", "Orvel firmware upgrade" };
        click (UpgradeStep::connect);
        click (UpgradeStep::erase);
        click (UpgradeStep::activate);
        // A failed ASSERT leaves only this helper, not the test that called it, so the messages
        // are printed here to explain the failures that follow.
        ASSERT_EQ (session->getStep(), UpgradeStep::activate) << view.messages.joinIntoString ("\n");
    }

    ScriptedView view;
    std::unique_ptr<UpgradeSession> session;
};
} // namespace

TEST (UpgradeSteps, NamesAndInstructions)
{
    EXPECT_EQ (UpgradeSession::getStepName (UpgradeStep::loadFile, true), "Select Version");
    EXPECT_EQ (UpgradeSession::getStepName (UpgradeStep::loadFile, false), "Load File");
    // A value outside the five steps must give a text of its own, not an entry from beyond the
    // names.
    EXPECT_EQ (UpgradeSession::getStepName (static_cast<UpgradeStep> (5), true), "Invalid Step");
    EXPECT_EQ (UpgradeSession::getStepName (UpgradeStep::none, true), "Invalid Step");

    const char* instructions[] = {
        "Please connect your Orvel device and click \"Connect\" button to create the connection.",
        "Click \"Erase\" button to enter into \"Firmware upgrade mode\".",
        "Click \"Activate\" button to activate the \"Firmware upgrade mode\".",
        "Click \"Select Version\", the process will automatically search for the most up to date firmware for your device at our website.",
        "Click \"Upgrade\" to start the file upload process.",
    };
    for (auto step : upgradeSteps)
        EXPECT_EQ (UpgradeSession::getStepInstruction (step, true), instructions[positionOf (step)]) << positionOf (step);

    // KELO_WEBSITE_URL has to be a string literal, since it is joined to its neighbours when the
    // test is compiled.
    EXPECT_EQ (UpgradeSession::getStepInstruction (UpgradeStep::loadFile, false), "Download the latest firmware on \"" KELO_WEBSITE_URL "\", then click the \"Load File\" button to browse the firmware file.");
    EXPECT_EQ (UpgradeSession::getStepInstruction (static_cast<UpgradeStep> (5), true), "");
}

TEST_F (Upgrade, ConnectTriesFiveTimesWithoutInputsThenOffersAnEmptyList)
{
    // Replaces the Vantel M that the constructor set up. The session is opened afterwards, so it
    // starts with no inputs at all.
    useDevices ({});
    open (117, true);

    click (UpgradeStep::connect);

    // Each attempt puts its number in the title and the last change takes it off again. The five
    // attempts follow one another at once because quickTiming sets the retry wait to 0.
    EXPECT_EQ (view.titles, juce::StringArray ({ "Firmware Upgrade: (1)", "Firmware Upgrade: (2)", "Firmware Upgrade: (3)", "Firmware Upgrade: (4)", "Firmware Upgrade: (5)", "Firmware Upgrade" }));
    // The port dialog comes up even with nothing to list; the empty script then cancels it.
    EXPECT_EQ (view.asked, juce::StringArray ("Choose Your Orvel Device"));
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_TRUE (view.messages.isEmpty()) << "cancelled: nothing to say";

    // The empty list confirmed: no device to judge, and the user is told so.
    view.ports = { "" };
    click (UpgradeStep::connect);
    // One empty string stands for one dialog with no names in it; a dialog that never opened would
    // leave the array empty.
    EXPECT_EQ (view.offered, juce::StringArray (""));
    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade: No MIDI device was found. Please connect your Orvel device and click \"Connect\" again."));
    EXPECT_EQ (view.notices, std::vector<UpgradeView::Notice> { UpgradeView::Notice::info });
    EXPECT_EQ (view.title, "Firmware Upgrade");
    EXPECT_EQ (enabledSteps(), "0----");
}

TEST_F (Upgrade, ThePortDialogOffersTheMakersPortsFirst)
{
    struct Case
    {
        juce::StringArray inputs;
        const char* offered;
    };

    const Case cases[] = {
        // As ALSA lists them: the sequencer's own port and virtual ones before the USB device's.
        { { "Midi Through Port-0", "VirMIDI 0-0", "Vantel M MIDI 1" }, "Vantel M MIDI 1|Midi Through Port-0|VirMIDI 0-0" },
        { { "Midi Through Port-0", "Orvel firmware upgrade MIDI 1" }, "Orvel firmware upgrade MIDI 1|Midi Through Port-0" },
        // Each group keeps the system's order.
        { { "Midi Through Port-0", "Vantel X MIDI 1", "Keyboard", "Vantel M MIDI 1" }, "Vantel X MIDI 1|Vantel M MIDI 1|Midi Through Port-0|Keyboard" },
        // A device whose port names no product is offered where the system lists it.
        { { "USB Audio Device", "Midi Through Port-0" }, "USB Audio Device|Midi Through Port-0" },
    };

    for (const auto& c : cases)
    {
        auto ports = std::make_shared<testsupport::NamedPorts>();
        ports->inputs = c.inputs;
        // Only the names matter here, so the ports are handed to inUse directly and the simulated
        // devices stay out of it.
        inUse.use (ports);
        open (117, false);

        // A name that is not offered: the dialog's first, as it comes chosen.
        view.ports = { "confirmed as it comes" };
        click (UpgradeStep::connect);

        // Dialogs are joined with " / " and names with "|", so a second, unexpected dialog would
        // show up as a difference.
        EXPECT_EQ (view.offered.joinIntoString (" / "), juce::String (c.offered)) << c.inputs.joinIntoString ("|");
    }
}

TEST_F (Upgrade, ConnectRecognisesTheProductOrRefusesTheDevice)
{
    struct Case
    {
        const char* port;
        bool override;
        const char* title;
        const char* message;
        int productId;
    };

    // The tail that chooseFromList records: the names in braces, the buttons in brackets. Vantel M
    // leads because the sessions below are opened with product 117.
    const juce::String products = " {Vantel M|DorvoPro/DorvoEx|Dorvo Pro X|Vantel X|Dorvo Pro XS|Lumet 3Nano|Lumet 4Nano|Lumet 5Nano|Lumet 6Nano|Lumet 8Nano|Lumet 3X|Lumet 4X|Lumet 5X|Lumet 6X|Lumet 8X|Vantel M+|Vantel X+|Vantel B+|DorvoProG2/DorvoExG2} [Continue/Cancel]";
    // The table below keeps raw pointers into this string and the next one, so both must stay
    // alive and unchanged until the loop is over.
    const auto unrecognised = "Firmware Upgrade: Kelo does not recognise a product by the port's name \"USB Audio Device\" (a device without a name of its own is often called \"USB Audio Device\").\n\n"
                              "If it is one of these, choose which one and click \"Continue\": the upgrade then puts that product's firmware into it, so choose the model that is connected."
                              + products;
    const auto loader = "Firmware Upgrade: It looks like your device is already in firmware upgrade mode.\n\n"
                        "Kelo cannot tell which product waits in this loader: it keeps no record of an upgrade that left one there. If an upgrade was cut short, choose the device's model and click \"Continue\"; another product's firmware can leave the device unusable."
                        + products;

    // The questions offer the products, the editor's unit first; the script cancels them.
    const Case cases[] = {
        { "Vantel M+", false, "Firmware Upgrade: Vantel M+", nullptr, 156 },
        { "VANTEL-X", false, "Firmware Upgrade: Vantel X", nullptr, 118 },
        { "USB Audio Device", false, nullptr, unrecognised.toRawUTF8(), protocol::UnknownProductId },
        { "Orvel firmware upgrade", false, nullptr, loader.toRawUTF8(), protocol::UnknownProductId },
        { "USB Audio Device", true, "Firmware Upgrade: Vantel M", nullptr, 117 },
    };

    for (auto& c : cases)
    {
        // "Other" is listed as well, so the port under test has to be picked by its name from more
        // than one.
        useDevices ({ "Other", c.port });
        auto& s = open (117, true);
        EXPECT_FALSE (s.isProductOverride()) << "every session starts without the override";
        view.ports = { c.port };

        if (c.override)
        {
            s.toggleProductOverride();
            // The full stop at the end of the title is the sign that the override is on. With it,
            // the unnamed port is taken as the preset product 117 without the list question that
            // the same port gets in the third case.
            EXPECT_EQ (view.title, "Firmware Upgrade.");
        }

        click (UpgradeStep::connect);

        if (c.title != nullptr)
        {
            EXPECT_EQ (view.title, c.title) << c.port;
            EXPECT_EQ (enabledSteps(), "01---") << c.port;
            EXPECT_TRUE (view.messages.isEmpty()) << c.port;
        }
        else
        {
            EXPECT_EQ (view.messages, juce::StringArray (c.message)) << c.port;
            EXPECT_EQ (enabledSteps(), "0----") << c.port;
        }

        EXPECT_EQ (s.getProductId(), c.productId) << c.port;

        if (c.override)
        {
            s.toggleProductOverride();
            EXPECT_FALSE (s.isProductOverride());
            // Switching the override off removes both the full stop and the product's name from
            // the title, although the port was connected before.
            EXPECT_EQ (view.title, "Firmware Upgrade");
        }
    }
}

TEST_F (Upgrade, AnUpgradeFromALocalFileReachesTheLoaderWhole)
{
    auto& s = open (117, false);
    reachTheLoader();
    EXPECT_EQ (view.offered, juce::StringArray ({ "Vantel M", "Orvel firmware upgrade" }));
    EXPECT_EQ (enabledSteps(), "0123-") << "an active loader enables the steps up to Select Version";
    EXPECT_TRUE (s.isDeviceInLoader());

    // 3000 bytes make five full blocks of 512 and a sixth of 440, so the padded image the loader
    // should hold has 3072 bytes.
    const auto image = makeImage (3000);
    // The name is in capitals while the pattern for the Vantel M is in small letters, so this also
    // shows that case does not matter.
    view.files.push_back (writeFirmware ("VANTEL_M_V1.BIN", image));
    click (UpgradeStep::loadFile);
    EXPECT_TRUE (view.asked.contains ("Choose The Firmware File *.bin"));
    EXPECT_EQ (s.getStep(), UpgradeStep::loadFile);
    EXPECT_EQ (enabledSteps(), "--234");

    // Both start at values that the checks below refuse, so a callback that never ran cannot pass
    // unnoticed. The same goes for the three flags further down.
    double progressBehindTheBox = -1;
    bool busyBehindTheBox = true;
    view.onMessage = [&]
    {
        progressBehindTheBox = s.getProgress();
        busyBehindTheBox = s.isBusy();
    };

    // While the upload runs the message loop, the session is busy and the program knows not to end.
    bool busyDuringUpload = false, runningDuringUpload = false, mayCloseDuringUpload = true;
    // This only queues the call. It runs inside the click on Upgrade, when the session pumps the
    // message loop between its polls; until then no transfer is counted, as the next check shows.
    // It refers to local variables, so it has to run before the test ends.
    juce::MessageManager::callAsync ([&]
                                     {
                                         busyDuringUpload = s.isBusy();
                                         mayCloseDuringUpload = s.mayClose();
                                         runningDuringUpload = transfers.any(); });
    EXPECT_FALSE (transfers.any());
    click (UpgradeStep::upgrade);
    EXPECT_TRUE (busyDuringUpload);
    EXPECT_FALSE (mayCloseDuringUpload);
    EXPECT_TRUE (runningDuringUpload);
    EXPECT_FALSE (transfers.any());
    EXPECT_FALSE (busyBehindTheBox);

    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade Success: Your firmware has been upgraded!"));
    EXPECT_DOUBLE_EQ (progressBehindTheBox, 1.0) << "the bar stands at its end behind the box";
    // Compared with padding, since the loader stores whole blocks. A lost, doubled or misplaced
    // block would show, because the bytes of makeImage differ from block to block.
    EXPECT_EQ (midi->lastLoaderImage(), padded (image));

    // The wizard stays at its end, saying so, until it is closed; Connect starts another run.
    EXPECT_EQ (s.getStep(), UpgradeStep::upgrade);
    EXPECT_EQ (s.getProgress(), 1.0);
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_EQ (s.getStatusText(), "Upgrade done: the Vantel M runs \"VANTEL_M_V1.BIN\"");
    EXPECT_EQ (view.status, s.getStatusText());
    // The upload object outlives the transfer, but it must have let go of the MIDI ports.
    EXPECT_FALSE (s.getUpload()->areDevicesOpen());
    EXPECT_FALSE (s.isDeviceInLoader());

    EXPECT_TRUE (s.mayClose()) << "once the upload is over the view may close";
    EXPECT_EQ (view.messages.size(), 1) << "without a question";
}

TEST_F (Upgrade, AnUpgradeCutShortIsFinishedFromTheLoadersPort)
{
    // The 3 counts from zero, so the fourth block fails after three were confirmed; the journal's
    // test sees the same fault as "block 4 of 6". With "once" the fault is used up, and the second
    // upload gets through.
    useDevices ({ "Vantel M" }, "block:3:once");
    auto& s = open (117, false);
    reachTheLoader();
    const auto image = makeImage (3000);
    const auto firmware = writeFirmware ("vantel_m_v2.bin", image);
    view.files.push_back (firmware);
    click (UpgradeStep::loadFile);
    click (UpgradeStep::upgrade);

    ASSERT_EQ (view.messages.size(), 1);
    EXPECT_TRUE (view.messages[0].startsWith ("Firmware Upgrade Error: Could not write new firmware\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\""));
    EXPECT_EQ (view.notices[0], UpgradeView::Notice::warning);
    EXPECT_TRUE (s.isDeviceInLoader());
    // The device still waits in its loader, but a failed upload leaves only Connect on: the way
    // back in goes through choosing the loader's port.
    EXPECT_EQ (enabledSteps(), "0----");

    // Closing the view now asks first; the user stays.
    view.confirmAnswer = false;
    // With the device in its loader, mayClose asks through confirm and passes on the answer. The
    // question becomes messages[1], after the upload's error.
    EXPECT_FALSE (s.mayClose());
    EXPECT_TRUE (view.messages[1].startsWith ("Firmware Upgrade Not Finished: Your device is in firmware upgrade mode and waits for its new firmware.")) << view.messages[1];
    EXPECT_TRUE (view.messages[1].endsWith ("[Close/Cancel]"));

    // Connect finds the loader's port alone; the user continues with the device offered first.
    juce::StringArray listed;
    view.listAnswer = [&listed] (const juce::StringArray& items)
    {
        listed = items;
        return std::optional<int> (0);
    };
    view.ports = { "Orvel firmware upgrade" };
    // Drops the two lists recorded by reachTheLoader, so that the check below sees this Connect
    // alone.
    view.offered.clear();
    click (UpgradeStep::connect);
    EXPECT_EQ (view.offered, juce::StringArray ("Orvel firmware upgrade"));
    EXPECT_EQ (listed.size(), 19);
    EXPECT_EQ (listed[0], "Vantel M") << "the editor's unit first";
    EXPECT_EQ (s.getProductId(), 117);
    EXPECT_EQ (view.title, "Firmware Upgrade: Vantel M");
    // Choosing a loader's port and confirming the product skips Erase and Activate, since the
    // device is already where those two would bring it.
    EXPECT_EQ (s.getStep(), UpgradeStep::activate) << "on at Select Version, the loader open";
    EXPECT_EQ (enabledSteps(), "0123-");
    EXPECT_TRUE (s.getUpload()->areDevicesOpen());

    // The first upload used up the scripted file, so it is queued again.
    view.files.push_back (firmware);
    click (UpgradeStep::loadFile);
    click (UpgradeStep::upgrade);
    EXPECT_EQ (view.messages[view.messages.size() - 1], "Firmware Upgrade Success: Your firmware has been upgraded!");
    EXPECT_EQ (midi->lastLoaderImage(), padded (image)) << "the loader ends with the whole image";
    // After the reset the simulated device has given up the loader's port and shows its normal
    // one.
    EXPECT_EQ (midi->getOutputNames(), juce::StringArray ("Vantel M")) << "the surface is back";
    EXPECT_FALSE (s.isDeviceInLoader());

    // The view may close now without a question.
    const int shown = view.messages.size();
    EXPECT_TRUE (s.mayClose());
    EXPECT_EQ (view.messages.size(), shown);
}

TEST_F (Upgrade, AFailedUpgradeSendsTheUserBackToConnect)
{
    // With this fault the blocks go through and the reset afterwards fails, so the error names
    // that stage and not a block.
    useDevices ({ "Vantel M" }, "reset");
    auto& s = open (117, false);
    reachTheLoader();
    view.files.push_back (writeFirmware ("vantel_m_v1.bin", makeImage (600)));
    click (UpgradeStep::loadFile);
    click (UpgradeStep::upgrade);

    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade Error: Could not reset the device\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\", choose its firmware upgrade port (\"Orvel firmware upgrade\") and click \"Connect\" under the list; Kelo then offers to finish the upgrade: click \"Continue\"."));
    EXPECT_EQ (enabledSteps(), "0----");

    // The bar stays where the upload stopped (both blocks confirmed), under the stage that failed.
    EXPECT_DOUBLE_EQ (s.getProgress(), 0.8 + 0.2 * 600 / 603);
    EXPECT_EQ (s.getStatusText(), "Upgrade failed: Could not reset the device");
    EXPECT_EQ (view.status, s.getStatusText());

    // The run that finishes it no longer says the upgrade failed.
    view.ports = juce::StringArray ("Orvel firmware upgrade");
    view.listAnswer = [] (const juce::StringArray&)
    { return std::optional<int> (0); };
    click (UpgradeStep::connect);
    EXPECT_EQ (s.getStep(), UpgradeStep::activate);
    // The view showed the failure until now, so this text was set again by the session when the
    // new run began.
    EXPECT_EQ (view.status, "Upgrade Progress");
}

TEST_F (Upgrade, RefusedChoicesLoadNothing)
{
    auto& s = open (117, false);
    reachTheLoader();

    // A file for the sibling model, then no file at all.
    view.files.push_back (writeFirmware ("vantel_m+_v1.bin", makeImage (600)));
    view.files.push_back (std::nullopt);
    click (UpgradeStep::loadFile);
    // The start folder is recorded before the script answers, so it is known for cancelled dialogs
    // too.
    EXPECT_EQ (view.startedAt, juce::File::getSpecialLocation (juce::File::userHomeDirectory)) << "before any choice, in the home folder";
    EXPECT_EQ (view.messages, juce::StringArray ("Load File: Not the matching firmware ! The Vantel M takes a file named like *vantel_m*.bin, and not *vantel_m+*; this one is named \"vantel_m+_v1.bin\"."));
    EXPECT_EQ (view.notices[0], UpgradeView::Notice::warning);
    // Takes the nullopt queued above, which cancels the dialog.
    click (UpgradeStep::loadFile);
    // The refused file still moved the remembered folder: it is the place the user last looked in,
    // whether or not the file was taken.
    EXPECT_EQ (view.startedAt, temp.folder) << "the chooser starts in the last file's folder";
    EXPECT_EQ (s.getStep(), UpgradeStep::activate);
    // An image size of zero shows that the refused file never got as far as the upload.
    EXPECT_EQ (s.getUpload()->getImageSize(), 0u);

    // A loader port that cannot be opened: the dialog confirmed with an empty list.
    useDevices ({});
    view.ports = { "" };
    click (UpgradeStep::activate);
    // Nothing follows the colon because the port "chosen" from the empty list has an empty name.
    EXPECT_EQ (view.messages[1], "Midi Device: Could not open the selected MIDI input device: ");
    // A failed Activate takes the session back to Erase, the step before it, although the loader
    // had been active.
    EXPECT_EQ (s.getStep(), UpgradeStep::erase);
}

TEST_F (Upgrade, TheLastFolderOutlivesTheSessionButTheOverrideDoesNot)
{
    auto& first = open (117, false);
    first.toggleProductOverride();
    EXPECT_TRUE (first.isProductOverride());
    view.files.push_back (writeFirmware ("vantel_m_v1.bin", makeImage (600)));
    // Loads without connecting; the preset product 117 is enough to judge the file's name.
    click (UpgradeStep::loadFile);
    EXPECT_EQ (memory.lastFirmwareFolder, temp.folder);

    auto& second = open (117, false);
    EXPECT_FALSE (second.isProductOverride());
    // No file is scripted for the new view, so this dialog is cancelled. It is opened only to see
    // where it starts.
    click (UpgradeStep::loadFile);
    EXPECT_EQ (view.startedAt, temp.folder) << "the next session's chooser starts where the last one's file lay";
}

TEST_F (Upgrade, APortThatNamesNoProductIsUpgradedAsTheProductChosen)
{
    // A Vantel M that the system calls by a name of its own, without the T key.
    useDevices ({ "117:USB Audio Device" });
    auto& s = open (118, false);
    juce::StringArray listed;
    view.listAnswer = [&listed] (const juce::StringArray& items)
    {
        listed = items;
        // The position is looked up by name because the order of the list changes with the preset
        // and with what was remembered.
        return std::optional<int> (items.indexOf ("Vantel M"));
    };
    view.ports = { "USB Audio Device", "Orvel firmware upgrade" };

    click (UpgradeStep::connect);
    EXPECT_EQ (listed[0], "Vantel X") << "the editor's unit first";
    // The user's answer wins over the preset 118, and without switching the override on.
    EXPECT_EQ (s.getProductId(), 117);
    EXPECT_EQ (view.title, "Firmware Upgrade: Vantel M");
    EXPECT_EQ (enabledSteps(), "01---");
    EXPECT_FALSE (s.isProductOverride());

    click (UpgradeStep::erase);
    click (UpgradeStep::activate);
    ASSERT_EQ (s.getStep(), UpgradeStep::activate) << view.messages.joinIntoString ("\n");
    const auto image = makeImage (1200);
    view.files.push_back (writeFirmware ("vantel_m_v3.bin", image));
    click (UpgradeStep::loadFile);
    click (UpgradeStep::upgrade);
    EXPECT_EQ (midi->lastLoaderImage(), padded (image));
    EXPECT_EQ (s.getStep(), UpgradeStep::upgrade);
}

TEST_F (Upgrade, EraseGoesToTheOutputPairedWithTheInputChosen)
{
    // Windows' names for a second pair of ports, and names that differ by a direction word.
    for (const juce::String pair : { "MIDIIN2 (Vantel M)|MIDIOUT2 (Vantel M)", "Vantel M MIDI In|Vantel M MIDI Out" })
    {
        // An entry with a bar gives the input's name and then the output's. The Vantel X comes
        // first and is also the preset, so a session that fell back on the first output or on the
        // preset would be caught.
        useDevices ({ "Vantel X", pair });
        auto& s = open (118, false);
        const auto input = pair.upToFirstOccurrenceOf ("|", false, false);
        view.ports = { input, "Orvel firmware upgrade" };

        click (UpgradeStep::connect);
        // 117 comes from the name inside the port's name, "Vantel M", and not from the preset.
        EXPECT_EQ (s.getProductId(), 117) << pair;
        click (UpgradeStep::erase);
        ASSERT_EQ (s.getStep(), UpgradeStep::erase) << pair << ": " << view.messages.joinIntoString ("\n");
        // A simulated surface hears only through its output: the request reached the one paired.
        EXPECT_EQ (midi->findSurface (input)->getNumReceived(), 1) << pair;
        click (UpgradeStep::activate);
        EXPECT_EQ (s.getStep(), UpgradeStep::activate) << pair << ": " << view.messages.joinIntoString ("\n");

        // Activate offers the loader first, chosen, ahead of another unit that runs its firmware.
        ASSERT_EQ (view.offered.size(), 2);
        EXPECT_TRUE (view.offered[0].startsWith ("Vantel X|")) << view.offered[0];
        // On Connect the Vantel X led the list; now that a loader is expected, the loader's port
        // has moved ahead of it.
        EXPECT_TRUE (view.offered[1].startsWith ("Orvel firmware upgrade|Vantel X")) << view.offered[1];
    }
}

TEST_F (Upgrade, AnInputWithoutAnOutputOrAHeldPortIsNamedAtOnce)
{
    // New-style names that differ by more than a direction word pair with nothing.
    useDevices ({ "117:nanoKEY2 _ KEYBOARD|nanoKEY2" });
    open (117, false);
    view.ports = { "nanoKEY2 _ KEYBOARD" };
    view.listAnswer = [] (const juce::StringArray&)
    { return std::optional<int> (0); };
    click (UpgradeStep::connect);
    // The list question would have been recorded here as well. That the pairing error stands alone
    // shows it comes before the user is asked for the product, although an answer was ready.
    EXPECT_EQ (view.messages, juce::StringArray ({ "Firmware Upgrade: nanoKEY2 _ KEYBOARD: Kelo finds no MIDI output that belongs with this input (it pairs ports of the same name, or of names that differ only by a word such as In and Out)" }));
    EXPECT_EQ (enabledSteps(), "0----");

    useDevices ({ "Vantel M" }, "held");
    auto& s = open (117, false);
    view.messages.clear();
    view.ports = { "Vantel M" };
    click (UpgradeStep::connect);
    // Connect went through without a word about the held port; the trouble shows when Erase opens
    // it to send its request.
    click (UpgradeStep::erase);
    EXPECT_EQ (view.messages, juce::StringArray ({ "Firmware Upgrade: Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again." }));
    // The request never left, so the device must not be counted as waiting in its loader.
    EXPECT_FALSE (s.isDeviceInLoader());
}

TEST_F (Upgrade, TheProductChosenForAPortIsOfferedFirstNextTime)
{
    useDevices ({ "117:USB Audio Device" });
    juce::StringArray listed;

    // Both rounds use a new session with the same preset. What carries over is the fixture's
    // memory, where the first round's answer is kept under the port's name.
    for (int run = 0; run < 2; ++run)
    {
        auto& s = open (118, false);
        view.listAnswer = [&listed] (const juce::StringArray& items)
        {
            listed = items;
            return std::optional<int> (items.indexOf ("Vantel M+"));
        };
        view.ports = { "USB Audio Device" };
        click (UpgradeStep::connect);
        EXPECT_EQ (s.getProductId(), 156) << run << ": " << view.messages.joinIntoString ("\n");
        // The first time the preset 118 leads; the second time the remembered answer comes before
        // it.
        EXPECT_EQ (listed[0], run == 0 ? "Vantel X" : "Vantel M+") << run;
    }
}

TEST_F (Upgrade, TheJournalFollowsTheDeviceIntoItsLoaderAndOut)
{
    useDevices ({ "Vantel M" }, "block:3:once");
    auto& s = open (117, false);
    reachTheLoader();

    // Taken as a copy, so its start time can still be compared further down, after the journal has
    // changed.
    const auto entry = memory.journal.getOpenEntry();
    ASSERT_TRUE (entry.has_value()) << "written when the device was asked into its loader";
    EXPECT_EQ (entry->productId, 117);
    EXPECT_EQ (entry->port, "Vantel M");

    view.files.push_back (writeFirmware ("vantel_m_v2.bin", makeImage (3000)));
    click (UpgradeStep::loadFile);
    // The choice of a file fills in the entry that Erase opened, before a single block is sent.
    EXPECT_EQ (memory.journal.getOpenEntry()->firmwareFile, "vantel_m_v2.bin");

    click (UpgradeStep::upgrade);
    EXPECT_EQ (s.getStatusText(), "Upgrade failed at block 4 of 6: Could not write new firmware");
    // 1536 is three blocks of 512, and the divisor is again the image's size plus 3: 0.8 + 0.2 *
    // 0.511 makes about 0.902.
    EXPECT_DOUBLE_EQ (s.getProgress(), 0.8 + 0.2 * 1536 / 3003) << "three blocks were confirmed";
    // The journal keeps the very words of the status, so a later run can tell where the upgrade
    // stopped.
    EXPECT_EQ (memory.journal.getOpenEntry()->outcome, s.getStatusText());

    // The next session, with the Vantel X shown in the editor: the journal's product comes first
    // and is named.
    auto& next = open (118, false);
    juce::StringArray listed;
    view.listAnswer = [&listed] (const juce::StringArray& items)
    {
        listed = items;
        return std::optional<int> (0);
    };
    view.ports = { "Orvel firmware upgrade" };
    click (UpgradeStep::connect);
    // The open journal entry outranks the preset 118 in the order of the list.
    EXPECT_EQ (listed[0], "Vantel M");
    ASSERT_EQ (view.messages.size(), 1);
    EXPECT_TRUE (view.messages[0].contains ("\n\nThe Vantel M was left in its loader on " + describeTime (entry->started) + " (asked on the port \"Vantel M\"). To finish its upgrade, keep it chosen")) << view.messages[0];
    EXPECT_EQ (next.getProductId(), 117);

    // The view is new, so the file has to be scripted again. The devices are the same ones, with
    // the fault already used up, and this upload completes.
    view.files.push_back (writeFirmware ("vantel_m_v2.bin", makeImage (3000)));
    click (UpgradeStep::loadFile);
    click (UpgradeStep::upgrade);
    EXPECT_EQ (next.getStep(), UpgradeStep::upgrade);
    EXPECT_FALSE (memory.journal.getOpenEntry().has_value()) << "ended once the device was back";
    EXPECT_EQ (memory.journal.getEntries().getLast().outcome, outcomes::upgraded);
}

TEST_F (Upgrade, AnotherProductThanTheJournalsAsksAgainWithAWarning)
{
    // The "loader:" prefix starts the simulated device in its loader, as if an earlier run had
    // left it there.
    useDevices ({ "loader:Vantel M" });
    // Opens the entry for a Vantel M by hand, in place of an Erase that this test never does.
    memory.journal.deviceSentToLoader (117, "Vantel M", {}, {});

    // The refusal has to come first: it leaves the entry at product 117, so the second round gets
    // the same warning. After a confirmation the entry says 118, and a Vantel X would no longer
    // contradict it.
    for (bool confirmed : { false, true })
    {
        auto& s = open (117, false);
        view.confirmAnswer = confirmed;
        view.listAnswer = [] (const juce::StringArray& items)
        { return std::optional<int> (items.indexOf ("Vantel X")); };
        view.ports = { "Orvel firmware upgrade" };
        click (UpgradeStep::connect);

        ASSERT_EQ (view.messages.size(), 2) << confirmed;
        EXPECT_EQ (view.messages[1], "Another Product's Firmware: The device in this loader was sent there as a Vantel M, not as a Vantel X. A Vantel X's firmware can leave it unusable.\n\nFinish the upgrade as a Vantel X anyway? [Continue/Cancel]");
        // The first notice belongs to the second message, as the list question before it records
        // none.
        EXPECT_EQ (view.notices[0], UpgradeView::Notice::warning);
        // Declining leaves the session where a fresh one starts, with nothing taken up.
        EXPECT_EQ (s.getStep(), confirmed ? UpgradeStep::activate : UpgradeStep::none);
        EXPECT_EQ (s.isDeviceInLoader(), confirmed);
    }

    // Taken as a Vantel X, the journal now says so.
    EXPECT_EQ (memory.journal.getOpenEntry()->productId, 118);
}

TEST_F (Upgrade, TheDeviceBackUnderItsNameIsNoLongerInItsLoader)
{
    // The wizard closed after Erase; the user switched the device off and on.
    useDevices ({ "Vantel M" });
    auto& s = open (117, false);
    view.ports = { "Vantel M" };
    click (UpgradeStep::connect);
    click (UpgradeStep::erase);
    EXPECT_TRUE (s.isDeviceInLoader());
    ASSERT_TRUE (memory.journal.getOpenEntry().has_value());

    // A new set of devices under the open session stands for the restart: the loader's port is
    // gone and the Vantel M is back under its own name.
    useDevices ({ "Vantel M" });
    view.ports = { "Vantel M" };
    click (UpgradeStep::connect);
    EXPECT_FALSE (s.isDeviceInLoader());
    EXPECT_FALSE (memory.journal.getOpenEntry().has_value());
    // The outcome is cameBack and not upgraded, because the device returned without an upload.
    EXPECT_EQ (memory.journal.getEntries().getLast().outcome, outcomes::cameBack);

    const int shown = view.messages.size();
    EXPECT_TRUE (s.mayClose());
    EXPECT_EQ (view.messages.size(), shown) << "closing asks nothing";
}

TEST_F (Upgrade, ContinueRefusesALoaderPortThatDoesNotOpen)
{
    // The fault makes the first opening of the port fail and lets the next one through, which the
    // second half of the test needs.
    useDevices ({ "loader:Vantel M" }, "busy:once");
    auto& s = open (117, false);
    view.listAnswer = [] (const juce::StringArray&)
    { return std::optional<int> (0); };
    view.ports = { "Orvel firmware upgrade" };
    click (UpgradeStep::connect);

    // The first message is the question for the product, answered with Continue; the second is the
    // failure to open the port.
    ASSERT_EQ (view.messages.size(), 2);
    EXPECT_EQ (view.messages[1], "Midi Device: Could not open the selected MIDI input device: Orvel firmware upgrade\n\n"
                                 "Orvel firmware upgrade: could not open device. Another program (a DAW?) may be using it: close it there, then try again.");
    EXPECT_EQ (s.getStep(), UpgradeStep::none);
    EXPECT_FALSE (s.isDeviceInLoader());
    // The order matters here: the port must open before the journal is written, or a device that
    // was never reached would be remembered as waiting.
    EXPECT_FALSE (memory.journal.getOpenEntry().has_value()) << "nothing was taken up";

    // The second time the port opens.
    view.ports = { "Orvel firmware upgrade" };
    click (UpgradeStep::connect);
    // The same session recovers by a second Connect; its earlier failure left nothing behind that
    // stands in the way.
    EXPECT_EQ (s.getStep(), UpgradeStep::activate);
    EXPECT_TRUE (s.isDeviceInLoader());
}

TEST (FirmwareFile, IsCheckedForTheProductAndTheLoader)
{
    const testsupport::TempFolder temp;

    struct Case
    {
        const char* name;
        int size;
        int productId;
        const char* refusal;
    };

    // Both limits are inclusive: 512 and 63487 pass while 511 and 63488 do not. 63488 is exactly
    // 124 blocks of 512, so the largest file still leaves one byte of its last block to padding.
    const Case cases[] = {
        { "vantel_m_v1.bin", 512, 117, nullptr },
        { "VANTEL_M_V1.BIN", 63487, 117, nullptr },
        { "vantel_m_tiny.bin", 100, 117, "Wrong file size: a firmware file has between 512 and 63487 bytes, this one has 100." },
        { "vantel_m_v1.bin", 511, 117, "Wrong file size: a firmware file has between 512 and 63487 bytes, this one has 511." },
        { "vantel_m_v1.bin", 63488, 117, "Wrong file size: a firmware file has between 512 and 63487 bytes, this one has 63488." },
        { "vantel_x_v1.bin", 1000, 117, "Not the matching firmware ! The Vantel M takes a file named like *vantel_m*.bin, and not *vantel_m+*; this one is named \"vantel_x_v1.bin\"." },
        { "vantel_x+_v1.bin", 1000, 118, "Not the matching firmware ! The Vantel X takes a file named like *vantel_x*.bin, and not *vantel_x+*; this one is named \"vantel_x+_v1.bin\"." },
        { "vantel_m_v1.bin", 1000, 156, "Not the matching firmware ! The Vantel M+ takes a file named like *vantel_m+*.bin; this one is named \"vantel_m_v1.bin\"." },
        { "missing_vantel_m.bin", -1, 117, "The firmware file \"missing_vantel_m.bin\" cannot be read." },
    };

    for (auto& c : cases)
    {
        const auto file = temp.folder.getChildFile (c.name);
        // Several rows share a name, so the file of an earlier row has to go first. A size of -1
        // then leaves no file at all, which is the unreadable case.
        file.deleteFile();

        if (c.size >= 0)
            file.replaceWithData (makeImage ((size_t) c.size).data(), (size_t) c.size);

        const auto checked = checkFirmwareFile (file, c.productId, true);
        // An accepted file gives an empty error message, which is why a row without a refusal is
        // compared with "".
        EXPECT_EQ (checked.getErrorMessage(), c.refusal != nullptr ? c.refusal : "") << c.name << " " << c.size;
    }

    // A download is not judged by its name.
    const auto download = temp.folder.getChildFile ("download.tmp");
    download.replaceWithData (makeImage (600).data(), 600);
    EXPECT_TRUE (checkFirmwareFile (download, 117, false).wasOk());
}

TEST_F (Upgrade, AFileTheLoaderWouldRefuseIsRefusedWhenChosen)
{
    auto& s = open (117, false);
    reachTheLoader();
    view.files.push_back (writeFirmware ("vantel_m_tiny.bin", makeImage (100)));
    click (UpgradeStep::loadFile);

    EXPECT_EQ (view.messages, juce::StringArray ("Load File: Wrong file size: a firmware file has between 512 and 63487 bytes, this one has 100."));
    // The refusal leaves the session at Activate, so another file can be chosen without going
    // through the loader again.
    EXPECT_EQ (s.getStep(), UpgradeStep::activate) << "Upgrade stays off";
    EXPECT_FALSE (s.isStepEnabled (UpgradeStep::upgrade));
}

namespace
{
/** A Vantel M catalogue offering 1.0 and 1.10 of the image, on loopback. */
struct SignedServer
{
    explicit SignedServer (std::string imageIn)
        : image (std::move (imageIn))
    {
        // Both versions are served from the same bytes, so one digest and one size are right for
        // either entry.
        const auto digest = juce::SHA256 (image.data(), image.size()).toHexString().toStdString();
        catalogue = "<firmwares serial=\"1\" expires=\"2099-01-01\">";

        for (const char* v : { "1.0", "1.10" })
            catalogue += std::string ("<firmware pid=\"117\" name=\"Vantel M\" version=\"") + v + "\" fw=\"m/" + v + ".bin\" sha256=\"" + digest + "\" size=\"" + std::to_string (image.size()) + "\"/>";

        catalogue += "</firmwares>";
    }

    std::string image, catalogue, signature;
    // The handler reads the strings above on each request, so a test can change the signature
    // between two sessions. They are declared before the server and so outlive it. The handler
    // also keeps a pointer to this object, which therefore must not be moved. While the signature
    // is empty its path answers 404, and the catalogue counts as unsigned.
    LoopbackServer server { [this] (const juce::String& path)
                            {
                                if (path == "/firmware.xml")
                                    return LoopbackServer::Response { 200, catalogue };
                                if (path == "/firmware.xml.minisig" && ! signature.empty())
                                    return LoopbackServer::Response { 200, signature };
                                if (path.startsWith ("/m/"))
                                    return LoopbackServer::Response { 200, image };
                                return LoopbackServer::Response { 404 }; } };
    // Comes after the server because it needs the server's address, and is taken back before the
    // server stops.
    const testsupport::ScopedEnvironment setting { "KELO_FIRMWARE_SERVER", server.getBaseUrl() };
};
} // namespace

TEST_F (Upgrade, SelectVersionSaysWhoSignedTheCatalogueOrWhyItWasNotBelieved)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("own-settings"));
    const testsigner::TestKeyPair maker, stranger;
    SignedServer catalogue (makeImage (1500));

    // Unsigned, from a server that never signed: offered, with the notice.
    auto& s = open (117, true);
    click (UpgradeStep::loadFile);
    // No version is scripted, so the dialog is cancelled; the status was copied while it was open.
    EXPECT_EQ (view.statusAtVersions, "The firmware catalogue is not signed: Kelo cannot tell whether its images come from the maker.");

    // Signed by a key the setting gives.
    memory.trustedKeys = maker.publicKeyLine();
    // Signs the finished text exactly as the server sends it. A change to the catalogue after this
    // line would need a new signature.
    catalogue.signature = maker.sign (catalogue.catalogue);
    open (117, true);
    click (UpgradeStep::loadFile);
    EXPECT_EQ (view.statusAtVersions, "The firmware catalogue is signed by key 0x" + maker.keyIdText() + ".");

    // Refused: the user is told why, and may choose a file instead.
    catalogue.signature = stranger.sign (catalogue.catalogue);
    open (117, true);
    click (UpgradeStep::loadFile);
    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Catalogue: The firmware catalogue is signed by key 0x" + stranger.keyIdText() + ", which Kelo does not trust. Nothing was taken from it.\n\nYou can choose a firmware file from the disk instead."));
    // The version dialog is missing from the list: a refused catalogue is not offered at all, and
    // the session goes straight to the file chooser.
    EXPECT_EQ (view.asked, juce::StringArray ("Choose The Firmware File *.bin"));
    juce::ignoreUnused (s);
}

TEST_F (Upgrade, AnOlderVersionThanTheLastUpgradeAsksFirst)
{
    const testsupport::ScopedSettingsFolder settings (temp.folder.getChildFile ("own-settings"));
    SignedServer catalogue (makeImage (1500));
    // Together with the next line this leaves an ended entry saying that a Vantel M was upgraded
    // to 1.10, which is what the versions are compared with.
    memory.journal.deviceSentToLoader (117, "Vantel M", "1.10.bin", "1.10");
    memory.journal.deviceCameBack (117, true);

    for (const bool answer : { false, true })
    {
        auto& s = open (117, true);
        view.version = "1.0";
        view.confirmAnswer = answer;
        click (UpgradeStep::loadFile);

        // Exactly one message in either round. Choosing 1.0, even when confirmed, does not count
        // as an upgrade, so the next session still compares with 1.10.
        ASSERT_EQ (view.messages.size(), 1) << view.messages.joinIntoString ("\n");
        EXPECT_TRUE (view.messages[0].startsWith ("Older Firmware: Version 1.0 is older than 1.10, which this Vantel M was last upgraded to.")) << view.messages[0];
        // Declining leaves the session at Activate, the step before Select Version, even though
        // this one never connected to a device.
        EXPECT_EQ (s.getStep(), answer ? UpgradeStep::loadFile : UpgradeStep::activate) << "confirmed: " << (int) answer;
    }

    // A newer one goes without a question.
    auto& s = open (117, true);
    // This is the same version as the last upgrade, so an equal one passes without a question too.
    view.version = "1.10";
    click (UpgradeStep::loadFile);
    EXPECT_TRUE (view.messages.isEmpty()) << view.messages.joinIntoString ("\n");
    EXPECT_EQ (s.getStep(), UpgradeStep::loadFile);
}

TEST_F (Upgrade, LoadFileSaysWhetherTheFileIsSignedAndRefusesOneThatDoesNotMatch)
{
    const testsigner::TestKeyPair maker;
    memory.trustedKeys = maker.publicKeyLine();
    const auto image = makeImage (1500);
    const auto file = writeFirmware ("vantel_m_v1.bin", image);
    // A file's signature is looked for beside it, under its full name with .minisig added.
    const auto signatureFile = temp.folder.getChildFile ("vantel_m_v1.bin.minisig");

    struct Case
    {
        const char* what;
        std::string signature;
        juce::String status, message;
    };

    // An empty signature means that no .minisig file is written. The last row is signed by the
    // trusted key but over one more byte, so the key is accepted and only the contents fail to
    // match.
    const Case cases[] = {
        { "none", {}, "Ready to upload \"vantel_m_v1.bin\" (the file is not signed)", {} },
        { "the maker's", maker.sign (image), "Ready to upload \"vantel_m_v1.bin\" (the file is signed by key 0x" + maker.keyIdText() + ")", {} },
        { "of other bytes", maker.sign (image + "!"), "Upgrade Progress", "Load File: The firmware file \"vantel_m_v1.bin\" does not match its signature: it was changed after it was signed. Nothing was taken from it." },
    };

    for (const auto& c : cases)
    {
        // Without this the signature of the row before would still lie beside the file and be
        // taken for this row's.
        signatureFile.deleteFile();

        if (! c.signature.empty())
            signatureFile.replaceWithData (c.signature.data(), c.signature.size());

        auto& s = open (117, false);
        view.files.push_back (file);
        click (UpgradeStep::loadFile);

        // In the refused case this is the text a new view starts with: the file never became ready
        // to upload.
        EXPECT_EQ (view.status, c.status) << c.what;
        EXPECT_EQ (view.messages.joinIntoString ("\n"), c.message) << c.what;
        // A row with an expected message is a refusal, and the session must then stop short of the
        // step that would enable Upgrade.
        EXPECT_EQ (s.getStep(), c.message.isEmpty() ? UpgradeStep::loadFile : UpgradeStep::activate) << c.what;
    }
}

} // namespace firmware
