/*
 * Drives the whole firmware wizard, from choosing a port to the finished upload, against a
 * simulated MIDI device, scripted answers to its dialogs and a small web server on loopback. The
 * fixture opens the wizard in its window, click() runs one step to its end, and the tests then
 * compare buttons, texts, titles and recorded messages. A step runs the message loop while it
 * waits, so whatever has to happen during a step is queued with callAsync before the click that
 * starts it. The steps build on each other: connect, erase, activate, load a file, upgrade.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "firmware/LoopbackServer.h"
#include "firmware/UpgradeFixture.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"
#include "wizard/FirmwareDialogs.h"
#include "wizard/FirmwareUpgradeComponent.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace wizard
{

namespace
{
/** Notes every title the window shows. */
struct TitleRecorder final : juce::ComponentListener
{
    // The wizard puts its state into the window's title, which in JUCE is the component's name, so
    // each change arrives here.
    void componentNameChanged (juce::Component& c) override { titles.add (c.getName()); }
    juce::StringArray titles;
};

// Adds the wizard, its window and the scripted prompts to UpgradeFixture, from which it takes the
// simulated devices and the state that is handed to the wizard.
class Wizard : public firmware::UpgradeFixture
{
protected:
    Wizard()
    {
        useDevices ({ "Vantel M" });
    }

    ~Wizard() override
    {
        if (window != nullptr)
            window->removeComponentListener (&titles);
        // The window shows the wizard without owning it, so it goes first.
        window = nullptr;
        // Clears the server setting, so that the next test does not start with the address of this
        // one.
        testsupport::host::setVariable ("KELO_FIRMWARE_SERVER", nullptr);
    }

    // Opens a new wizard in place of the one before. The reference it returns holds until the next
    // call of open().
    FirmwareUpgradeComponent& open (int presetProductId, bool catalogueMode, firmware::WizardTiming timing = firmware::quickTiming())
    {
        // The wizard's own window, kept off the desktop: a bare test display has no window manager.
        if (window != nullptr)
            window->removeComponentListener (&titles);

        // The old window still refers to the old wizard, so it has to be gone before the next line
        // replaces that wizard.
        window = nullptr;
        wizard = std::make_unique<FirmwareUpgradeComponent> (presetProductId, catalogueMode, memory, WizardServices { inUse, *prompts, transfers }, timing);
        window = std::make_unique<FirmwareUpgradeWindow> (*wizard, nullptr);
        window->setVisible (true);
        // Listening starts once the window is built, so the recorder holds changes of the title
        // and not the title it opens with.
        window->addComponentListener (&titles);
        return *wizard;
    }

    /** The port dialog answers by choosing the port of that name (or with 0 for nothing). */
    void choosePorts (juce::StringArray names)
    {
        // The lambda keeps its own copy of the names and uses up one for each port dialog, in
        // order. Once they are gone, or for a dialog of another kind, it answers 0, as if
        // cancelled. A name that is not in the list leaves the dialog's selection as it was and
        // still answers 1.
        prompts->dialogAnswer = [this, names] (juce::Component& content) mutable
        {
            auto* chooser = dynamic_cast<ui::PortPicker*> (&content);
            if (chooser == nullptr || names.isEmpty())
                return 0;

            offered.add (itemsOf (chooser->getDeviceList()).joinIntoString ("|"));
            const auto name = names[0];
            names.remove (0);

            auto& list = chooser->getDeviceList();
            for (int i = 0; i < list.getNumItems(); ++i)
                if (list.getItemText (i) == name)
                    list.setSelectedItemIndex (i, juce::sendNotificationSync);

            return 1;
        };
    }

