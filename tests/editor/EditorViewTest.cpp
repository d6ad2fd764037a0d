/*
 * Checks what the editor shows and where: label texts, bounds, mouse and key handling, screen
 * reader texts and the pictures behind the controls. Nearly all tests use the fixture, which
 * builds a new session and editor for each one, so no edit carries over. Changes go in through the
 * session, a control's setters, a list or a handler called directly, and come out as labels,
 * records, bounds or pixels. After setting a mode on the session itself a test binds the controls
 * again before reading them; a choice in the mode list needs no such call.
 */
#include "EditorFixture.h"
#include "editor/SurfaceLayout.h"
#include "model/Identifiers.h"
#include "ui/AboutComponent.h"

namespace editor
{

using namespace model::catalogue;

namespace
{
// Looks at direct children only and keeps their order, which the comparison of the fixed labels
// below depends on.
juce::Array<juce::Label*> labelsOf (juce::Component& panel)
{
    juce::Array<juce::Label*> labels;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            labels.add (label);
    return labels;
}

// The event starts and ends at p, with no modifier keys or buttons, as a single click without a
// drag. The component is both receiver and originator, so p is in its own coordinates. Tests pass
// the event straight to a handler, so JUCE does no hit testing.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// The plain mean of the three channels, from 0 to 255, with alpha ignored. A position outside the
// image reads as transparent black and so gives 0.
float brightness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return ((float) c.getRed() + (float) c.getGreen() + (float) c.getBlue()) / 3.0f;
}

/** A horizontal edge between the logical rows y - 1 and y, seen in a rendering at scale 2 down
    the physical column 2x: the two physical rows on either side of it. */
struct DoubledEdge
{
    // Ordered from top to bottom. A clean edge of 20, 20, 200, 200 has step 180 and smear 0; a
    // spread one of 20, 65, 155, 200 has the same step but smear 45 / 180 = 0.25. With equal outer
    // rows the smear divides by zero, so a smear means something only together with a check of the
    // step.
    float above, justAbove, justBelow, below;

    /** How far the colours across the edge lie apart. */
    float step() const { return std::abs (below - above); }

    /** How much of the step spills into the physical rows next to the edge: none when each
        logical row became two alike physical rows, a quarter or more when a picture of the
        logical size was enlarged and the edge spread over three or four rows. */
    float smear() const { return std::max (std::abs (justAbove - above), std::abs (justBelow - below)) / step(); }
};

DoubledEdge edgeAt (const juce::Image& doubled, juce::Point<int> logical)
{
    // Logical row y covers the physical rows 2y and 2y + 1. For the edge (42, 230) the column is
    // 84 and the rows are 458 and 459 above the edge, 460 and 461 below it.
    const int x = 2 * logical.x, y = 2 * logical.y;
    return { brightness (doubled, x, y - 2), brightness (doubled, x, y - 1), brightness (doubled, x, y), brightness (doubled, x, y + 1) };
}
} // namespace

