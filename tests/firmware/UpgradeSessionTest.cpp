#include "firmware/UpgradeSession.h"
#include "firmware/UpgradeFixture.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

using namespace orvel;

namespace
{
/** Stands in for the wizard's window: answers the session's questions from a script and records
    what it was shown, in the forms the program's prompts record them.
*/
class ScriptedView final : public UpgradeView
{
public:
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
        asked.add (dialogTitle);

        if (ports.isEmpty())
            return std::nullopt;

        offered.add (names.joinIntoString ("|"));
        const auto wanted = ports[0];
        ports.remove (0);
        return names.contains (wanted) ? wanted : names[0];
    }

    std::optional<int> chooseFromList (const juce::String& dialogTitle, const juce::String& text, const juce::StringArray& names, const juce::String& confirmText, const juce::String& cancelText) override
    {
        messages.add (dialogTitle + ": " + text + " {" + names.joinIntoString ("|") + "} [" + confirmText + "/" + cancelText + "]");
        return listAnswer != nullptr ? listAnswer (names) : std::nullopt;
    }

    std::optional<juce::ValueTree> chooseVersion (const juce::String& dialogTitle, juce::ValueTree&) override
    {
        asked.add (dialogTitle);
        return std::nullopt;
    }

    std::optional<juce::File> chooseFile (const juce::String& dialogTitle, const juce::String& patterns, const juce::File& start) override
    {
        asked.add (dialogTitle + " " + patterns);
        startedAt = start;

        if (files.empty())
            return std::nullopt;

        auto file = files.front();
        files.pop_front();
        return file;
    }

    bool confirm (Notice notice, const juce::String& dialogTitle, const juce::String& text, const juce::String& confirmText, const juce::String& cancelText) override
    {
        showMessage (notice, dialogTitle, text + " [" + confirmText + "/" + cancelText + "]");
        return confirmAnswer;
    }

    void showMessage (Notice notice, const juce::String& dialogTitle, const juce::String& text) override
    {
        messages.add (dialogTitle + ": " + text);
        notices.push_back (notice);

        if (onMessage != nullptr)
            onMessage();
    }

    bool pause (int milliseconds) override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        return true;
    }

    juce::StringArray ports;
    std::deque<std::optional<juce::File>> files;
    std::function<std::optional<int> (const juce::StringArray&)> listAnswer;
    std::function<void()> onMessage;
    bool confirmAnswer = true;

    juce::String title { "Orvel Firmware Upgrade" }, status { "Upgrade Progress" };
    juce::StringArray titles, asked, messages, offered;
    std::vector<Notice> notices;
    juce::File startedAt;
};

class Upgrade : public UpgradeFixture
{
protected:
    Upgrade() { useDevices ({ "Vantel M" }); }
    ~Upgrade() override
    {
        session = nullptr;
    }

    UpgradeSession& open (int presetProductId, bool catalogueMode)
    {
        session = nullptr;
        view = ScriptedView();
        session = std::make_unique<UpgradeSession> (view, presetProductId, catalogueMode, memory, quickTiming());
        return *session;
    }

    juce::String enabledSteps() const
    {
        juce::String s;
        for (int i = 0; i < UpgradeSession::numSteps; ++i)
            s << (session->isStepEnabled (i) ? juce::String (i) : "-");
        return s;
    }

    void click (int step) { session->runStep (step); }

    /** Connect, Erase and Activate with the simulated Vantel M and its loader. */
    void reachTheLoader()
    {
        view.ports = { "Vantel M", "Orvel firmware upgrade" };
        click (0);
        click (1);
        click (2);
        ASSERT_EQ (session->getStepIndex(), 2) << view.messages.joinIntoString ("\n");
    }

    ScriptedView view;
    std::unique_ptr<UpgradeSession> session;
};
} // namespace