    static juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }

    // One character for each step: its position if the button is enabled, a dash if not. "01---"
    // means that the first two can be clicked.
    juce::String enabledSteps() const
    {
        juce::String s;
        for (auto step : firmware::upgradeSteps)
            s << (wizard->getStepButton (step).isEnabled() ? juce::String (firmware::positionOf (step)) : "-");
        return s;
    }

    // Calls the wizard's handler directly, past the button, so it works on a disabled button too
    // and returns when the step is over. triggerClick instead posts a message, which a disabled
    // button ignores.
    void click (firmware::UpgradeStep step)
    {
        wizard->buttonClicked (&wizard->getStepButton (step));
    }

    /** Connect, Erase and Activate with the simulated Vantel M and its loader. */
    void reachTheLoader()
    {
        // Two port dialogs come up on the way to the loader: the first is answered with the
        // device's own port, the later one with the loader's.
        choosePorts ({ "Vantel M", "Orvel firmware upgrade" });
        click (firmware::UpgradeStep::connect);
        click (firmware::UpgradeStep::erase);
        click (firmware::UpgradeStep::activate);
        // A failed ASSERT leaves this helper alone and the test goes on, so the messages shown so
        // far are printed to tell what stopped the steps.
        ASSERT_EQ (wizard->getSession().getStep(), firmware::UpgradeStep::activate) << prompts->messages.joinIntoString ("\n");
    }

    // Declared before the wizard and the window and so destroyed after them, since the wizard is
    // handed *prompts.
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    TitleRecorder titles;
    std::unique_ptr<FirmwareUpgradeComponent> wizard;
    std::unique_ptr<FirmwareUpgradeWindow> window;
    juce::StringArray offered;
};
} // namespace

TEST_F (Wizard, StepsLayout)
{
    // The texts themselves are the session's (tests/firmware): the view shows them where they belong.
    auto& w = open (117, true);
    EXPECT_EQ (w.getWidth(), 514);
    EXPECT_EQ (w.getHeight(), 464);
    EXPECT_EQ (w.getStatusLabel().getText(), "Upgrade Progress");
    EXPECT_EQ (w.getStatusLabel().getBounds(), juce::Rectangle<int> (0, 10, 514, 20));
    EXPECT_EQ (w.getProgressBar().getBounds(), juce::Rectangle<int> (40, 36, 434, 24));
    EXPECT_EQ (w.getProgressBar().findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0xff87ceeb));

    for (auto step : firmware::upgradeSteps)
    {
        const int i = firmware::positionOf (step);
        // Buttons 90 wide at a distance of 96 leave gaps of 6. The last one starts at 17 + 96 * 4
        // = 401 and ends at 491, inside the width of 514.
        EXPECT_EQ (w.getStepButton (step).getBounds(), juce::Rectangle<int> (17 + 96 * i, 92, 90, 20)) << i;
        EXPECT_EQ (w.getStepButton (step).getButtonText(), firmware::UpgradeSession::getStepName (step, true));
        EXPECT_EQ (w.getInstructionLabel (step).getText(), firmware::UpgradeSession::getStepInstruction (step, true));
    }

    // Step 1's row, the note's, then steps 2 to 5, each 56 below the one before.
    const int rowOf[] = { 0, 2, 3, 4, 5 };
    // Row 1 is left free for the note. Step 2 is therefore in row 2, at 130 + 56 * 2 = 242, and
    // step 5 in row 5, at 410, ending at 460 of the 464 in height.
    for (auto step : firmware::upgradeSteps)
        EXPECT_EQ (w.getInstructionLabel (step).getBounds(), juce::Rectangle<int> (93, 130 + 56 * rowOf[firmware::positionOf (step)], 407, 50)) << firmware::positionOf (step);
}

// The session's step is the last one done. It enables the buttons up to the one that follows it
// and fills a fifth of the bar for each step done.
TEST_F (Wizard, EachStepIndexEnablesItsButtonsAndMovesTheBar)
{
    struct Case
    {
        firmware::UpgradeStep step;
        const char* enabled;
        double progress;
    };

    auto& w = open (117, true).getSession();
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_EQ (w.getProgress(), 0.0);

    // Erase is at position 1, so two steps are done: the bar stands at 0.4 and buttons 0 to 2 are
    // enabled. After loadFile there is no further button to add, so upgrade enables the same five.
    for (auto c : { Case { firmware::UpgradeStep::connect, "01---", 0.2 },
                    Case { firmware::UpgradeStep::erase, "012--", 0.4 },
                    Case { firmware::UpgradeStep::activate, "0123-", 0.6 },
                    Case { firmware::UpgradeStep::loadFile, "01234", 0.8 },
                    Case { firmware::UpgradeStep::upgrade, "01234", 1.0 },
                    Case { firmware::UpgradeStep::none, "0----", 0.0 } })
    {
        w.setStep (c.step);
        EXPECT_EQ (enabledSteps(), c.enabled) << firmware::positionOf (c.step);
        EXPECT_DOUBLE_EQ (w.getProgress(), c.progress) << firmware::positionOf (c.step);
        EXPECT_EQ (w.getStep(), c.step);
    }

    w.lockSteps (true);
    EXPECT_EQ (enabledSteps(), "-----");
    // Unlocking enables all five buttons, although the step is none here, which set by itself
    // enables the first one alone.
    w.lockSteps (false);
    EXPECT_EQ (enabledSteps(), "01234");

    // The upload fills the last fifth of the bar, from 0.8 on: 512 of 1027 gives about 0.8997.
    w.setUploadProgress (512, 1027);
    EXPECT_DOUBLE_EQ (w.getProgress(), 0.8 + 0.2 * 512 / 1027);
}

