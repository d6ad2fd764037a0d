/*
 * Drives the map editor as a user would, with clicks, list choices, key presses and answered
 * dialogs, then checks that the widgets, the model's tree and its record tables agree. The prompts
 * object plays the user in front of a dialog: a test sets the answers first, triggers the action,
 * then reads the messages that were recorded. Simulated MIDI ports take the place of hardware, so
 * a port can be unplugged, held or made to send. Steps within a test often build on the state left
 * by the step before, so their order matters.
 */
#include "EditorFixture.h"
#include "editor/SurfacePorts.h"
#include "model/Identifiers.h"

namespace editor
{

using namespace model::catalogue;

// A click has to reach three places at once: the button's toggle state, the editor's selected
// control and the lists. Control 25 sends note 24 on channel 1, and the message list shows that
// number together with the function name the current mode gives it.
TEST_F (EditorTest, ClickingAControlSelectsItAndShowsItsMessage)
{
    click (control (25)); // select 1
    EXPECT_TRUE (control (25).getToggleState());
    // Compares addresses, so it must be the very same component and not merely one with the same
    // number.
    EXPECT_EQ (selectedControl(), &control (25));
    EXPECT_EQ (editor->getLists().getMessageLabel().getText(), "Function");
    EXPECT_EQ (editor->getLists().getMsgTypeBox().getText(), "1) Note");
    EXPECT_EQ (editor->getLists().getChannelBox().getText(), "1");
    EXPECT_EQ (editor->getLists().getMessageBox().getText(), "24) SEL.1");

    // Outside the user-defined mode the lists only show.
    EXPECT_FALSE (editor->getLists().getMessageBox().isEnabled());
    EXPECT_FALSE (editor->getLists().getChannelBox().isEnabled());
    EXPECT_FALSE (editor->getLists().getMsgTypeBox().isEnabled());

    click (control (1));
    EXPECT_FALSE (control (25).getToggleState());
    EXPECT_TRUE (control (1).getToggleState());

    click (control (1));
    EXPECT_TRUE (control (1).getToggleState()) << "a second click keeps it selected";

    // The mouse passes through the lock: a click there reaches no button.
    auto& panel = editor->getControlSection();
    // The bounds are relative to the panel, as getComponentAt expects. The cast gives null both
    // when nothing is hit and when the panel itself is hit, so either result passes; only a
    // mappable button under the point fails.
    const auto lock = panel.getButton (49)->getBounds().getCentre();
    EXPECT_EQ (dynamic_cast<MappableButton*> (panel.getComponentAt (lock)), nullptr);
}

// The index in the message list equals the data byte: index 0 for the fader's pitch message, index
// 60 for the jog control's controller 60.
TEST_F (EditorTest, FadersAndJogControlsShowTheTablesDataByte)
{
    click (control (85));
    EXPECT_EQ (editor->getLists().getMsgTypeBox().getText(), "3) Pitch");
    EXPECT_EQ (editor->getLists().getChannelBox().getText(), "9");
    EXPECT_EQ (editor->getLists().getMessageBox().getSelectedItemIndex(), 0);

    click (control (73));
    EXPECT_EQ (editor->getLists().getMessageBox().getSelectedItemIndex(), 60);
    EXPECT_EQ (editor->getLists().getMsgTypeBox().getText(), "2) CC");
}

// Controls 73 and 74 are sides 0 and 1 of the jog, while 75 and 76 switch pages 1 and 2 on and
// off. The value a jog control shows depends on both: side 0 reads 60 on page 0, 98 on page 1 and
// 96 on page 2.
TEST_F (EditorTest, JogPagesAndSides)
{
    click (control (74));
    EXPECT_EQ (model().getJog().side, 1);
    EXPECT_TRUE (control (74).getToggleState());

    // A page button changes the page without becoming the selected control; the selection stays on
    // the jog control of the chosen side.
    click (control (75));
    EXPECT_EQ (model().getJog().page, 1);
    EXPECT_TRUE (control (75).getToggleState());
    EXPECT_TRUE (control (74).getToggleState()) << "the jog control of the chosen side is shown";
    EXPECT_EQ (selectedControl(), &control (74));
    EXPECT_EQ (control (74).getValue(), 99) << "page 1, side 1: row 70";
    EXPECT_EQ (control (73).getValue(), 98);

    // Clicking the lit page button again returns to page 0, where neither page button is lit and
    // side 0 reads 60 once more.
    click (control (75));
    EXPECT_EQ (model().getJog().page, 0);
    EXPECT_FALSE (control (75).getToggleState());
    EXPECT_FALSE (control (76).getToggleState());
    EXPECT_EQ (control (73).getValue(), 60);

    // From page 1 straight to page 2: the second page button puts out the first, with no return to
    // page 0 in between.
    click (control (75));
    click (control (76));
    EXPECT_EQ (model().getJog().page, 2);
    EXPECT_TRUE (control (76).getToggleState());
    EXPECT_FALSE (control (75).getToggleState());

    // Choosing a side leaves the page alone, so control 73 now shows the value of page 2, side 0.
    click (control (73));
    EXPECT_EQ (model().getJog().side, 0);
    EXPECT_EQ (model().getJog().page, 2);
    EXPECT_TRUE (control (73).getToggleState());
    EXPECT_TRUE (control (76).getToggleState());
    EXPECT_EQ (control (73).getValue(), 96);
}

TEST_F (EditorTest, TheJogPartnerIsWrittenOnPageZeroOnly)
{
    // List choices count from 1, so item 4 of the mode list is index 3, the user-defined mode. The
    // lists can be edited in that mode, which the rest of this test depends on.
    choose (editor->getLists().getModeBox(), 4);
    ASSERT_EQ (model().getCurrentMode(), CtMode::userDefined);

    click (control (73));
    // On page 0 the two sides share their message: one choice made for 73 changes 74 as well. In
    // the message list a choice is one more than the value it stands for.
    choose (editor->getLists().getMessageBox(), 71); // value 70
    EXPECT_EQ (control (73).getValue(), 70);
    EXPECT_EQ (control (74).getValue(), 70);
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[80][2], 70);