// Nothing is bound here explicitly: the texts must be right as soon as the editor has been
// constructed.
TEST_F (EditorTest, EveryLabelShowsItsControlsTextAfterBinding)
{
    int bound = 0;

    for (auto* panel : std::initializer_list<juce::Component*> { &editor->getMixerSection(), &editor->getControlSection() })
    {
        for (auto* child : panel->getChildren())
        {
            auto* button = dynamic_cast<MappableButton*> (child);
            if (button == nullptr)
                continue;

            // An id below 1 would make the lookups by id that follow meaningless, so the test
            // stops here.
            ASSERT_GE (button->getControlId(), 1);
            const auto text = button->getDisplayText();
            EXPECT_TRUE (text.isNotEmpty()) << button->getControlId();

            // A button either has a label that carries its text, and then its own text must be
            // empty, or it has none, like the wide button 64, which shows the text itself.
            if (auto* label = button->getLabel())
            {
                EXPECT_EQ (label->getText(), text) << button->getControlId();
                EXPECT_TRUE (button->getButtonText().isEmpty());
                ++bound;
            }
        }
    }

    // The mixer's 64 are eight strips of eight controls: ids 1 to 48, 65 to 72 and 77 to 84.
    EXPECT_EQ (bound, 64 + 15);

    juce::StringArray fixed;
    for (auto* panel : std::initializer_list<juce::Component*> { &editor->getMixerSection(), &editor->getControlSection() })
        for (auto* label : labelsOf (*panel))
        {
            const auto text = label->getText();
            // Texts that must not be left over in the mode the editor starts in. The last one,
            // "1<", is the proper text of control 54 in HUI mode, so this check would not hold
            // there.
            EXPECT_FALSE (text.startsWith ("tag") || text == "Pan. 1" || text == "Mon1" || text == "Vol.M" || text == "1<") << text;
            if (text.startsWith ("("))
                fixed.add (text);
        }

    // The comparison depends on order: the mixer is walked first, then the control section, each
    // in the order of its children. Adding a label elsewhere among the children changes this list.
    EXPECT_EQ (fixed, juce::StringArray ({ "(1)", "(2)", "(3)", "(4)", "(5)", "(6)", "(7)", "(8)", "(M)" }));
    EXPECT_EQ (labelsOf (editor->getMixerSection()).size(), 72);
    EXPECT_EQ (labelsOf (editor->getControlSection()).size(), 17);

    // Knob n shows control 64 + n; the record button of strip 1 is control 1.
    EXPECT_EQ (control (65).getName(), "pan1");
    EXPECT_EQ (control (65).getLabel()->getText(), "CC16");
    EXPECT_EQ (editor->getMixerSection().getButton (1)->getBounds(), juce::Rectangle<int> (80, 350, 26, 26));
}

TEST_F (EditorTest, StripsLie94PixelsApart)
{
    auto& mixer = editor->getMixerSection();

    // Each id is the first strip's control of one kind, and the seven ids after it are the same
    // kind on strips 2 to 8.
    for (int id : { 1, 9, 17, 25, 33, 41, 65, 77 })
    {
        const auto first = mixer.getButton (id)->getBounds();
        const auto last = mixer.getButton (id + 7)->getBounds();
        // Strip 8 lies seven steps to the right of strip 1: 7 * 94 = 658.
        EXPECT_EQ (last.getX() - first.getX(), 658) << id;
        // Moving the last control to the first one's x leaves y, width and height to be compared.
        EXPECT_EQ (last.withX (first.getX()), first) << id;
    }
}

TEST_F (EditorTest, ControlPanelPlacesItsControls)
{
    auto& panel = editor->getControlSection();

    EXPECT_EQ (panel.getButton (53)->getBounds(), juce::Rectangle<int> (4, 353, 29, 33));
    EXPECT_EQ (panel.getButton (63)->getBounds(), juce::Rectangle<int> (147, 250, 33, 34));
    EXPECT_EQ (panel.getButton (64)->getBounds(), juce::Rectangle<int> (96, 390, 88, 33));
    EXPECT_EQ (panel.getButton (85)->getBounds(), juce::Rectangle<int> (4, 295, 29, 59));
    EXPECT_EQ (panel.getButton (85)->getName(), "new button");
    // JUCE draws children in order and offers the mouse to the last one first, so being the last
    // child puts the fader in front for both.
    EXPECT_EQ (panel.getChildComponent (panel.getNumChildComponents() - 1), panel.getButton (85)) << "the master fader lies on top";

    // The lock never reacts to the mouse; the wide button shows its own text.
    bool clicks = true, childClicks = true;
    // Both flags start as true, so a false afterwards was written by the call.
    panel.getButton (49)->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_EQ (panel.getButton (64)->getButtonText(), panel.getButton (64)->getDisplayText());
    EXPECT_EQ (panel.getButton (64)->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffd0ffff));
    // Alpha 0: the text of this button is there but can't be seen.
    EXPECT_EQ (panel.getButton (75)->findColour (juce::TextButton::textColourOffId), juce::Colour (0x00000000));

    // Binding twice changes neither the map nor the tables.
    const auto tree = model().getRoot().createCopy();
    // Taken by value, so that it keeps the state before the binding. The tree above needs
    // createCopy() for the same reason, since a copied ValueTree still refers to the same data.
    const auto tables = model().getRecords().getTables();
    panel.bindControls();
    panel.bindControls();
    editor->getMixerSection().bindControls();
    // Compares contents; the == of ValueTree would ask whether both are the same node, which a
    // copy never is.
    EXPECT_TRUE (model().getRoot().isEquivalentTo (tree));
    EXPECT_EQ (model().getRecords().getTables(), tables);
}