TEST_F (Wizard, AStepThatRunsLocksTheStepsAndSaysWhatItWaitsFor)
{
    useDevices ({});
    auto timing = firmware::quickTiming();
    // A short pause between the tries keeps the test quick. The status text still speaks of one a
    // second, as it does not follow this value.
    timing.connectRetryMs = 30;
    auto& w = open (117, true, timing);
    choosePorts ({});

    // Clicked twice while Connect looks for devices: once as a person clicks, which the locked
    // button refuses, and once straight into the wizard, as a click queued before the lock.
    juce::String statusMeanwhile;
    bool lockedMeanwhile = false;
    // Queued before the click below, because that click does not return until Connect has given
    // up. The lambda runs from the message loop that Connect keeps going between its tries.
    juce::MessageManager::callAsync ([&]
                                     {
                                         statusMeanwhile = w.getStatusLabel().getText();
                                         lockedMeanwhile = ! w.getStepButton (firmware::UpgradeStep::connect).isEnabled() && w.getSession().isStepRunning();
                                         w.getStepButton (firmware::UpgradeStep::connect).triggerClick();
                                         click (firmware::UpgradeStep::connect); });
    click (firmware::UpgradeStep::connect);
    // Gives a click that is still queued the time to arrive. If it started Connect again, the
    // checks below would see a second port chooser.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (statusMeanwhile, "No MIDI device found: looking again, 1 of 5 tries, one a second");
    EXPECT_TRUE (lockedMeanwhile);
    EXPECT_EQ (prompts->asked, juce::StringArray ("Choose Your Orvel Device")) << "one port chooser, not two";
    EXPECT_EQ (titles.titles.size(), 6);
    EXPECT_EQ (enabledSteps(), "0----");
    EXPECT_EQ (w.getStatusLabel().getText(), "Upgrade Progress");
    EXPECT_FALSE (w.getSession().isStepRunning());

    // The window closed while Connect looks: the step ends there, without a port chooser.
    prompts->asked.clear();
    juce::MessageManager::callAsync ([this]
                                     { window->closeButtonPressed(); });
    click (firmware::UpgradeStep::connect);
    // Closing hides the window and does not delete it. The fixture still owns the window and the
    // wizard, so the step can return into them.
    EXPECT_FALSE (window->isVisible());
    EXPECT_TRUE (prompts->asked.isEmpty());
}

TEST_F (Wizard, TheTKeyTurnsTheOverrideOnAndOffAndIsPassedOn)
{
    // Neither port is named after a product, so Connect needs the override to take one of them for
    // the preset product, 117.
    useDevices ({ "Other", "USB Audio Device" });
    auto& w = open (117, true);
    choosePorts ({ "USB Audio Device" });

    // The plain key, as X11 reports it: the lower-case letter.
    EXPECT_FALSE (w.keyPressed (juce::KeyPress ('t'))) << "the key is passed on";
    // The full stop at the end of the title is the sign that the override is on.
    EXPECT_EQ (window->getName(), "Firmware Upgrade.");
    EXPECT_TRUE (w.getSession().isProductOverride());

    click (firmware::UpgradeStep::connect);
    EXPECT_EQ (window->getName(), "Firmware Upgrade: Vantel M");
    EXPECT_EQ (enabledSteps(), "01---");
    EXPECT_TRUE (prompts->messages.isEmpty());
    EXPECT_EQ (w.getSession().getProductId(), 117);

    // The upper-case letter works as well. Turning the override off also takes the product's name
    // out of the title again.
    EXPECT_FALSE (w.keyPressed (juce::KeyPress ('T'))) << "the key is passed on";
    EXPECT_EQ (window->getName(), "Firmware Upgrade");
    EXPECT_FALSE (w.getSession().isProductOverride());
}