    // The channel follows the same rule as the message: set on 73, it is read back from its
    // partner 74. Channels count from 1, so here the choice and the channel are the same number.
    choose (editor->getLists().getChannelBox(), 5);
    EXPECT_EQ (model().getRecords().channelOf (CtMode::userDefined, 74, model().getJog()), 5);

    // The page changes while control 73 stays selected, so the next choice edits side 0 of page 1.
    // That is row 69; row 70 belongs to side 1 and must still hold 99.
    click (control (75));
    ASSERT_EQ (model().getJog().page, 1);
    ASSERT_EQ (selectedControl(), &control (73));
    choose (editor->getLists().getMessageBox(), 11); // value 10
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[69][2], 10);
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[70][2], 99) << "the partner keeps its message off page 0";
}

// The names in the message list belong to the message type, so a new type has to refill the list.
// Item 60 reads C(4) as a note, has no name as a controller and shows plain dashes as a pitch
// message.
TEST_F (EditorTest, ChangingTheTypeRefillsTheValueNames)
{
    choose (editor->getLists().getModeBox(), 4);
    click (control (30));

    EXPECT_EQ (editor->getLists().getMessageLabel().getText(), "Message");
    EXPECT_TRUE (editor->getLists().getMessageBox().isEnabled());
    EXPECT_EQ (editor->getLists().getMessageBox().getItemText (60), "60)  C(4)");

    choose (editor->getLists().getMsgTypeBox(), 2);
    EXPECT_EQ (editor->getLists().getMessageBox().getItemText (60), "60) --");
    EXPECT_EQ (editor->getLists().getMessageBox().getItemText (7), "7) Volume*(GM)");
    // The type is kept in two forms that must change together: a numeric code in the record table
    // and the word "cc" in the map's tree.
    EXPECT_EQ (model().getRecords().typeCodeOf (CtMode::userDefined, 30, model().getJog()), 11);
    EXPECT_EQ (model().getCurrentMap().getControlById (30)[model::ids::type].toString(), "cc");

    choose (editor->getLists().getMsgTypeBox(), 3);
    EXPECT_EQ (editor->getLists().getMessageBox().getItemText (60), "60) ---");
    EXPECT_EQ (control (30).getLabel()->getText(), "PB.1");

    // Back to notes, choice 62 is value 61. As 60 is C(4), the label has to show the next
    // semitone, C#(4), and the tree has to hold 61.
    choose (editor->getLists().getMsgTypeBox(), 1);
    choose (editor->getLists().getMessageBox(), 62);
    EXPECT_EQ (control (30).getLabel()->getText(), "C#(4)");
    EXPECT_EQ ((int) model().getCurrentMap().getControlById (30)[model::ids::value], 61);
}

TEST_F (EditorTest, ListsWithoutSelectionDoNothing)
{
    choose (editor->getLists().getModeBox(), 4);
    // A ValueTree variable only refers to shared data, so a deep copy is needed here; without it
    // the tree would be compared with itself and the check would pass whatever changed.
    const auto tree = model().getRoot().createCopy();
    // Puts an item in the list by hand so that there is something to choose. The choice then
    // reaches the editor with no control selected, and the model must stay as it was.
    editor->getLists().getMessageBox().addItem ("x", 1);
    choose (editor->getLists().getMessageBox(), 1);
    EXPECT_TRUE (model().getRoot().isEquivalentTo (tree));
}

// The selection survives the change of mode, but the lists are filled again for the new one: in
// Pro Tools mode control 65 offers eight functions and no channel, which shows as index -1.
TEST_F (EditorTest, AModeChangeKeepsTheSelection)
{
    click (control (65));
    choose (editor->getLists().getModeBox(), 3);
    EXPECT_EQ (model().getCurrentMode(), CtMode::proTools);
    EXPECT_TRUE (control (65).getToggleState());
    EXPECT_EQ (editor->getLists().getMessageBox().getNumItems(), 8);
    EXPECT_EQ (editor->getLists().getMessageBox().getText(), "0) Pan.1");
    EXPECT_EQ (editor->getLists().getChannelBox().getSelectedItemIndex(), -1);
    EXPECT_EQ (control (65).getLabel()->getText(), "Pan.1");
}

TEST (DeviceFilter, AcceptedNames)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };

    // The cases show that letter case is ignored. "Vantel" is accepted with or without "MIDI",
    // while "Orvel" needs "MIDI" in the name too; "MIDI" alone or an empty name is refused.
    for (auto c : { Case { "Vantel M", true }, Case { "VANTEL X MIDI 1", true }, Case { "Orvel MIDI Port", true }, Case { "oRvEl usb mIdI", true }, Case { "Orvel Port", false }, Case { "Some MIDI Device", false }, Case { "", false } })
        EXPECT_EQ (surfacePorts::isAcceptedDeviceName (c.name), c.accepted) << c.name;
}

