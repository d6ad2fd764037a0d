/*
 * Tests the two selection dialogs of the firmware wizard, one for MIDI ports and one for catalogue
 * versions, and the rule for which firmware server address is accepted. The dialog tests read the
 * lists and button places directly, then put the dialog into a modal window, click a button and
 * check the result: 1 for going on, 0 for cancelling. The version dialog builds its download
 * address from the server setting in the environment, so the tests set that variable before they
 * ask for the address.
 */
#include "wizard/FirmwareDialogs.h"
#include "TestSupport.h"
#include "firmware/FirmwareServer.h"
#include "platform/MidiService.h"

#include <gtest/gtest.h>

namespace wizard
{

namespace
{

/** Closes as the dialog windows that DialogWindow::LaunchOptions makes do: by hiding, which ends
    the modal state with 0 (on the desktop hiding does that by itself; this window is not on it).
*/
struct DefaultDialogWindow final : juce::DialogWindow
{
    // The third argument makes Escape act as the close button, the last one keeps the window off
    // the desktop.
    DefaultDialogWindow()
        : DialogWindow ("Dialog", juce::Colours::white, true, false)
    {
    }

    void closeButtonPressed() override
    {
        setVisible (false);
        exitModalState (0);
    }
};

class FirmwareDialogs : public testing::Test
{
protected:
    /** Shows the content in a modal dialog window, runs the action and returns the modal result
        (-1 while the dialog is still open).
    */
    static int modalResultOf (juce::Component& content, const std::function<void()>& action)
    {
        // Off the desktop: a bare test display has no window manager, whose hints a dialog asks for.
        DefaultDialogWindow window;
        // The window does not own the content, so a test can read the dialog after the window is
        // gone and show it a second time. The window takes its size from the content.
        window.setContentNonOwned (&content, true);
        window.setVisible (true);

        int result = -1;
        window.enterModalState (true, juce::ModalCallbackFunction::create ([&result] (int r)
                                                                           { result = r; }),
                                false);
        action();
        // triggerClick posts a message and JUCE calls modal callbacks from the message loop, so
        // the result is not there yet when the action returns.
        testsupport::runUntil ([&result]
                               { return result != -1; },
                               1000);

        if (result == -1)
            window.exitModalState (0);

        return result;
    }

    // Each entry is name, version and file, in that order. The version may be null, which the
    // dialog then shows as a bare "v".
    static std::vector<firmware::FirmwareEntry> catalogue (std::initializer_list<std::array<const char*, 3>> entries)
    {
        std::vector<firmware::FirmwareEntry> list;
        for (auto& e : entries)
        {
            firmware::FirmwareEntry entry;
            entry.name = e[0];
            entry.version = e[1];
            entry.file = e[2];
            list.push_back (entry);
        }
        return list;
    }
};

// Writes each item as its ID and text, such as "1 Vantel M". The IDs start at 1 because a ComboBox
// keeps 0 for "nothing selected".
juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));
    return items;
}
} // namespace

TEST_F (FirmwareDialogs, DeviceSelectionOffersTheInputs)
{
    ui::PortPicker dialog (wizardPortOptions ({ "Vantel M", "Orvel firmware upgrade" }));
    EXPECT_EQ (dialog.getName(), "DeviceSelectComponent");
    EXPECT_EQ (itemsOf (dialog.getDeviceList()), juce::StringArray ({ "1 Vantel M", "2 Orvel firmware upgrade" }));
    EXPECT_EQ (dialog.getSelectedDeviceName(), "Vantel M");

    // The notification is synchronous, so the dialog's listeners have run before the name is read
    // in the next line.
    dialog.getDeviceList().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (dialog.getSelectedDeviceName(), "Orvel firmware upgrade");

    EXPECT_EQ (dialog.getBounds().getWidth(), 300);
    EXPECT_EQ (dialog.getDeviceList().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (-10, 160, 100, 30));
    EXPECT_EQ (dialog.getConnectButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));

    EXPECT_EQ (modalResultOf (dialog, [&]
                              { dialog.getConnectButton().triggerClick(); }),
               1);
    EXPECT_EQ (dialog.getSelectedDeviceName(), "Orvel firmware upgrade");
}

// A result of 1 says that Connect was clicked, not that there is a port: the caller has to check
// the name for being empty.
TEST_F (FirmwareDialogs, DeviceSelectionWithoutInputsStillConnectsWithNoName)
{
    ui::PortPicker dialog (wizardPortOptions ({}));
    EXPECT_EQ (dialog.getDeviceList().getNumItems(), 0);
    EXPECT_EQ (modalResultOf (dialog, [&]
                              { dialog.getConnectButton().triggerClick(); }),
               1);
    EXPECT_EQ (dialog.getSelectedDeviceName(), "");
}