TEST (UpgradeSteps, NamesAndInstructions)
{
    EXPECT_EQ (UpgradeSession::getStepName (3, true), "Select Version");
    EXPECT_EQ (UpgradeSession::getStepName (3, false), "Load File");
    EXPECT_EQ (UpgradeSession::getStepName (5, true), "Invalid Step");
    EXPECT_EQ (UpgradeSession::getStepName (-1, true), "Invalid Step");

    const char* instructions[] = {
        "Please connect your Orvel device and click \"Connect\" button to create the connection.",
        "Click \"Erase\" button to enter into \"Firmware upgrade mode\".",
        "Click \"Activate\" button to activate the \"Firmware upgrade mode\".",
        "Click \"Select Version\", the process will automatically search for the most up to date firmware for your device at our website.",
        "Click \"Upgrade\" to start the file upload process.",
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (UpgradeSession::getStepInstruction (i, true), instructions[i]) << i;

    EXPECT_EQ (UpgradeSession::getStepInstruction (3, false), "Download the latest firmware on \"" KELO_WEBSITE_URL "\", then click the \"Load File\" button to browse the firmware file.");
    EXPECT_EQ (UpgradeSession::getStepInstruction (5, true), "");
}

TEST_F (Upgrade, ConnectTriesFiveTimesWithoutInputsThenOffersAnEmptyList)
{
    useDevices ({});
    open (117, true);

    click (0);

    EXPECT_EQ (view.titles, juce::StringArray ({ "Firmware Upgrade: (1)", "Firmware Upgrade: (2)", "Firmware Upgrade: (3)", "Firmware Upgrade: (4)", "Firmware Upgrade: (5)", "Firmware Upgrade" }));
    EXPECT_EQ (view.asked, juce::StringArray ("Choose Your Orvel Device"));
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_TRUE (view.messages.isEmpty()) << "cancelled: nothing to say";

    // The empty list confirmed: no device to judge, and the user is told so.
    view.ports = { "" };
    click (0);
    EXPECT_EQ (view.offered, juce::StringArray (""));
    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade: No MIDI device was found. Please connect your Orvel device and click \"Connect\" again."));
    EXPECT_EQ (view.notices, std::vector<UpgradeView::Notice> { UpgradeView::Notice::info });
    EXPECT_EQ (view.title, "Firmware Upgrade");
    EXPECT_EQ (enabledSteps(), "0----");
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

    const Case cases[] = {
        { "Vantel M+", false, "Firmware Upgrade: Vantel M+", nullptr, 156 },
        { "VANTEL-X", false, "Firmware Upgrade: Vantel X", nullptr, 118 },
        { "USB Audio Device", false, nullptr, "Firmware Upgrade: This device is not able to be upgraded by this software.", UnknownProductId },
        // The question also offers to finish an upgrade with the device; the script cancels it.
        { "Orvel firmware upgrade", false, nullptr, "Firmware Upgrade: It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn on the device and try again.\n\nIf an upgrade of it was cut short, you can finish it now instead: choose the device and click \"Continue\". {Vantel M|DorvoPro/DorvoEx|Dorvo Pro X|Vantel X|Dorvo Pro XS|Lumet 3Nano|Lumet 4Nano|Lumet 5Nano|Lumet 6Nano|Lumet 8Nano|Lumet 3X|Lumet 4X|Lumet 5X|Lumet 6X|Lumet 8X|Vantel M+|Vantel X+|Vantel B+|DorvoProG2/DorvoExG2} [Continue/Cancel]", UnknownProductId },
        { "USB Audio Device", true, "Firmware Upgrade: Vantel M", nullptr, 117 },
    };

    for (auto& c : cases)
    {
        useDevices ({ "Other", c.port });
        auto& s = open (117, true);
        EXPECT_FALSE (s.isProductOverride()) << "every session starts without the override";
        view.ports = { c.port };

        if (c.override)
        {
            s.toggleProductOverride();
            EXPECT_EQ (view.title, "Firmware Upgrade.");
        }

        click (0);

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

    const auto image = makeImage (3000);
    view.files.push_back (writeFirmware ("VANTEL_M_V1.BIN", image));
    click (3);
    EXPECT_TRUE (view.asked.contains ("Choose The Firmware File *.bin"));
    EXPECT_EQ (s.getStepIndex(), 3);
    EXPECT_EQ (enabledSteps(), "--234");

    double progressBehindTheBox = -1;
    bool busyBehindTheBox = true;
    view.onMessage = [&]
    {
        progressBehindTheBox = s.getProgress();
        busyBehindTheBox = s.isBusy();
    };

    // While the upload runs the message loop, the session is busy and the program knows not to end.
    bool busyDuringUpload = false, runningDuringUpload = false, mayCloseDuringUpload = true;
    juce::MessageManager::callAsync ([&]
                                     {
                                         busyDuringUpload = s.isBusy();
                                         mayCloseDuringUpload = s.mayClose();
                                         runningDuringUpload = isFirmwareTransferRunning(); });
    EXPECT_FALSE (isFirmwareTransferRunning());
    click (4);
    EXPECT_TRUE (busyDuringUpload);
    EXPECT_FALSE (mayCloseDuringUpload);
    EXPECT_TRUE (runningDuringUpload);
    EXPECT_FALSE (isFirmwareTransferRunning());
    EXPECT_FALSE (busyBehindTheBox);

    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade Success: Your firmware has been upgraded!"));
    EXPECT_DOUBLE_EQ (progressBehindTheBox, 0.8 + 0.2 * 3000 / 3003) << "the bar stands at its end behind the box";
    EXPECT_EQ (midi->lastLoaderImage(), padded (image));
    EXPECT_EQ (s.getStepIndex(), -1);
    EXPECT_EQ (s.getProgress(), 0.0);
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_EQ (s.getStatusText(), "Firmware Upgrade");
    EXPECT_EQ (view.status, "Firmware Upgrade");
    EXPECT_FALSE (s.getUpload()->areDevicesOpen());
    EXPECT_FALSE (s.isDeviceInLoader());

    EXPECT_TRUE (s.mayClose()) << "once the upload is over the view may close";
    EXPECT_EQ (view.messages.size(), 1) << "without a question";
}