TEST_F (EditorTest, JogControlsFollowThePageInHuiMode)
{
    model().setMode (CtMode::proTools);
    // Changes the page and carries the side over unchanged.
    model().setJog ({ 1, model().getJog().side });
    // Comes last, so that the controls are bound to the mode and the page just set.
    editor->getControlSection().bindControls();
    EXPECT_EQ (control (73).getValue(), 87);
    EXPECT_EQ (control (74).getValue(), 89);
}

TEST_F (EditorTest, DisplayTexts)
{
    // In this mode the setters write to the record tables too, which the checks below read; in HUI
    // mode they leave the tables alone, as the next test shows.
    model().setMode (CtMode::userDefined);
    editor->refreshBindings();
    auto& b = control (10);

    // Message types are the upper four bits of a MIDI status byte: 11 is a controller (0xB), 14
    // pitch bend (0xE) and 9 note on (0x9).
    b.setMessageType (11);
    b.setValue (7);
    EXPECT_EQ (b.getLabel()->getText(), "CC7");

    b.setMessageType (14);
    b.setChannel (3);
    // Pitch bend has no controller or note number, so the text gives the channel instead; the
    // value 7 set before does not appear.
    EXPECT_EQ (b.getLabel()->getText(), "PB.3");

    b.setMessageType (9);
    b.setValue (61);
    // 61 / 12 is 5 with remainder 1. The remainder gives C#, and the octave is 5 - 1 = 4, because
    // note 0 is C(-1).
    EXPECT_EQ (b.getLabel()->getText(), "C#(4)");

    // Writes past the setters into the first byte of the record, the message type. The display
    // text is made from the table, so it reports the error, while the record in the map still says
    // "note" below.
    model().getRecords().table (CtMode::userDefined)[(size_t) recordRowOf (10, model().getJog())][0] = 0;
    EXPECT_EQ (b.getDisplayText(), "ErrMidiMsgType");

    // The record in the map follows every setter.
    const auto record = model().getCurrentMap().getControlById (10);
    EXPECT_EQ (record[model::ids::type].toString(), "note");
    EXPECT_EQ ((int) record[model::ids::chan], 3);
    EXPECT_EQ ((int) record[model::ids::value], 61);
    // The upper nibble 9 is note on and the lower one is the channel counted from 0, so channel 3
    // is stored as 2. It was set while the type was pitch bend and outlived the change to note.
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[(size_t) recordRowOf (10, model().getJog())][1], 0x92) << "channel 3 kept its place";

    b.setChannel (16);
    // Channel 16 is stored as 15, or f. The type byte is still 0 from the write above, so the 9
    // shows that setChannel replaces the lower nibble alone and does not rebuild the status from
    // the type.
    EXPECT_EQ (model().getRecords().table (CtMode::userDefined)[(size_t) recordRowOf (10, model().getJog())][1], 0x9f) << "the type nibble stays as it was";
}

TEST_F (EditorTest, HuiTextsAndSettersThatLeaveTheTablesAlone)
{
    model().setMode (CtMode::proTools);
    editor->refreshBindings();

    EXPECT_EQ (control (65).getLabel()->getText(), "Pan.1");
    EXPECT_EQ (control (1).getLabel()->getText(), "REC.1");
    EXPECT_EQ (control (77).getLabel()->getText(), "Vol.1");
    EXPECT_EQ (control (85).getLabel()->getText(), "Vol.M?");
    EXPECT_EQ (control (54).getLabel()->getText(), "1<");

    // Copies from before the edits, to compare with afterwards.
    const auto tables = model().getRecords().getTables();
    const auto hui = model().getRecords().hui();
    control (1).setValue (95);
    control (1).setChannel (4);
    control (1).setMessageType (11);

    EXPECT_EQ (model().getRecords().getTables(), tables);
    EXPECT_EQ (model().getRecords().hui(), hui);
    // The edit goes into the map only, and the label follows it: control 1 now bears the name that
    // HUI gives to value 95, whatever its id, channel or message type.
    EXPECT_EQ ((int) model().getCurrentMap().getControlById (1)[model::ids::value], 95);
    EXPECT_EQ (control (1).getLabel()->getText(), "Play");
}