// Known surfaces come first and the other ports follow, each group in the order the service gives
// them. The blank name and the loader are left out, and the number and colon before "USB Audio
// Device" are not shown.
TEST_F (EditorTest, SelectYourDeviceListsTheKnownSurfacesFirstThenEveryOtherPort)
{
    sim::SimulatedMidiService::Options options;
    options.deviceNames = { "Synth", "Vantel M", "vantel m", "Vantel M", "Orvel MIDI", "   ", "Orvel", "117:USB Audio Device", "loader:Vantel X" };
    // Declared before the directory, and so destroyed after it, because the directory reads its
    // ports from this service.
    const auto service = std::make_shared<sim::SimulatedMidiService> (options);
    const devices::SurfaceDirectory directory (*service);

    // Two ports of one name apart by their selectors; a loader takes no map.
    const juce::StringArray offered { "Vantel M#1", "vantel m", "Vantel M#2", "Orvel MIDI", "Synth", "Orvel", "USB Audio Device" };
    EXPECT_EQ (surfacePorts::listSelectors (directory), offered);

    // With no surface connected the picker starts on the first entry. Only exact duplicates get a
    // number: "vantel m" differs in case from "Vantel M" and keeps its plain name.
    ui::PortPicker selector (surfacePorts::pickerOptions (directory, {}));
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel M#1");
    EXPECT_FALSE (selector.getNote().isVisible());
    EXPECT_EQ (selector.getDeviceList().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    // Connect spans x 90 to 190 and Cancel 190 to 290, so the two buttons touch without
    // overlapping.
    EXPECT_EQ (selector.getConnectButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (selector.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));

    // Index 6 is the last of the seven entries: a port whose name is not known can be chosen like
    // the others.
    selector.getDeviceList().setSelectedItemIndex (6, juce::sendNotificationSync);
    EXPECT_EQ (selector.getSelectedDeviceName(), "USB Audio Device");

    // Reopened, it shows the surface connected now.
    ui::PortPicker reopened (surfacePorts::pickerOptions (directory, "Vantel M#2"));
    EXPECT_EQ (reopened.getSelectedDeviceName(), "Vantel M#2");
}

// Ports without a known name are still offered, and Connect stays enabled. The note only explains
// why no surface was recognised, and it must not cover the list.
TEST_F (EditorTest, SelectYourDeviceWithPortsButNoSurfaceSaysWhatItSees)
{
    sim::SimulatedMidiService::Options options;
    options.deviceNames = { "Synth", "118:USB Audio Device" };
    const auto service = std::make_shared<sim::SimulatedMidiService> (options);
    const devices::SurfaceDirectory directory (*service);

    ui::PortPicker selector (surfacePorts::pickerOptions (directory, {}));
    EXPECT_EQ (selector.getDeviceList().getNumItems(), 2);
    EXPECT_TRUE (selector.getNote().isVisible());
    EXPECT_EQ (selector.getNote().getText(), "No Vantel M or Vantel X by name among these ports. If yours is on one of them, choose it: Kelo asks which unit it is.");
    EXPECT_FALSE (selector.getNote().getBounds().intersects (selector.getDeviceList().getBounds()));
    EXPECT_TRUE (selector.getConnectButton().isEnabled());
}

namespace
{
/** A dialog window for a picker, off the desktop, in its modal state as the editor runs it. */
struct ModalDialog final : juce::DialogWindow
{
    // The last two base arguments let Escape close the window and keep it off the desktop, so no
    // native window is needed to run the test.
    explicit ModalDialog (juce::Component& content)
        : DialogWindow ("Select your device", juce::Colours::white, true, false)
    {
        // The test owns the picker, so the window must not delete it. The second argument sizes
        // the window to fit the picker.
        setContentNonOwned (&content, true);
        setVisible (true);
        // No keyboard focus, no callback and no deletion on dismissal: the dialog lives on the
        // test's stack and must not be deleted by the modal manager.
        enterModalState (false, nullptr, false);
    }

    // Ends the modal state before the window goes. When Connect has already ended it, there is
    // nothing left for this call to end.
    ~ModalDialog() override { exitModalState (0); }
};
} // namespace

// Follows one open picker from no port to a port and back again. The notice and the device list
// take turns, and Connect is enabled only while there is a port to choose.
TEST_F (EditorTest, SelectYourDeviceWithoutASurfaceSaysSoAndShowsOneThatComes)
{
    sim::SimulatedMidiService::Options options;
    options.deviceNames = { "Vantel M" };
    auto service = std::make_shared<sim::SimulatedMidiService> (options);
    // The port is made known to the service first and then unplugged, so the picker opens on an
    // empty list and the same port can be plugged in later.
    service->unplug ("Vantel M");
    const devices::SurfaceDirectory directory (*service);

    ui::PortPicker selector (surfacePorts::pickerOptions (directory, {}));
    // Declared after the picker and so destroyed before it. The modal state is what lets the test
    // see whether Connect was accepted.
    ModalDialog dialog (selector);

    auto& notice = selector.getEmptyNotice();
    auto& connect = selector.getConnectButton();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "No MIDI device found.\n\nConnect the Vantel M or Vantel X with its USB cable and switch it on; it appears here by itself.");
    EXPECT_FALSE (selector.getDeviceList().isVisible());
    EXPECT_FALSE (connect.isEnabled());

    // The notice lies clear of the buttons, and its lines fit it.
    EXPECT_FALSE (notice.getBounds().intersects (connect.getBounds()));
    // The space left for text is the label's own area less its border. The text is laid out at
    // that width, so lines that wrap count towards the height it needs.
    const auto area = notice.getBorderSize().subtractedFrom (notice.getLocalBounds());
    juce::AttributedString text;
    text.append (notice.getText(), notice.getFont());
    juce::TextLayout layout;
    layout.createLayout (text, (float) area.getWidth());
    EXPECT_LE (layout.getHeight(), (float) area.getHeight());

    // Connect does nothing then.
    selector.buttonClicked (&connect);
    // The handler was called directly, past the disabled button, so it has to refuse by itself
    // when no port is chosen. The dialog staying modal shows that it did.
    EXPECT_TRUE (dialog.isCurrentlyModal());

    // A surface plugged in appears, chosen, and Connect takes it.
    service->plug ("Vantel M");
    // Refreshes by hand instead of waiting, so the checks below can run at once.
    selector.refreshNames();
    EXPECT_FALSE (notice.isVisible());
    EXPECT_TRUE (selector.getDeviceList().isVisible());
    EXPECT_TRUE (connect.isEnabled());
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel M");
    selector.buttonClicked (&connect);
    // With a port chosen, the same call to the handler now closes the dialog.
    EXPECT_FALSE (dialog.isCurrentlyModal());

    // The dialog follows the ports by itself, as they go and come.
    service->unplug ("Vantel M");
    // No refreshNames here: the message loop runs until the picker notices the missing port by
    // itself. The picker goes on following the ports although its dialog is no longer modal.
    EXPECT_TRUE (testsupport::runUntil ([&]
                                        { return notice.isVisible(); }));
    EXPECT_FALSE (connect.isEnabled());
    // With no ports left the chosen name is empty; the name of the unplugged port is not kept.
    EXPECT_EQ (selector.getSelectedDeviceName(), "");
    service->plug ("Vantel M");
    EXPECT_TRUE (testsupport::runUntil ([&]
                                        { return connect.isEnabled(); }));
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel M");
}

