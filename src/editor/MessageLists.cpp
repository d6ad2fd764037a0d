// The lists that show the selected control's message and edit it.

#include "editor/MessageLists.h"

#include "model/ChoiceLists.h"

namespace editor
{

namespace catalogue = model::catalogue;

namespace layout
{
namespace
{
/** Each list lies under its name, which reaches 2 pixels into it; the lists lie gap apart. */
constexpr int nameHeight = 22, listY = 20, listHeight = 22, gap = 30;
constexpr int modeWidth = 200, msgTypeWidth = 110, channelWidth = 110, messageWidth = 200;

// The four widths and the three gaps between them make 200 + 110 + 110 + 200 + 3 * 30 = 710. A
// width changed here stops the build until the header's constant follows it.
static_assert (modeWidth + msgTypeWidth + channelWidth + messageWidth + 3 * gap == MessageLists::width);
static_assert (listY + listHeight == MessageLists::height);
} // namespace
} // namespace layout

MessageLists::MessageLists (model::MappingSession& sessionToUse, Selection& selectionToUse)
    : session (sessionToUse)
    , selection (selectionToUse)
{
    // Both arrays are walked with one index, so a pair and its text must keep the same position.
    const std::pair<juce::Label*, juce::ComboBox*> lists[] = {
        { &modeLabel, &modeBox },
        { &messageLabel, &messageBox },
        { &channelLabel, &channelBox },
        { &msgTypeLabel, &msgTypeBox }
    };
    const char* texts[] = { "Control Mode", "Message", "Channel", "Msg Type" };

    for (size_t i = 0; i < std::size (lists); ++i)
    {
        auto [label, list] = lists[i];
        addAndMakeVisible (*label);
        label->setText (texts[i], juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*list);
        // JUCE gives a list's chosen item as its accessible title; the description names the list.
        list->setDescription (texts[i]);
    }

    for (auto* list : { &messageBox, &channelBox, &msgTypeBox })
        list->setWantsKeyboardFocus (false);

    // One listener serves all four lists, and comboBoxChanged tells them apart by address.
    for (auto* list : std::initializer_list<juce::ComboBox*> { &modeBox, &messageBox, &channelBox, &msgTypeBox })
        list->addListener (this);

    // Only the lists take the mouse; between them it reaches the editor below.
    setInterceptsMouseClicks (false, true);
}

MessageLists::~MessageLists() = default;

std::unique_ptr<juce::AccessibilityHandler> MessageLists::createAccessibilityHandler()
{
    // A screen reader finds the lists as parts of the editor, as the user sees them.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

void MessageLists::resized()
{
    // Each list starts from the right edge of the one before, so the order of these calls matters:
    // the lists begin at x = 0, 230, 370 and 510.
    modeBox.setBounds (0, layout::listY, layout::modeWidth, layout::listHeight);
    msgTypeBox.setBounds (modeBox.getRight() + layout::gap, layout::listY, layout::msgTypeWidth, layout::listHeight);
    channelBox.setBounds (msgTypeBox.getRight() + layout::gap, layout::listY, layout::channelWidth, layout::listHeight);
    messageBox.setBounds (channelBox.getRight() + layout::gap, layout::listY, layout::messageWidth, layout::listHeight);

    // The labels copy x and width from their lists, which must therefore have their bounds by now.
    for (auto [label, list] : { std::pair<juce::Label*, juce::ComboBox*> { &modeLabel, &modeBox }, { &msgTypeLabel, &msgTypeBox }, { &channelLabel, &channelBox }, { &messageLabel, &messageBox } })
        label->setBounds (list->getX(), 0, list->getWidth(), layout::nameHeight);
}

// The lists hold a snapshot: the mode, the jog state and the control's message are read during
// this call, so it has to be called again when one of them changes elsewhere.
void MessageLists::show (MappableButton* control)
{
    if (control == nullptr)
    {
        // With nothing chosen the lists are empty and named, as before the first choice.
        for (auto* list : { &channelBox, &msgTypeBox, &messageBox })
        {
            // itemValues runs parallel to the items, so the two are emptied together.
            list->clear (juce::dontSendNotification);
            list->itemValues.clear();
        }

        messageLabel.setText ("Message", juce::dontSendNotification);
        return;
    }

    fill (channelBox, *control);
    fill (msgTypeBox, *control);
    fill (messageBox, *control);
    messageLabel.setText (session.getCurrentMode() == catalogue::CtMode::userDefined ? "Message" : "Function", juce::dontSendNotification);
}

// Rebuilds one list for the control, choosing what to put in it by the list's address; a list that
// is neither the channel nor the type list is filled with messages. Clearing and selecting send no
// notification, so filling is never taken for an edit by the user.
void MessageLists::fill (MapComboBox& list, MappableButton& control)
{
    const auto mode = session.getCurrentMode();
    const auto jog = session.getJog();
    const auto& records = session.getRecords();
    const auto kind = control.getKind();
    const int id = control.getControlId();
    const int type = records.typeCodeOf (mode, id, jog);
    const bool midi = ! catalogue::isHuiMode (mode);
    const bool user = mode == catalogue::CtMode::userDefined;

    list.clear (juce::dontSendNotification);
    list.itemValues.clear();

    if (&list == &channelBox)
    {
        // The item id is the channel itself, which lets editSelectedControl use it directly, while
        // the index is one less: channel 5 has id 5 and index 4. In a HUI mode the index -1 leaves
        // nothing selected.
        for (int ch = 1; ch <= 16; ++ch)
            list.addItem (juce::String (ch), ch);

        list.setEnabled (user);
        list.setSelectedItemIndex (midi ? records.channelOf (mode, id, jog) - 1 : -1, juce::dontSendNotification);
    }
    else if (&list == &msgTypeBox)
    {
        // The names must stand in the order of the catalogue's type indices. Ids start at 1, so
        // "2) CC" has index 1 and id 2.
        const char* names[] = { "Note", "CC", "Pitch" };
        for (int i = 0; i < 3; ++i)
            list.addItem (juce::String (i + 1) + ") " + names[i], i + 1);

        list.setEnabled (user);
        list.setSelectedItemIndex (midi ? catalogue::indexOfTypeCode (type) : -1, juce::dontSendNotification);
    }
    else
    {
        // The number shown counts from 0 but the id from 1, as a ComboBox keeps id 0 for "nothing
        // selected". Each item gets its value at the same index of itemValues.
        const int count = model::choices::messageChoiceCount (mode, kind, jog);

        for (int i = 0; i < count; ++i)
        {
            list.addItem (juce::String (i) + ") " + model::choices::messageChoiceName (mode, kind, i, type, jog), i + 1);
            list.itemValues.add (model::choices::messageChoiceValue (mode, kind, i, jog));
        }

        // In the MIDI modes, faders and jog sides take their number from the record table, and it
        // serves as the index itself: data 7 selects the item "7) ...". For the other controls the
        // bound value is looked up among the choices.
        const bool readsTable = midi && (catalogue::controlKindOf (id) == catalogue::ControlKind::fader || catalogue::controlKindOf (id) == catalogue::ControlKind::masterFader || catalogue::isJogSide (id));
        list.setSelectedItemIndex (readsTable ? records.dataOf (mode, id, jog) : model::choices::indexOfMessageChoice (mode, kind, control.getValue(), jog),
                                   juce::dontSendNotification);
        list.setEnabled (user);
    }

    // The button's own text depends on the same mode, jog state and records, so it is brought up
    // to date with the list.
    control.refreshText();
}

// A chosen mode is only reported, and whoever set onModeChosen acts on it. The other three lists
// edit the selected control.
void MessageLists::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modeBox)
    {
        if (onModeChosen != nullptr)
            onModeChosen (modeBox.getSelectedMode());

        return;
    }