TEST_F (EditorTest, Widgets)
{
    auto& modes = editor->getLists().getModeBox();
    ASSERT_EQ (modes.getNumItems(), 4);
    const char* items[] = { "1) MCP", "2) Logic Pro", "3) HUI", "4) User Defined (MCP)" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (modes.getItemText (i), items[i]);
        // Ids start at 1 because a JUCE combo box uses 0 for "nothing selected". The screen reader
        // test chooses modes by these ids, 3 for HUI.
        EXPECT_EQ (modes.getItemId (i), i + 1);
    }
    EXPECT_EQ (modes.getSelectedItemIndex(), 0);

    // Without a notification the session keeps its mode, so getSelectedMode has to answer from the
    // box itself.
    modes.setSelectedItemIndex (3, juce::dontSendNotification);
    EXPECT_EQ (modes.getSelectedMode(), CtMode::userDefined);

    // A mode without an entry in the list clears the selection instead of leaving the previous
    // entry on show.
    modes.showMode (CtMode::cubase);
    EXPECT_EQ (modes.getSelectedItemIndex(), -1);
    EXPECT_EQ (modes.getText(), "");

    MapComboBox list;
    EXPECT_EQ (list.getSelectedValue(), 0) << "empty";
    list.addItem ("a", 1);
    list.addItem ("b", 2);
    list.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (list.getSelectedValue(), 0) << "items without values";
    // The values lie beside the items and are matched by index, so index 1 gives 41. An index with
    // no value gives 0, the same answer as for no selection.
    list.itemValues.addArray ({ 40, 41 });
    EXPECT_EQ (list.getSelectedValue(), 41);
    list.setSelectedItemIndex (-1, juce::dontSendNotification);
    EXPECT_EQ (list.getSelectedValue(), 0) << "no selection";
}

TEST_F (EditorTest, LayoutOfListsAndToolbar)
{
    // A component's bounds are relative to its parent, so the conversion starts from the parent;
    // starting from the component itself would add its position twice.
    auto inEditor = [this] (juce::Component& c)
    { return editor->getLocalArea (c.getParentComponent(), c.getBounds()); };

    EXPECT_EQ (inEditor (editor->getLists().getModeBox()), juce::Rectangle<int> (45, 511, 200, 22));
    EXPECT_EQ (inEditor (editor->getLists().getMsgTypeBox()), juce::Rectangle<int> (275, 511, 110, 22));
    EXPECT_EQ (inEditor (editor->getLists().getChannelBox()), juce::Rectangle<int> (415, 511, 110, 22));
    EXPECT_EQ (inEditor (editor->getLists().getMessageBox()), juce::Rectangle<int> (555, 511, 200, 22));
    EXPECT_EQ (inEditor (editor->getLists().getMessageLabel()), juce::Rectangle<int> (555, 491, 200, 22));
    EXPECT_EQ (inEditor (editor->getToolbar().getFirmwareButton()), juce::Rectangle<int> (65, 543, 94, 23));
    EXPECT_EQ (inEditor (editor->getToolbar().getConnectButton()), juce::Rectangle<int> (343, 543, 94, 23));
    EXPECT_EQ (inEditor (editor->getToolbar().getSaveButton()), juce::Rectangle<int> (661, 543, 94, 23));
    EXPECT_EQ (inEditor (editor->getToolbar().getSendButton()), juce::Rectangle<int> (449, 543, 94, 23));
    EXPECT_EQ (inEditor (editor->getToolbar().getLoadButton()), juce::Rectangle<int> (555, 543, 94, 23));
    EXPECT_EQ (editor->getStatusLine().getBounds(), juce::Rectangle<int> (770, 495, 220, 60));

    // Every list's name stands over it, reaching 2 pixels into it.
    auto& lists = editor->getLists();
    for (auto* list : std::initializer_list<juce::Component*> { &lists.getModeBox(), &lists.getMsgTypeBox(), &lists.getChannelBox(), &lists.getMessageBox() })
    {
        const auto names = labelsOf (lists);
        // A label belongs to the list that starts at the same x. The four lists stand side by side
        // at different x, so the match is unambiguous.
        const auto name = std::find_if (names.begin(), names.end(), [&] (juce::Label* l)
                                        { return l->getX() == list->getX(); });
        // Must stop the test, since the lines below dereference the iterator.
        ASSERT_NE (name, names.end()) << list->getDescription();
        // Both are 22 high and the label sits 20 higher: over a list at y 511 it spans 491 to 513
        // and so covers the list's first two rows.
        EXPECT_EQ (inEditor (**name), inEditor (*list).translated (0, -20)) << list->getDescription();
        EXPECT_EQ ((*name)->getText(), list->getDescription());
    }
    EXPECT_EQ (editor->getMixerSection().getBounds(), juce::Rectangle<int> (0, 64, 786, 500));
    // Starts where the mixer ends, at x 786, which is also the editor's width when it shows the X.
    // Narrowing the editor therefore cuts this whole panel off.
    EXPECT_EQ (editor->getControlSection().getBounds(), juce::Rectangle<int> (786, 22, 450, 576));
    EXPECT_EQ (editor->variantSwitchBounds(), juce::Rectangle<int> (201, 24, 430, 40));
    EXPECT_EQ (editor->logoBounds(), juce::Rectangle<int> (34, 24, 78, 25));
    EXPECT_EQ (editor->getLists().getMessageLabel().getText(), "Message");
    EXPECT_FALSE (editor->getLists().getMessageBox().getWantsKeyboardFocus());

    editor->setVariant (true);
    // At its former place the line would reach from x 770 to 990, beyond the X's width of 786. It
    // moves between the firmware and connect buttons, from 163 to 339, 4 pixels clear of each,
    // while the toolbar stays put.
    EXPECT_EQ (editor->getStatusLine().getBounds(), juce::Rectangle<int> (163, 535, 176, 41));
    EXPECT_EQ (inEditor (editor->getToolbar().getSaveButton()), juce::Rectangle<int> (661, 543, 94, 23));
}