// The choice is kept by name and not by position. Vantel X is chosen while it is the only surface,
// stays chosen when Vantel M returns, and gives way to Vantel M only once it is unplugged itself.
TEST_F (EditorTest, SelectYourDeviceKeepsTheChosenSurfaceAsOthersComeAndGo)
{
    sim::SimulatedMidiService::Options options;
    options.deviceNames = { "Vantel M", "Vantel X", "Synth" };
    auto service = std::make_shared<sim::SimulatedMidiService> (options);
    service->unplug ("Vantel M");
    const devices::SurfaceDirectory directory (*service);

    ui::PortPicker selector (surfacePorts::pickerOptions (directory, {}));
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel X");

    service->plug ("Vantel M");
    selector.refreshNames();
    EXPECT_EQ (selector.getDeviceList().getNumItems(), 3);
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel X") << "the one chosen stays chosen";

    service->unplug ("Vantel X");
    selector.refreshNames();
    EXPECT_EQ (selector.getDeviceList().getNumItems(), 2);
    EXPECT_EQ (selector.getSelectedDeviceName(), "Vantel M");
    EXPECT_FALSE (selector.getEmptyNotice().isVisible());
}

TEST_F (EditorTest, ConnectChoosesThePortAndCancelKeepsIt)
{
    // Acts as the user inside the open dialog: picks the second port, then returns 1, which stands
    // for Connect. The cast to a reference throws if the dialog holds anything other than the
    // picker.
    prompts->dialogAnswer = [] (juce::Component& content)
    {
        auto& selector = dynamic_cast<ui::PortPicker&> (content);
        selector.getDeviceList().setSelectedItemIndex (1, juce::sendNotificationSync);
        return 1;
    };

    click (editor->getToolbar().getConnectButton());
    EXPECT_EQ (prompts->asked, juce::StringArray ({ "Select your device" }));
    EXPECT_EQ (model().getOutputDeviceName(), "Vantel X");

    prompts->dialogAnswer = [] (juce::Component& content)
    {
        // Picks the other port but returns 0, for Cancel. The choice in the list must not reach
        // the model, so Vantel X stays the output device.
        dynamic_cast<ui::PortPicker&> (content).getDeviceList().setSelectedItemIndex (0, juce::sendNotificationSync);
        return 0;
    };

    click (editor->getToolbar().getConnectButton());
    EXPECT_EQ (model().getOutputDeviceName(), "Vantel X");
}