TEST_F (Upgrade, AnUpgradeCutShortIsFinishedFromTheLoadersPort)
{
    useDevices ({ "Vantel M" }, "block:3:once");
    auto& s = open (117, false);
    reachTheLoader();
    const auto image = makeImage (3000);
    const auto firmware = writeFirmware ("vantel_m_v2.bin", image);
    view.files.push_back (firmware);
    click (3);
    click (4);

    ASSERT_EQ (view.messages.size(), 1);
    EXPECT_TRUE (view.messages[0].startsWith ("Firmware Upgrade Error: Could not write new firmware\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\""));
    EXPECT_EQ (view.notices[0], UpgradeView::Notice::warning);
    EXPECT_TRUE (s.isDeviceInLoader());
    EXPECT_EQ (enabledSteps(), "0----");

    // Closing the view now asks first; the user stays.
    view.confirmAnswer = false;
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
    view.offered.clear();
    click (0);
    EXPECT_EQ (view.offered, juce::StringArray ("Orvel firmware upgrade"));
    EXPECT_EQ (listed.size(), 19);
    EXPECT_EQ (listed[0], "Vantel M") << "the editor's unit first";
    EXPECT_EQ (s.getProductId(), 117);
    EXPECT_EQ (view.title, "Firmware Upgrade: Vantel M");
    EXPECT_EQ (s.getStepIndex(), 2) << "on at Select Version, the loader open";
    EXPECT_EQ (enabledSteps(), "0123-");
    EXPECT_TRUE (s.getUpload()->areDevicesOpen());

    view.files.push_back (firmware);
    click (3);
    click (4);
    EXPECT_EQ (view.messages[view.messages.size() - 1], "Firmware Upgrade Success: Your firmware has been upgraded!");
    EXPECT_EQ (midi->lastLoaderImage(), padded (image)) << "the loader ends with the whole image";
    EXPECT_EQ (midi->getOutputNames(), juce::StringArray ("Vantel M")) << "the surface is back";
    EXPECT_FALSE (s.isDeviceInLoader());

    // The view may close now without a question.
    const int shown = view.messages.size();
    EXPECT_TRUE (s.mayClose());
    EXPECT_EQ (view.messages.size(), shown);
}

TEST_F (Upgrade, AFailedUpgradeSendsTheUserBackToConnect)
{
    useDevices ({ "Vantel M" }, "reset");
    auto& s = open (117, false);
    reachTheLoader();
    view.files.push_back (writeFirmware ("vantel_m_v1.bin", makeImage (600)));
    click (3);
    click (4);

    EXPECT_EQ (view.messages, juce::StringArray ("Firmware Upgrade Error: Could not reset the device\n\nThe device may still be waiting in firmware upgrade mode. To finish the upgrade, click \"Connect\", choose its firmware upgrade port (\"Orvel firmware upgrade\") and click \"Continue\"."));
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_EQ (s.getProgress(), 0.0);
}

TEST_F (Upgrade, RefusedChoicesLoadNothing)
{
    auto& s = open (117, false);
    reachTheLoader();

    // A file for the sibling model, then no file at all.
    view.files.push_back (writeFirmware ("vantel_m+_v1.bin", makeImage (600)));
    view.files.push_back (std::nullopt);
    click (3);
    EXPECT_EQ (view.startedAt, juce::File::getSpecialLocation (juce::File::userHomeDirectory)) << "before any choice, in the home folder";
    EXPECT_EQ (view.messages, juce::StringArray ("Load File: Not the matching firmware !"));
    EXPECT_EQ (view.notices[0], UpgradeView::Notice::warning);
    click (3);
    EXPECT_EQ (view.startedAt, temp.folder) << "the chooser starts in the last file's folder";
    EXPECT_EQ (s.getStepIndex(), 2);
    EXPECT_EQ (s.getUpload()->getImageSize(), 0u);

    // A loader port that cannot be opened: the dialog confirmed with an empty list.
    useDevices ({});
    view.ports = { "" };
    click (2);
    EXPECT_EQ (view.messages[1], "Midi Device: Could not open the selected MIDI input device: ");
    EXPECT_EQ (s.getStepIndex(), 1);
}

TEST_F (Upgrade, TheLastFolderOutlivesTheSessionButTheOverrideDoesNot)
{
    auto& first = open (117, false);
    first.toggleProductOverride();
    EXPECT_TRUE (first.isProductOverride());
    view.files.push_back (writeFirmware ("vantel_m_v1.bin", makeImage (600)));
    click (3);
    EXPECT_EQ (memory.lastFirmwareFolder, temp.folder);

    auto& second = open (117, false);
    EXPECT_FALSE (second.isProductOverride());
    click (3);
    EXPECT_EQ (view.startedAt, temp.folder) << "the next session's chooser starts where the last one's file lay";
}