TEST_F (EditorTest, SwitchMouseAndKeysChangeTheUnit)
{
    const auto onSwitch = editor->variantSwitchBounds().getCentre().toFloat();

    editor->mouseDown (mouseAt (*editor, onSwitch));
    EXPECT_EQ (model().getUnit(), model::MappingSession::Unit::x);
    EXPECT_EQ (editor->getWidth(), 786);
    EXPECT_FALSE (editor->getControlSection().isVisible());
    // Byte 4 of the transfer's header holds the model id, so switching the view also changes what
    // is sent.
    EXPECT_EQ (model().buildTransfer().header[4], model::transfer::modelIdX) << "a transfer names the unit shown";

    editor->mouseDown (mouseAt (*editor, onSwitch));
    EXPECT_EQ (model().getUnit(), model::MappingSession::Unit::m);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_TRUE (editor->getControlSection().isVisible());

    // The keys set the unit without toggling, and pass every key on.
    for (int i = 0; i < 2; ++i)
    {
        // False tells JUCE that the key was not consumed, although the unit was set. The second
        // round would return to the M if the key toggled.
        EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x')));
        EXPECT_EQ (editor->getWidth(), 786);
    }

    // A capital letter works as well as the small one above.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('M')));
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (EditorTest, HoverBoxes)
{
    editor->mouseMove (mouseAt (*editor, editor->variantSwitchBounds().getCentre().toFloat()));
    EXPECT_EQ (editor->getHoverText(), "Vantel M <=> Vantel X");

    editor->mouseMove (mouseAt (*editor, editor->logoBounds().getCentre().toFloat()));
    EXPECT_EQ (editor->getHoverText(), "About..");

    // Within the switch's x range but 4 pixels above its top edge at y 24, so no area is hit.
    editor->mouseMove (mouseAt (*editor, { 500.0f, 20.0f }));
    EXPECT_EQ (editor->getHoverText(), "");

    // Brings a text up first, so that its absence afterwards is due to mouseExit.
    editor->mouseMove (mouseAt (*editor, editor->logoBounds().getCentre().toFloat()));
    editor->mouseExit (mouseAt (*editor, { -5.0f, -5.0f }));
    EXPECT_EQ (editor->getHoverText(), "");
}

TEST_F (EditorTest, ResetKeyRestoresTheModesDefaults)
{
    model().setMode (CtMode::userDefined);
    editor->refreshBindings();
    control (3).setMessageType (11);
    control (3).setValue (99);

    editor->keyPressed (juce::KeyPress ('r'));
    // Note 2 is D in octave -1. Natural notes have a leading space here where sharps have their
    // second character, as in "C#(4)".
    EXPECT_EQ (control (3).getLabel()->getText(), " D(-1)") << "button 3 is note 2 again";
    EXPECT_EQ ((int) model().getCurrentMap().getControlById (3)[model::ids::value], 2);
}

TEST (AboutBox, Layout)
{
    EXPECT_EQ (ui::AboutComponent::copyrightWidth (juce::String::repeatedString ("x", 40)), 200);
    EXPECT_EQ (ui::AboutComponent::copyrightWidth (""), 0);

    ui::AboutComponent about;
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 500, 278));
    EXPECT_EQ (about.getTitleLabel()->getBounds(), juce::Rectangle<int> (10, 72, 480, 56));
    EXPECT_EQ (about.getVersionLabel()->getBounds(), juce::Rectangle<int> (16, 128, 150, 24));
    EXPECT_EQ (about.getVersionLabel()->getText(), "v2.00 Build 2d");
    EXPECT_EQ (about.getLink()->getBounds(), juce::Rectangle<int> (393, 242, 94, 24));
    EXPECT_EQ (about.getLink()->getButtonText(), "About Us");
    EXPECT_EQ (about.getCopyrightLabel()->getWidth(), ui::AboutComponent::copyrightWidth (about.getCopyrightLabel()->getText()));
    EXPECT_EQ (about.getTitleLabel()->getText(), "Vantel M/X Kelo");
}