// Connects to a port whose name says nothing about its unit. The answer to the unit question is an
// index into the offered list, so 0 means Vantel M, and no value means the question was cancelled.
TEST_F (EditorTest, APortKnownByNoNameIsAskedAboutOnceAndTakesTheMapByteForByte)
{
    useDevices ({ "Synth", "117:USB Audio Device" });
    juce::StringArray offered;
    prompts->listAnswer = [&] (const juce::StringArray& items)
    {
        offered = items;
        return std::optional<int> (0);
    };

    connectTo ("USB Audio Device");
    EXPECT_EQ (offered, juce::StringArray ({ "Vantel M", "Vantel X" })) << "the unit shown first";
    // Stops here if the count is wrong, since the next line reads the first message.
    ASSERT_EQ (prompts->messages.size(), 1);
    EXPECT_TRUE (prompts->messages[0].startsWith ("Which Unit?: Kelo does not know the port \"USB Audio Device\" by its name. Which unit is on it?")) << prompts->messages[0];
    EXPECT_EQ (model().getOutputDeviceName(), "USB Audio Device");
    // For a port known only by the user's answer, the status line adds the unit in brackets.
    EXPECT_EQ (editor->getStatusLine().getSurfaceText(), "USB Audio Device (Vantel M): listening");

    choose (editor->getLists().getModeBox(), 4);
    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages[prompts->messages.size() - 1], "Send Mapping: Done!");
    // Builds the transfer again from the unchanged model and compares it with what the port
    // received. Both sides are copied into vectors so that they can be compared as the same type.
    const auto sent = model().buildTransfer();
    const auto received = midi->findSurface ("USB Audio Device")->lastTransfer();
    EXPECT_EQ (received.header, std::vector<uint8_t> (sent.header.begin(), sent.header.end()));
    EXPECT_EQ (received.payloads, std::vector<model::transfer::Payload> (sent.payloads.begin(), sent.payloads.end()));
    EXPECT_TRUE (received.closed);

    // Remembered: a later Connect asks no more, and the dialog shows the surface connected now.
    prompts->messages.clear();
    // Without an answer set and with the messages cleared, a repeated unit question would show up
    // in the check below.
    prompts->listAnswer = nullptr;
    juce::String shown;
    prompts->dialogAnswer = [&] (juce::Component& content)
    {
        shown = dynamic_cast<ui::PortPicker&> (content).getSelectedDeviceName();
        return 1;
    };
    click (editor->getToolbar().getConnectButton());
    EXPECT_EQ (shown, "USB Audio Device");
    EXPECT_TRUE (prompts->messages.isEmpty()) << prompts->messages.joinIntoString ("\n");

    // Cancelled, the question leaves the surface connected before.
    useDevices ({ "Vantel M", "MIDIIN3 (Keyboard)|MIDIOUT3 (Keyboard)" });
    // A working connection is made first, so that the cancelled question has something to leave in
    // place.
    connectTo ("Vantel M");
    prompts->listAnswer = [] (const juce::StringArray&)
    { return std::nullopt; };
    connectTo ("MIDIIN3 (Keyboard)");
    EXPECT_EQ (model().getOutputDeviceName(), "Vantel M");

    // A device that only receives takes maps, and the status line says Kelo cannot listen to it.
    useDevices ({ "Synth In|Synth Keys", "Vantel X" });
    prompts->messages.clear();
    prompts->listAnswer = [] (const juce::StringArray&)
    { return std::optional<int> (0); };
    // The port has no input, yet that counts as a state and not as a failure: the unit question
    // stays the only message, and the status line tells the rest.
    connectTo ("Synth Keys");
    EXPECT_EQ (model().getOutputDeviceName(), "Synth Keys");
    EXPECT_EQ (editor->getStatusLine().getSurfaceText(), "Synth Keys (Vantel M): sending only (it has no MIDI input to listen to)");
    EXPECT_EQ (prompts->messages.size(), 1) << "the unit's question, no warning: " << prompts->messages.joinIntoString ("\n");
}

TEST_F (EditorTest, AHeldPortSaysAnotherProgramMayUseIt)
{
    // The second argument makes the port exist but refuse to open, as when another program holds
    // it.
    useDevices ({ "Vantel M" }, "held");
    connectTo ("Vantel M");

    const juce::String text = "Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again.";
    EXPECT_EQ (prompts->messages, juce::StringArray ({ "Select your device: " + text }));
    EXPECT_EQ (editor->getStatusLine().getSurfaceText(), "Vantel M: could not open it: another program (a DAW?) may be using it");

    // Send runs into the same refusal and shows the same text under its own title, while the
    // status line has a shorter wording.
    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages[prompts->messages.size() - 1], "Send Mapping: " + text);
}

TEST_F (EditorTest, SendShowsDoneOrTheFailure)
{
    // No device name is set yet, so Send stops with a message before it reaches a port.
    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages, juce::StringArray ({ "Send Mapping: No device selected" }));

    // Sets the name on the model directly, without the device dialog: Send needs only the name to
    // find the port.
    model().setOutputDeviceName ("Vantel M");
    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages[1], "Send Mapping: Done!");
    EXPECT_EQ (prompts->icons[0], juce::MessageBoxIconType::WarningIcon) << "a failure warns";
    EXPECT_EQ (prompts->icons[1], juce::MessageBoxIconType::InfoIcon) << "a success is a notice";
    EXPECT_TRUE (midi->findSurface ("Vantel M")->lastTransfer().closed);

    // A jog page other than the first changes what is sent, so the outcome names it.
    model().setJog ({ 2, 0 });
    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages[2], "Send Mapping: Done! (jog page 2)");
}