TEST_F (Wizard, TheWindowStaysDuringTheUploadAndOwnsEveryDialog)
{
    auto& w = open (117, false);
    reachTheLoader();

    const auto image = firmware::makeImage (3000);
    prompts->files.push_back (writeFirmware ("VANTEL_M_V1.BIN", image));
    click (firmware::UpgradeStep::loadFile);
    EXPECT_TRUE (prompts->asked.contains ("Choose The Firmware File *.bin"));
    // Connect and Erase are disabled now that the device is in its loader and a file is loaded.
    // Setting the step to loadFile by itself, as in the test of the step indexes, leaves all five
    // enabled.
    EXPECT_EQ (enabledSteps(), "--234");

    // Before the upload the wizard says what it will upload, and into what.
    EXPECT_EQ (w.getInstructionLabel (firmware::UpgradeStep::upgrade).getText(), "Click \"Upgrade\" to upload \"VANTEL_M_V1.BIN\" (3000 bytes) into the Vantel M.");
    EXPECT_EQ (w.getStatusLabel().getText(), "Ready to upload \"VANTEL_M_V1.BIN\" (the file is not signed)");

    // While the upload runs the message loop, the window's close button and Escape do nothing,
    // and the program knows not to end.
    bool closedDuringUpload = true, runningDuringUpload = false;
    // Both flags start with the value that fails the test, so it also fails if this lambda does
    // not run during the upload.
    juce::MessageManager::callAsync ([&]
                                     {
                                         window->closeButtonPressed();
                                         // Called through Component, where keyPressed is public.
                                         // The key counts as handled, although the window stays
                                         // open.
                                         EXPECT_TRUE (static_cast<juce::Component&> (*window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                                         closedDuringUpload = ! window->isVisible();
                                         runningDuringUpload = transfers.any(); });
    EXPECT_FALSE (transfers.any());
    click (firmware::UpgradeStep::upgrade);
    EXPECT_FALSE (closedDuringUpload);
    EXPECT_TRUE (runningDuringUpload);
    EXPECT_FALSE (transfers.any());

    EXPECT_EQ (prompts->messages, juce::StringArray ("Firmware Upgrade Success: Your firmware has been upgraded!"));
    EXPECT_EQ (prompts->icons, std::vector<juce::MessageBoxIconType> { juce::MessageBoxIconType::InfoIcon });
    EXPECT_EQ (midi->lastLoaderImage(), padded (image));
    EXPECT_EQ (enabledSteps(), "0----");

    // It stays at its end, saying that the upgrade is done, until it is closed.
    EXPECT_EQ (w.getStatusLabel().getText(), "Upgrade done: the Vantel M runs \"VANTEL_M_V1.BIN\"");
    // The steps are back at the start while the bar stays full. Setting the step to none by itself
    // would put the bar at 0.0.
    EXPECT_EQ (w.getSession().getProgress(), 1.0);

    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible()) << "once the upload is over the window closes";
    EXPECT_EQ (prompts->messages.size(), 1) << "without a question";

    // Every dialog of the wizard belongs to the wizard's window.
    ASSERT_EQ (prompts->owners.size(), 4u);
    for (auto& [title, owner] : prompts->owners)
        EXPECT_EQ (owner, window.get()) << title;
}

TEST_F (Wizard, ClosingWhileTheDeviceWaitsInItsLoaderAsksFirst)
{
    // With this setting the simulated device makes the first upload fail and lets the second one
    // through.
    useDevices ({ "Vantel M" }, "block:3:once");
    open (117, false);
    reachTheLoader();
    const auto firmware = writeFirmware ("vantel_m_v2.bin", firmware::makeImage (3000));
    prompts->files.push_back (firmware);
    click (firmware::UpgradeStep::loadFile);
    click (firmware::UpgradeStep::upgrade);

    // An ASSERT, since the next lines index into the messages.
    ASSERT_EQ (prompts->messages.size(), 1);
    EXPECT_TRUE (prompts->messages[0].startsWith ("Firmware Upgrade Error: Could not write new firmware"));
    EXPECT_EQ (prompts->icons[0], juce::MessageBoxIconType::WarningIcon);

    // Closing the wizard now asks first; the user stays.
    prompts->confirmAnswers = { false };
    window->closeButtonPressed();
    // The answer false means stay: the window is still visible and the wizard can be used further.
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (prompts->messages[1].startsWith ("Firmware Upgrade Not Finished: Your device is in firmware upgrade mode and waits for its new firmware.")) << prompts->messages[1];
    EXPECT_TRUE (prompts->messages[1].endsWith ("[Close/Cancel]"));
    EXPECT_EQ (prompts->icons[1], juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (prompts->owners.back().second, window.get());

    // Connect finds the loader's port alone; the user continues with the device offered first.
    prompts->listAnswer = [] (const juce::StringArray&)
    { return std::optional<int> (0); };
    choosePorts ({ "Orvel firmware upgrade" });
    click (firmware::UpgradeStep::connect);
    EXPECT_EQ (window->getName(), "Firmware Upgrade: Vantel M");
    // The same buttons as after Activate: with the device already in its loader, Connect alone
    // gets there and the two steps between are not repeated.
    EXPECT_EQ (enabledSteps(), "0123-");

    prompts->files.push_back (firmware);
    click (firmware::UpgradeStep::loadFile);
    click (firmware::UpgradeStep::upgrade);
    EXPECT_EQ (prompts->messages[prompts->messages.size() - 1], "Firmware Upgrade Success: Your firmware has been upgraded!");

    // Escape closes it now without a question.
    const int shown = prompts->messages.size();
    // The finished upload has taken the device out of its waiting state, so Escape closes the
    // window at once and the number of messages stays the same.
    EXPECT_TRUE (static_cast<juce::Component&> (*window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (prompts->messages.size(), shown);
}

namespace
{
/** A firmware server on loopback with a catalogue for the Vantel M and its file. */
struct CatalogueServer
{
    // The handler keeps a pointer to this object, so the object has to stay where it was built. It
    // reads image and fileDelayMs anew for each request, which lets a test change them after
    // construction, whereas digest and fileStatus are copied once.
    explicit CatalogueServer (std::string imageIn, std::string digest = {}, int fileStatus = 200)
        : image (std::move (imageIn))
        , server ([this, digest, fileStatus] (const juce::String& path) -> firmware::LoopbackServer::Response
                  {
                      // The entry of another product, 118, comes first, so a wizard that took the
                      // first entry without looking at its pid would be found out. The sha256
                      // attribute is left out when no digest is given.
                      if (path == "/firmware.xml")
                          return { 200, "<firmwares><firmware pid=\"118\" name=\"Vantel X\" version=\"2\" fw=\"x.bin\"/><firmware pid=\"117\" name=\"Vantel M\" version=\"1.10\" fw=\"fw/vantel_m_v1.10.bin\"" + (digest.empty() ? std::string() : " sha256=\"" + digest + "\"") + "/></firmwares>" };
                      if (path == "/fw/vantel_m_v1.10.bin")
                          return { fileStatus, image, {}, -1, fileDelayMs };
                      // Other paths get 404, among them the catalogue's signature,
                      // /firmware.xml.minisig.
                      return { 404 }; })
    {
    }

    // This and the delay are declared before the server, so they exist before it can answer a
    // request and outlast it at the end.
    std::string image;
    int fileDelayMs = 0;
    firmware::LoopbackServer server;
    // Comes after the server, whose address it needs.
    const testsupport::ScopedEnvironment setting { "KELO_FIRMWARE_SERVER", server.getBaseUrl() };
};

std::string sha256Of (const std::string& s)
{
    return juce::SHA256 (s.data(), s.size()).toHexString().toStdString();
}
} // namespace

TEST_F (Wizard, AnUpgradeFromTheCatalogue)
{
    const auto image = firmware::makeImage (2000);
    CatalogueServer catalogue (image, sha256Of (image));
    auto& w = open (117, true);
    reachTheLoader();

    juce::StringArray versions;
    auto ports = prompts->dialogAnswer;
    // Wraps the answers for the ports that reachTheLoader set up: the version dialog is answered
    // here with its preselected entry, other dialogs go on to the old handler.
    prompts->dialogAnswer = [&] (juce::Component& content)
    {
        if (auto* chooser = dynamic_cast<FirmwareSelectComponent*> (&content))
        {
            versions = itemsOf (chooser->getFirmwareList());
            return 1;
        }
        return ports (content);
    };

    click (firmware::UpgradeStep::loadFile);
    // The entry for product 118 is not offered, just the one for the connected product.
    EXPECT_EQ (versions, juce::StringArray ("Vantel M v1.10"));
    EXPECT_EQ (w.getSession().getStep(), firmware::UpgradeStep::loadFile) << prompts->messages.joinIntoString ("\n");
    EXPECT_FALSE (w.getSession().getFirmwareFile().exists()) << "the downloaded file goes with the step";
    // The session holds the image in memory, 2000 bytes here, so the upload no longer needs the
    // downloaded file.
    EXPECT_EQ (w.getSession().getUpload()->getImageSize(), image.size());

    click (firmware::UpgradeStep::upgrade);
    EXPECT_EQ (prompts->messages, juce::StringArray ("Firmware Upgrade Success: Your firmware has been upgraded!"));
    EXPECT_EQ (midi->lastLoaderImage(), padded (image));
}

TEST_F (Wizard, CatalogueFailuresAreShownOrFallBackToAFile)
{
    struct Case
    {
        const char* name;
        std::string digest;
        int fileStatus;
        const char* message;
        // The size of the file served. The last case sets it to 511, one byte below the smallest
        // size accepted.
        size_t size = 1000;
    };

    const auto image = firmware::makeImage (1000);
    const Case cases[] = {
        { "a damaged download", sha256Of (image + "!"), 200, "Firmware Donwload: The downloaded firmware file was damaged on the way: its SHA-256 digest does not match the catalogue's. Nothing was loaded." },
        { "a missing file", {}, 404, "Firmware Donwload: Could not download firmware file" },
        { "a file too small for a firmware", {}, 200, "Firmware Donwload: Wrong file size: a firmware file has between 512 and 63487 bytes, this one has 511.", 511 },
    };

    for (auto& c : cases)
    {
        CatalogueServer catalogue (firmware::makeImage (c.size), c.digest, c.fileStatus);
        // Sets up the devices anew, because the case before left its device in the loader.
        useDevices ({ "Vantel M" });
        auto& w = open (117, true);
        prompts->messages.clear();
        reachTheLoader();
        auto ports = prompts->dialogAnswer;
        // Takes a copy of ports, because this handler stays in the prompts after the loop's local
        // variable has gone.
        prompts->dialogAnswer = [ports] (juce::Component& content)
        { return dynamic_cast<FirmwareSelectComponent*> (&content) != nullptr ? 1 : ports (content); };

        click (firmware::UpgradeStep::loadFile);
        EXPECT_EQ (prompts->messages.joinIntoString ("\n"), c.message) << c.name;
        // A failed download leaves the wizard at Activate with nothing loaded, so the user can try
        // again without connecting anew.
        EXPECT_EQ (w.getSession().getStep(), firmware::UpgradeStep::activate) << c.name;
        EXPECT_EQ (w.getSession().getUpload()->getImageSize(), 0u) << c.name;
    }

    // Without an entry for the product the status line says why as the file chooser opens.
    {
        CatalogueServer catalogue (image);
        // The catalogue has entries for 117 and 118 alone. The product is taken from the connected
        // port, not from the preset 117, so no entry fits the Vantel M+.
        useDevices ({ "Vantel M+" });
        auto& w = open (117, true);
        choosePorts ({ "Vantel M+" });
        click (firmware::UpgradeStep::connect);
        prompts->asked.clear();
        // Goes straight to the wizard's handler, so Erase and Activate can be left out here.
        click (firmware::UpgradeStep::loadFile);
        EXPECT_EQ (w.getStatusLabel().getText(), "The catalogue holds no firmware for Vantel M+.");
        EXPECT_EQ (prompts->asked, juce::StringArray ("Choose The Firmware File *.bin"));
        EXPECT_EQ (prompts->startedAt, juce::File::getSpecialLocation (juce::File::userHomeDirectory)) << "not where downloads go";
    }

    // Nothing listens on this port, so the connection fails. The address itself is accepted, as
    // plain http is allowed for a loopback host.
    const testsupport::ScopedEnvironment unreachable ("KELO_FIRMWARE_SERVER", "http://127.0.0.1:" + juce::String (firmware::LoopbackServer::unusedPort()) + "/");
    auto& w = open (117, true);
    prompts->asked.clear();
    prompts->messages.clear();
    click (firmware::UpgradeStep::loadFile);
    EXPECT_EQ (w.getStatusLabel().getText(), "The firmware server is currently unavailable.");
    EXPECT_EQ (prompts->asked, juce::StringArray ("Choose The Firmware File *.bin"));

    // Said before the chooser opens, not only behind it.
    EXPECT_EQ (prompts->messages, juce::StringArray ("Firmware Catalogue: The firmware server is currently unavailable.\n\nYou can choose a firmware file from the disk instead."));
}

TEST_F (Wizard, ASecondClickDuringTheDownloadDoesNothing)
{
    const auto image = firmware::makeImage (1000);
    CatalogueServer catalogue (image);
    // Keeps the download running long enough for the messages queued below to arrive in the middle
    // of it.
    catalogue.fileDelayMs = 400;
    auto& w = open (117, true);
    reachTheLoader();

    int versionDialogs = 0;
    juce::String statusDuringDownload;
    auto ports = prompts->dialogAnswer;
    prompts->dialogAnswer = [&] (juce::Component& content)
    {
        if (dynamic_cast<FirmwareSelectComponent*> (&content) == nullptr)
            return ports (content);

        // Clicked again while the download that follows runs the message loop.
        ++versionDialogs;
        // The click is posted, not carried out at once. It arrives when the download runs the
        // message loop, and by then the button is locked.
        w.getStepButton (firmware::UpgradeStep::loadFile).triggerClick();
        juce::MessageManager::callAsync ([&]
                                         { statusDuringDownload = w.getStatusLabel().getText(); });
        return 1;
    };

    click (firmware::UpgradeStep::loadFile);

    EXPECT_EQ (statusDuringDownload, "Downloading the firmware (given up after 10 seconds without progress)");
    EXPECT_EQ (w.getStatusLabel().getText(), "Ready to upload \"vantel_m_v1.10.bin\" (the catalogue is not signed)");
    EXPECT_EQ (versionDialogs, 1);
    // The list is exact and in order: a second run of the step would add requests to it, and the
    // firmware file is fetched once. The signature is answered with 404, after which the wizard
    // goes on and calls the catalogue not signed.
    EXPECT_EQ (catalogue.server.getRequests(), juce::StringArray ({ "/firmware.xml", "/firmware.xml", "/firmware.xml.minisig", "/fw/vantel_m_v1.10.bin" }));
    EXPECT_EQ (w.getSession().getStep(), firmware::UpgradeStep::loadFile);
    EXPECT_FALSE (w.getSession().isObtainingFirmware());
}

TEST_F (Wizard, TheLaunchWarnsFirstAndTheEditorsUnitIsThePreset)
{
    prompts->confirmAnswer = false;
    // Cancelling the warning ends the launch with 0, before the wizard's window is shown.
    EXPECT_EQ (launchFirmwareUpgrade (117, nullptr, true, true, memory, WizardServices { inUse, *prompts, transfers }), 0);
    EXPECT_EQ (prompts->messages, juce::StringArray ("Firmware Upgrade v1.04 About To Start: Please verify that your device is connected directly to your system before upgrading firmware. USB hubs and similar devices may disrupt the upgrade process and possibly DAMAGE your device. [OK/Cancel]"));
    EXPECT_TRUE (prompts->asked.isEmpty());

    prompts->confirmAnswer = true;
    int preset = 0;
    std::vector<bool> overrideAtStart;
    // The launch shows the wizard itself as a dialog, so this handler gets the component, looks at
    // it and closes it with 0.
    prompts->dialogAnswer = [&] (juce::Component& content)
    {
        if (auto* w = dynamic_cast<FirmwareUpgradeComponent*> (&content))
        {
            preset = w->getSession().getProductId();
            // Read before the key below switches the override on, so it shows the state in which
            // the wizard opened.
            overrideAtStart.push_back (w->getSession().isProductOverride());

            // The T key, left on as the wizard closes.
            w->keyPressed (juce::KeyPress ('t'));
        }
        return 0;
    };

    EXPECT_EQ (launchFirmwareUpgrade (118, nullptr, true, true, memory, WizardServices { inUse, *prompts, transfers }), 0);
    EXPECT_EQ (prompts->asked, juce::StringArray ("Orvel Firmware Upgrade"));
    EXPECT_EQ (preset, 118);

    // The override of one launch is gone in the next.
    EXPECT_EQ (launchFirmwareUpgrade (117, nullptr, false, true, memory, WizardServices { inUse, *prompts, transfers }), 0);
    EXPECT_EQ (preset, 117);
    // The extra brackets keep the comma inside the braces from being taken for one between the
    // macro's arguments.
    EXPECT_EQ (overrideAtStart, (std::vector<bool> { false, false }));
}

} // namespace wizard