TEST_F (EditorTest, TheArtworkLiesUnderEveryControl)
{
    // What a person sees under each control: the lens colours of the channel buttons and the light fader caps.
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());

    // Samples the picture at the centre that the layout gives, after checking that the real button
    // has the same centre. Otherwise a moved button could go unnoticed while the artwork still
    // matched.
    auto colourAt = [&] (int id)
    {
        const auto centre = layout::controlBoundsInEditor (id).getCentre();
        EXPECT_EQ (editor->getControl (id)->getScreenBounds().getCentre() - editor->getScreenPosition(), centre) << "button of " << id;
        return picture.getPixelAt (centre.x, centre.y);
    };

    // These tests compare channels with some tolerance instead of exact colours, and they overlap:
    // (200, 40, 40) passes as red and as orange. Each says that a colour fits, not that no other
    // would.
    auto isBlue = [] (juce::Colour c)
    { return c.getBlue() > c.getRed() + 60; };
    auto isOrange = [] (juce::Colour c)
    { return c.getRed() > c.getBlue() + 80 && c.getGreen() < c.getRed() - 30; };
    auto isYellow = [] (juce::Colour c)
    { return c.getRed() > c.getBlue() + 80 && c.getGreen() > c.getBlue() + 80 && c.getGreen() >= c.getRed() - 40; };
    auto isRed = [] (juce::Colour c)
    { return c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80; };
    auto isLight = [] (juce::Colour c)
    { return c.getBrightness() > 0.5f && c.getSaturation() < 0.2f; };
    auto isDark = [] (juce::Colour c)
    { return c.getBrightness() < 0.35f; };

    // Controls are numbered by kind in blocks of eight, so strip 8 has 32, 24, 16 and 8 as its
    // buttons, 84 as its fader and 72 as its knob.
    for (int n = 1; n <= 8; ++n)
    {
        SCOPED_TRACE ("strip " + juce::String (n));
        EXPECT_TRUE (isBlue (colourAt (24 + n))) << colourAt (24 + n).toString();
        EXPECT_TRUE (isOrange (colourAt (16 + n))) << colourAt (16 + n).toString();
        EXPECT_TRUE (isYellow (colourAt (8 + n))) << colourAt (8 + n).toString();
        EXPECT_TRUE (isRed (colourAt (n))) << colourAt (n).toString();
        EXPECT_TRUE (isLight (colourAt (76 + n))) << colourAt (76 + n).toString();
        EXPECT_TRUE (isDark (colourAt (64 + n))) << colourAt (64 + n).toString();
    }

    EXPECT_TRUE (isBlue (colourAt (52)));
    EXPECT_TRUE (isOrange (colourAt (51)));
    EXPECT_TRUE (isYellow (colourAt (50)));
    EXPECT_TRUE (isLight (colourAt (85)));
    EXPECT_TRUE (isRed (picture.getPixelAt (layout::controlBoundsInEditor (62).getCentreX(), layout::controlBoundsInEditor (62).getCentreY()))) << "the record symbol";

    // Between the controls the panel is dark, not the editor's grey.
    EXPECT_TRUE (isDark (picture.getPixelAt (360, 250))) << picture.getPixelAt (360, 250).toString();
}