TEST_F (EditorTest, SaveThenLoadGivesBackTheMap)
{
    // Edits type, channel and value in the user-defined mode, so that the file has to carry all
    // three.
    choose (editor->getLists().getModeBox(), 4);
    click (control (12));
    choose (editor->getLists().getMsgTypeBox(), 2);
    choose (editor->getLists().getChannelBox(), 7);
    choose (editor->getLists().getMessageBox(), 75); // controller 74

    // Both snapshots must be independent of the model, which is about to change: the tree is
    // copied deeply and the table is taken by value.
    const auto saved = model().getCurrentMap().getTree().createCopy();
    const auto records = model().getRecords().getTables()[(size_t) TableId::userDefined];
    const auto file = temp.folder.getChildFile ("mine.kelo");

    prompts->files.push_back (file);
    click (editor->getToolbar().getSaveButton());
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (prompts->asked[0], "Save Mapping *.kelo");

    choose (editor->getLists().getModeBox(), 2);
    editor->keyPressed (juce::KeyPress ('r')); // logic defaults: every MCP table, user edits too
    // Proves that the reset really changed the user's table. If it had not, the comparison after
    // loading would pass even if Load did nothing.
    ASSERT_NE (model().getRecords().getTables()[(size_t) TableId::userDefined], records);

    prompts->files.push_back (file);
    click (editor->getToolbar().getLoadButton());
    // The file brings its mode along: the editor leaves Logic mode for the user-defined one, and
    // the mode list follows to index 3, which is choice 4.
    EXPECT_EQ (model().getCurrentMode(), CtMode::userDefined);
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), 3);
    EXPECT_EQ (model().getRecords().getTables()[(size_t) TableId::userDefined], records);
    EXPECT_EQ (model().getCurrentMap().getTree().toXmlString(), saved.toXmlString());
    EXPECT_EQ (control (12).getLabel()->getText(), "CC74");
    EXPECT_TRUE (prompts->messages.isEmpty());
}

// An extension is added only where the typed name has none. A trailing dot and a leading dot both
// count as none, a different extension such as ".xml" is kept, the first of several patterns wins,
// and a pattern without a real extension adds nothing.
TEST (SaveName, ANameWithoutExtensionGetsThePatternsOne)
{
    const juce::File folder ("/maps");

    struct Case
    {
        const char* typed;
        const char* patterns;
        const char* saved;
    };

    for (auto c : { Case { "studio", "*.kelo", "studio.kelo" },
                    Case { "studio.", "*.kelo", "studio.kelo" },
                    Case { "studio.kelo", "*.kelo", "studio.kelo" },
                    Case { "live.set.xml", "*.kelo", "live.set.xml" },
                    Case { ".hidden", "*.kelo", ".hidden.kelo" },
                    Case { "studio", "*.kelo;*.xml", "studio.kelo" },
                    Case { "studio", "*", "studio" },
                    Case { "studio", "", "studio" },
                    Case { "studio", "*.*", "studio" } })
        EXPECT_EQ (platform::withDefaultExtension (folder.getChildFile (c.typed), c.patterns), folder.getChildFile (c.saved)) << c.typed << " " << c.patterns;
}

TEST_F (EditorTest, LoadingAnotherModeSelectsItAndFailuresAreShown)
{
    const auto logicFile = temp.folder.getChildFile ("logic.kelo");
    // One control is enough for a map. Its note 5 shows as F(-1): with 60 as C(4), the lowest
    // octave is -1 and F lies five semitones above its C. The label's leading space fills the
    // place where a sharp sign would go.
    logicFile.replaceWithText ("<map mode=\"logic\"><controls><control id=\"1\" type=\"note\" chan=\"1\" value=\"5\"/></controls></map>");

    prompts->files.push_back (logicFile);
    click (editor->getToolbar().getLoadButton());
    EXPECT_EQ (editor->getLists().getModeBox().getText(), "2) Logic Pro");
    EXPECT_EQ (control (1).getLabel()->getText(), " F(-1)");

    const auto cubaseFile = temp.folder.getChildFile ("cubase.kelo");
    cubaseFile.replaceWithText ("<map mode=\"cubase\"><controls/></map>");
    prompts->files.push_back (cubaseFile);
    click (editor->getToolbar().getLoadButton());
    // The mode list has no entry for this mode, so nothing is selected in it although the model
    // did switch.
    EXPECT_EQ (editor->getLists().getModeBox().getSelectedItemIndex(), -1);

    // That map has no controls: they show nothing, and selecting or editing one writes no table.
    const auto tables = model().getRecords().getTables();
    click (control (1));
    choose (editor->getLists().getMessageBox(), 3);
    EXPECT_EQ (control (1).getLabel()->getText(), "");
    EXPECT_EQ (model().getRecords().getTables(), tables);

    prompts->files.push_back (temp.folder.getChildFile ("missing.kelo"));
    click (editor->getToolbar().getLoadButton());
    EXPECT_EQ (prompts->messages, juce::StringArray ({ "Load Mapping: Could not load mapping data\nThe file does not exist." }));
    // The failed load leaves the mode from the load before it in place.
    EXPECT_EQ (model().getCurrentMode(), CtMode::cubase);

    // No file stands for a cancelled file dialog: no message is added, and the one from the failed
    // load stays the only one.
    prompts->files.push_back (std::nullopt);
    click (editor->getToolbar().getLoadButton());
    EXPECT_EQ (prompts->messages.size(), 1) << "cancelling changes nothing";

    // In this mode saving fails even though a file was chosen, and the user is told so.
    model().setMode (CtMode::audition);
    prompts->files.push_back (temp.folder.getChildFile ("none.kelo"));
    click (editor->getToolbar().getSaveButton());
    EXPECT_EQ (prompts->messages[1], "Save Mapping: Could not save current mapping to disk");
}