TEST_F (FirmwareDialogs, CancelClosesTheDeviceSelectionAfterAPause)
{
    ui::PortPicker dialog (wizardPortOptions ({ "Vantel M" }));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (modalResultOf (dialog, [&]
                              { dialog.getCancelButton().triggerClick(); }),
               0);
    // The result arrives at least 300 ms after the click. A dialog that did not close at all would
    // fail the check above with -1.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 300.0);
}

TEST_F (FirmwareDialogs, VersionSelectionListsTheCatalogueInOrder)
{
    // The address is given without a slash at its end, so the expected URLs also show that one is
    // put between it and the file.
    const testsupport::ScopedEnvironment server ("KELO_FIRMWARE_SERVER", "https://fw.example.org/vantel");
    auto list = catalogue ({ { "Vantel M", "1.04", "vantel_m_v1.04.bin" }, { "Vantel M", "1.10", "beta/vantel_m_v1.10.bin" }, { "Vantel M", nullptr, "vantel_m.bin" } });

    FirmwareSelectComponent dialog (list);
    EXPECT_EQ (dialog.getName(), "DeviceSelectComponent");
    EXPECT_EQ (itemsOf (dialog.getFirmwareList()), juce::StringArray ({ "1 Vantel M v1.04", "2 Vantel M v1.10", "3 Vantel M v" }));
    EXPECT_EQ (dialog.getFirmwareList().getSelectedItemIndex(), 0);
    EXPECT_EQ (dialog.getFirmwareUrl().toString (false), "https://fw.example.org/vantel/vantel_m_v1.04.bin");

    // This call notifies listeners later, from the message loop. The URL is right at once, so it
    // has to come from the list's current selection.
    dialog.getFirmwareList().setSelectedItemIndex (1);
    EXPECT_EQ (dialog.getFirmwareUrl().toString (false), "https://fw.example.org/vantel/beta/vantel_m_v1.10.bin");

    // The confirming button comes first here, while in the port dialog Cancel is at -10 and
    // Connect at 90.
    EXPECT_EQ (dialog.getLoadButton().getBounds(), juce::Rectangle<int> (-10, 160, 100, 30));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));

    EXPECT_EQ (modalResultOf (dialog, [&]
                              { dialog.getLoadButton().triggerClick(); }),
               1);
    EXPECT_EQ (modalResultOf (dialog, [&]
                              { dialog.getCancelButton().triggerClick(); }),
               0);

    // The dialog shares the list's data.
    list[1].file = "other.bin";
    // Entry 1 is still selected, and its new file gives a new URL. The dialog refers to the
    // caller's list, so that list has to outlive it.
    EXPECT_EQ (dialog.getFirmwareUrl().toString (false), "https://fw.example.org/vantel/other.bin");
}

TEST_F (FirmwareDialogs, AnEmptyCatalogueGivesNoUrl)
{
    const std::vector<firmware::FirmwareEntry> list;
    FirmwareSelectComponent dialog (list);
    EXPECT_EQ (dialog.getFirmwareList().getNumItems(), 0);
    // With nothing selected the URL is empty, not the bare address of the server.
    EXPECT_TRUE (dialog.getFirmwareUrl().isEmpty());
}

TEST (FirmwareServer, OnlyHttpsOrALoopbackHostIsUsed)
{
    struct Case
    {
        const char* setting;
        const char* base;
    };

    const Case cases[] = {
        { "https://fw.example.org/updates", "https://fw.example.org/updates/" },
        { "https://fw.example.org/", "https://fw.example.org/" },
        { "http://127.0.0.1:8123/", "http://127.0.0.1:8123/" },
        { "http://localhost:8000", "http://localhost:8000/" },
        { "http://[::1]:9000/fw/", "http://[::1]:9000/fw/" },
        { "  https://fw.example.org/  ", "https://fw.example.org/" },
        { "http://fw.example.org/", "" },
        { "http://127.0.0.1.example.org/", "" },
        { "http://127.0.0.1@example.org/", "" },
        { "http://10.0.0.1/", "" },
        { "ftp://127.0.0.1/", "" },
        { "file:///etc/", "" },
        { "fw.example.org", "" },
        { "https://", "" },
    };

    testsupport::ScopedEnvironment server ("KELO_FIRMWARE_SERVER", nullptr);

    for (auto& c : cases)
    {
        server.set (c.setting);
        EXPECT_EQ (firmware::firmwareServerBaseUrl(), c.base) << c.setting;
    }

    // An unset variable gives the address built in as KELO_FIRMWARE_SERVER, whereas a refused
    // setting above gives an empty one and does not fall back to it.
    server.set (nullptr);
    EXPECT_EQ (firmware::firmwareServerBaseUrl(), KELO_FIRMWARE_SERVER);
}

} // namespace wizard