TEST_F (EditorTest, ScreenReadersHearEveryControlsNameAndMessage)
{
    // Accessibility handlers exist only for components in a window. Without a window manager, JUCE
    // asks for some of its atoms in vain; the display's errors are noted instead of ending the test.
    ASSERT_TRUE (testsupport::host::haveDisplay());
    // Has to come before the first handler is asked for, because the window it opens is what makes
    // them available.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);

    auto heard = [] (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        // A missing handler becomes a text, so the comparison fails with a readable message
        // instead of a null access.
        return handler == nullptr ? juce::String ("(none)") : handler->getTitle() + " | " + handler->getDescription();
    };

    juce::StringArray titles;
    for (int id = 1; id <= numControls; ++id)
    {
        auto* handler = control (id).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << id;
        EXPECT_TRUE (handler->getDescription().isNotEmpty()) << id;
        titles.addIfNotAlreadyThere (handler->getTitle());
    }
    // Titles are added without repeats, so two controls sharing a name would make the count fall
    // short.
    EXPECT_EQ (titles.size(), numControls) << "one name for each control";
    // A single nameless control would still count as one distinct title, so the empty one is ruled
    // out separately.
    EXPECT_FALSE (titles.contains ({}));

    struct Case
    {
        int id;
        const char* expected;
    };

    const auto expectAll = [&] (std::initializer_list<Case> cases, const char* mode)
    {
        for (auto c : cases)
            EXPECT_EQ (heard (control (c.id)), c.expected) << mode << " control " << c.id;
    };

    // Note G(1) is 31: 31 / 12 is 2 with remainder 7, and the octave is 2 - 1. The faders all send
    // pitch bend, so the channel tells them apart: 8 for strip 8 and 9 for the master.
    expectAll ({ { 1, "Strip 1 record | Note C(-1), channel 1" },
                 { 32, "Strip 8 select | Note G(1), channel 1" },
                 { 65, "Strip 1 knob | Controller 16, channel 1" },
                 { 84, "Strip 8 fader | Pitch bend, channel 8" },
                 { 85, "Master fader | Pitch bend, channel 9" },
                 { 60, "Play | Note A#(6), channel 1" } },
               "MCP");

    // The choice notifies synchronously, so the new mode is in force before the next line reads
    // the descriptions.
    choose (editor->getLists().getModeBox(), 3); // HUI: the function's name
    expectAll ({ { 1, "Strip 1 record | REC.1" }, { 85, "Master fader | Vol.M?" } }, "HUI");

    // The edits of a control reach its description at once.
    choose (editor->getLists().getModeBox(), 4);
    editor->getControl (65)->setChannel (5);
    EXPECT_EQ (heard (control (65)), "Strip 1 knob | Controller 16, channel 5");

    EXPECT_EQ (heard (editor->getToolbar().getSaveButton()), "Save File | Saves the current mapping to a file");
    EXPECT_EQ (heard (editor->getToolbar().getConnectButton()), "Connect | Chooses the MIDI port of the surface");
    EXPECT_EQ (heard (editor->getLists().getModeBox()), "4) User Defined (MCP) | Control Mode");
    // The title of a list is its current entry, which depends on the selection, so only the part
    // after the separator is compared. Without a handler that part would be empty and the check
    // would fail.
    EXPECT_EQ (heard (editor->getLists().getMsgTypeBox()).fromFirstOccurrenceOf (" | ", false, false), "Msg Type");
    EXPECT_EQ (heard (editor->getLists().getChannelBox()).fromFirstOccurrenceOf (" | ", false, false), "Channel");
    EXPECT_EQ (heard (editor->getLists().getMessageBox()).fromFirstOccurrenceOf (" | ", false, false), "Message");
}