TEST_F (EditorTest, AFileThatIsNoMapIsRefusedAndNothingChanges)
{
    const auto file = temp.folder.getChildFile ("songs.kelo");
    // Well-formed XML with the wrong root element, so the refusal is about the content and not
    // about parsing.
    file.replaceWithText ("<playlist><song/></playlist>");
    const auto mode = editor->getLists().getModeBox().getText();
    const auto label = control (1).getLabel()->getText();
    // A deep copy of the whole model, so that a partly applied load would show. The label and the
    // mode list are checked as well, because the widgets could change without the model.
    const auto before = model().getRoot().createCopy();

    prompts->files.push_back (file);
    click (editor->getToolbar().getLoadButton());
    EXPECT_EQ (prompts->messages, juce::StringArray ("Load Mapping: Could not load mapping data\nThe file holds no mapping."));
    EXPECT_TRUE (model().getRoot().isEquivalentTo (before));
    EXPECT_EQ (editor->getLists().getModeBox().getText(), mode);
    EXPECT_EQ (control (1).getLabel()->getText(), label);
}

TEST_F (EditorTest, AMapForTheOtherUnitIsSentOnlyWhenTheUserSaysSo)
{
    model().setOutputDeviceName ("Vantel M");
    // The key switches the editor to the Vantel X while the Vantel M stays the output device,
    // which creates the mismatch.
    editor->keyPressed (juce::KeyPress ('x'));
    // Used in order: the first Send is cancelled, the second is confirmed.
    prompts->confirmAnswers = { false, true };

    click (editor->getToolbar().getSendButton());
    EXPECT_EQ (prompts->messages, juce::StringArray ("Send Mapping: The map shown is for the Vantel X, but the connected device \"Vantel M\" is a Vantel M.\n\nSend the Vantel X map to it anyway? [Send Anyway/Cancel]"));
    EXPECT_EQ (midi->findSurface ("Vantel M")->getNumReceived(), 0) << "cancelled: nothing sent";

    click (editor->getToolbar().getSendButton());
    // Three messages by now: the question from each Send and the outcome of the second one, which
    // is at index 2.
    ASSERT_EQ (prompts->messages.size(), 3);
    EXPECT_EQ (prompts->messages[2], "Send Mapping: Done!");
    EXPECT_TRUE (midi->findSurface ("Vantel M")->lastTransfer().closed);

    // A unit's own port is sent to without a question.
    for (auto [unit, port] : { std::pair ('x', "Vantel X"), std::pair ('m', "Vantel M") })
    {
        editor->keyPressed (juce::KeyPress (unit));
        model().setOutputDeviceName (port);
        // Counted just before Send, so exactly one more message means the outcome came without a
        // question.
        const int before = prompts->messages.size();
        click (editor->getToolbar().getSendButton());
        EXPECT_EQ (prompts->messages.size(), before + 1) << port;
        EXPECT_EQ (prompts->messages[prompts->messages.size() - 1], "Send Mapping: Done!") << port;
    }

    // Every one of those belongs to the editor.
    for (auto& [title, owner] : prompts->owners)
        EXPECT_EQ (owner, editor.get()) << title;
}

// A control that the other unit lacks cannot stay selected. The lists are emptied and the label
// returns to its first text, so no later choice could edit a control that is not shown.
TEST_F (EditorTest, SwitchingToTheXClearsAChoiceItLacks)
{
    click (control (73)); // the jog wheel
    ASSERT_NE (selectedControl(), nullptr);
    ASSERT_GT (editor->getLists().getMessageBox().getNumItems(), 0);

    ASSERT_EQ (editor->getLists().getMessageLabel().getText(), "Function");

    editor->keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (selectedControl(), nullptr);
    for (auto* list : { &editor->getLists().getMessageBox(), &editor->getLists().getChannelBox(), &editor->getLists().getMsgTypeBox() })
        EXPECT_EQ (list->getNumItems(), 0);
    EXPECT_EQ (editor->getLists().getMessageLabel().getText(), "Message") << "as before the first choice";

    // A control both units have stays chosen.
    editor->keyPressed (juce::KeyPress ('m'));
    // Control 12 exists on both units, so here the switch must keep both the selection and the
    // filled lists.
    click (control (12));
    editor->keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (selectedControl(), &control (12));
    EXPECT_GT (editor->getLists().getMessageBox().getNumItems(), 0);
}