    editSelectedControl (box);
}

void MessageLists::editSelectedControl (juce::ComboBox* list)
{
    auto* selected = selection.getSelected();

    // Leaves before a change is opened, so a list used with no control selected edits nothing.
    if (selected == nullptr)
        return;

    // Lives until the function returns, so the writes to both jog controls and the call of
    // onEdited fall within one change. Its name is the description given in the constructor, such
    // as "Channel".
    const model::MappingSession::Change edit (session, list->getDescription());

    // On jog page 0 (the wheel itself) both jog controls carry the same message.
    MappableButton* partner = nullptr;

    // The partner is the opposite of the session's current side: side 0 gives the right control.
    // For other controls and jog pages it stays null, and apply changes the selected one alone.
    if (const auto jog = session.getJog(); catalogue::isJogControl (selected->getControlId()) && jog.page == 0)
        partner = selection.getControl (jog.side == 0 ? catalogue::jogRightId : catalogue::jogLeftId);

    auto apply = [&] (auto&& change)
    {
        change (*selected);
        if (partner != nullptr)
            change (*partner);
    };

    if (list == &messageBox)
    {
        const int v = messageBox.getSelectedValue();
        apply ([v] (MappableButton& b)
               { b.setValue (v); });
    }
    else if (list == &channelBox)
    {
        const int ch = channelBox.getSelectedId();
        apply ([ch] (MappableButton& b)
               { b.setChannel (ch); });
    }
    else if (list == &msgTypeBox)
    {
        // Undoes the offset of the ids: "3) Pitch" has id 3 and so index 2.
        const int code = catalogue::typeCodeOfIndex (msgTypeBox.getSelectedId() - 1);
        apply ([code] (MappableButton& b)
               { b.setMessageType (code); });
        // The names of the messages depend on the type, so the message list is rebuilt, after the
        // new type has been written.
        fill (messageBox, partner != nullptr ? *partner : *selected);
    }

    if (onEdited != nullptr)
        onEdited();
}

} // namespace editor