TEST_F (EditorTest, PicturesStaySharpAtScaleTwo)
{
    // Hard edges of the artwork, each the top edge of something bright on a dark ground, in the
    // editor's logical coordinates.
    struct Case
    {
        bool unitX;
        // The first bright row; the row above it is still dark.
        juce::Point<int> edge;
        const char* what;
    };

    const Case cases[] = {
        { false, { 42, 230 }, "a scale mark beside the fader of strip 1" },
        { false, { 221, 31 }, "the lit side of the switch" },
        { false, { 38, 34 }, "a white cap of the logo" },
        { true, { 700, 230 }, "a scale mark beside the fader of strip 8" },
        { true, { 431, 31 }, "the lit side of the switch" },
    };

    for (bool unitX : { false, true })
    {
        editor->setVariant (unitX);
        const auto normal = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto doubled = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
        // The sampling below doubles logical coordinates, so any other size would read the wrong
        // pixels.
        ASSERT_EQ (doubled.getBounds(), normal.getBounds() * 2);

        // What drawing the pictures of the editor's own size at scale 2 gives.
        juce::Image enlarged (juce::Image::RGB, doubled.getWidth(), doubled.getHeight(), true);
        {
            // The inner block ends the Graphics, and with it the drawing, before any pixel of the
            // image is read.
            juce::Graphics g (enlarged);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            g.drawImageAt (normal, 0, 0);
        }

        for (auto& c : cases)
        {
            if (c.unitX != unitX)
                continue;

            SCOPED_TRACE (juce::String (unitX ? "X: " : "M: ") + c.what + " at " + c.edge.toString());
            const auto sharp = edgeAt (doubled, c.edge);
            // The counter-example: the same measurement on a picture known to be enlarged. It
            // shows that smear() does detect blur, so a low figure for the real rendering carries
            // weight.
            const auto blurred = edgeAt (enlarged, c.edge);

            EXPECT_GT (sharp.step(), 60.0f);
            EXPECT_LT (sharp.smear(), 0.1f) << sharp.above << ", " << sharp.justAbove << " | " << sharp.justBelow << ", " << sharp.below;
            // A lower limit than for the sharp picture, as the spread can reach the outer rows and
            // shrink the step between them.
            EXPECT_GT (blurred.step(), 40.0f);
            EXPECT_GT (blurred.smear(), 0.2f) << "the enlarged picture blurs this edge: " << blurred.above << ", " << blurred.justAbove << " | " << blurred.justBelow << ", " << blurred.below;

            // The same picture as at scale 1, only finer.
            EXPECT_NEAR (sharp.above, brightness (normal, c.edge.x, c.edge.y - 1), 8.0f);
            // The outer physical rows 2y - 2 and 2y + 1 belong to the logical rows y - 1 and y, so
            // each is compared with its own row at scale 1.
            EXPECT_NEAR (sharp.below, brightness (normal, c.edge.x, c.edge.y), 8.0f);
        }
    }
}

TEST_F (EditorTest, TheXPicturesAreDecodedWhenTheXIsFirstShown)
{
    // The switch's bounds come from the picture's header, before the X's is decoded.
    EXPECT_EQ (editor->variantSwitchBounds(), juce::Rectangle<int> (201, 24, 430, 40));
    // Holds before anything has been drawn here, so the M's picture is ready once the editor
    // exists.
    EXPECT_TRUE (editor->isUnitPictureDecoded (false)) << "the M is shown first";
    EXPECT_FALSE (editor->isUnitPictureDecoded (true));

    // Drawn for its effect alone; the image is dropped. Painting the M must not touch the X's
    // picture.
    editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_FALSE (editor->isUnitPictureDecoded (true)) << "the M is shown";

    editor->setVariant (true);
    // Switching resizes the editor and moves its parts, yet the decoding waits for the first
    // painting, which the next line causes.
    EXPECT_FALSE (editor->isUnitPictureDecoded (true)) << "not yet drawn";
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (editor->isUnitPictureDecoded (true));
    // The same bounds as at the start, so those taken from the header agree with the decoded
    // picture.
    EXPECT_EQ (editor->variantSwitchBounds(), juce::Rectangle<int> (201, 24, 430, 40));

    // What the X's picture shows: the dark panel between its controls.
    const auto panel = picture.getPixelAt (360, 250);
    EXPECT_LT (panel.getBrightness(), 0.35f) << panel.toString();
}

} // namespace editor