TEST_F (EditorTest, TheStatusLineNamesTheSelectionAndTheSurfaceAndCoversNoControl)
{
    auto& status = editor->getStatusLine();
    EXPECT_EQ (status.getSelectionText(), "No control selected");

    click (control (25));
    EXPECT_EQ (status.getSelectionText(), control (25).getTitle() + ": " + control (25).getDescription());
    EXPECT_TRUE (status.getSelectionText().startsWith ("Strip 1 select")) << status.getSelectionText();

    click (control (73));
    EXPECT_EQ (status.getSelectionText(), control (73).getTitle() + ": " + control (73).getDescription());

    connectToFirstSurface();
    EXPECT_EQ (status.getSurfaceText(), "Vantel M: listening");

    // On both units it lies within the editor and over no control and no text of the panels.
    for (const bool x : { false, true })
    {
        // True shows the Vantel X and false the Vantel M. The layout is measured again for each,
        // as the panels differ.
        editor->setVariant (x);
        const auto area = status.getBoundsInParent();
        EXPECT_TRUE (editor->getLocalBounds().contains (area)) << area.toString();

        for (auto* panel : std::initializer_list<juce::Component*> { &editor->getMixerSection(), &editor->getControlSection() })
        {
            // A panel that this unit does not show cannot be covered, and the positions of its
            // children do not count.
            if (! panel->isVisible())
                continue;

            for (auto* child : panel->getChildren())
            {
                // Child bounds are relative to their panel, so they are converted to the editor's
                // coordinates before being compared with the status line.
                EXPECT_FALSE (editor->getLocalArea (panel, child->getBounds()).intersects (area)) << child->getTitle() << " " << child->getBounds().toString();
            }
        }

        for (auto* child : editor->getChildren())
        {
            // Leaves out the status line itself, the panels checked above, and the lists and
            // toolbar, whose widgets are checked one by one below.
            if (child != &status && child != &editor->getMixerSection() && child != &editor->getControlSection() && child != &editor->getLists() && child != &editor->getToolbar() && child->isVisible())
            {
                EXPECT_FALSE (child->getBounds().intersects (area)) << child->getName() << " " << child->getBounds().toString();
            }
        }

        // The lists and the toolbar hold their widgets; the mouse passes between them.
        for (auto* part : std::initializer_list<juce::Component*> { &editor->getLists(), &editor->getToolbar() })
        {
            // Starts with the opposite of the expected value, so the check cannot pass unless the
            // call fills it in.
            bool clicks = true, childClicks = false;
            part->getInterceptsMouseClicks (clicks, childClicks);
            EXPECT_FALSE (clicks);

            for (auto* child : part->getChildren())
            {
                EXPECT_FALSE (editor->getLocalArea (part, child->getBounds()).intersects (area)) << child->getTitle() << " " << child->getBounds().toString();
            }
        }
    }
}

// Runs the path from the surface to the editor: a message arrives at the port, the connection
// delivers it, the control that sends it becomes selected, and the monitor names that control in
// its newest line.
TEST_F (EditorTest, TouchingAControlOnTheSurfaceSelectsItAndTheMonitorNamesIt)
{
    connectToFirstSurface();
    auto& connection = editor->getSurfaceRouter().getConnection();
    ASSERT_EQ (connection.getState(), model::SurfaceConnection::State::listening);

    auto send = [&] (const juce::MidiMessage& message)
    {
        // A failed ASSERT leaves only this lambda and not the test, so the checks that follow
        // would still run.
        ASSERT_TRUE (midi->sendFromSurface ("Vantel M", message));
        // Hands over the waiting messages at once; the short run of the message loop after it lets
        // the editor finish work it has posted.
        connection.deliverWaiting();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    // A strip's button, a fader, a knob, a jog control and the master fader, as the surface sends them.
    for (const int id : { 25, 77, 66, 73, 85 })
    {
        SCOPED_TRACE (id);
        // The messages come from the current map, so the test keeps matching the tables if their
        // values change. An empty result stops the test, since the loop below would then send
        // nothing.
        const auto messages = model::surfaceMessages::messagesOf (model(), id);
        ASSERT_FALSE (messages.empty());

        for (const auto& message : messages)
            send (message);

        EXPECT_EQ (editor->getStatusLine().getSelectionText(), control (id).getTitle() + ": " + control (id).getDescription());
        ASSERT_NE (editor->getSurfaceRouter().findMonitorWindow(), nullptr);
        auto& monitor = editor->getSurfaceRouter().findMonitorWindow()->getMonitor();
        EXPECT_EQ (monitor.getLine (monitor.getNumLines() - 1).control, control (id).getTitle());
    }

    // A message that no control sends selects nothing and leaves the selection as it was.
    const auto before = editor->getStatusLine().getSelectionText();
    // An unmatched message is still logged in the monitor, with a text in place of a control's
    // title, but it must not clear the selection.
    send (juce::MidiMessage::programChange (16, 99));
    EXPECT_EQ (editor->getStatusLine().getSelectionText(), before);
    auto& monitor = editor->getSurfaceRouter().findMonitorWindow()->getMonitor();
    EXPECT_EQ (monitor.getLine (monitor.getNumLines() - 1).control, "no control sends this");

    // Unplugged and plugged back: the status line follows, and the surface is heard again.
    midi->unplug ("Vantel M");
    // Checks the ports by hand, so the test need not wait for the connection to notice the change
    // by itself.
    connection.checkPorts();
    EXPECT_EQ (editor->getStatusLine().getSurfaceText(), "Vantel M: gone");
    EXPECT_FALSE (midi->sendFromSurface ("Vantel M", model::surfaceMessages::messagesOf (model(), 1).front()));

    midi->plug ("Vantel M");
    connection.checkPorts();
    EXPECT_EQ (editor->getStatusLine().getSurfaceText(), "Vantel M: listening");
    // The status text alone would not prove that the input is open again, so one more message has
    // to arrive and select control 1.
    send (model::surfaceMessages::messagesOf (model(), 1).front());
    EXPECT_TRUE (control (1).getToggleState());
}

} // namespace editor
