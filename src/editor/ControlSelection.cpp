// Selecting a control of the picture and editing its message through the three lists.

#include "editor/ContentComponent.h"

#include "model/ChoiceLists.h"

using namespace catalogue;

// Switches off every mappable button in both panels, jog page switches included, and empties the
// three lists. Nothing is notified, so this is not taken for an edit by the user.
void ContentComponent::clearSelection()
{
    for (auto* panel : std::initializer_list<juce::Component*> { &mixerSection, &controlSection })
        for (auto* child : panel->getChildren())
            if (auto* button = dynamic_cast<MappableButton*> (child))
                button->setToggleState (false, juce::dontSendNotification);

    // With nothing chosen the lists are empty and named, as before the first choice.
    for (auto* list : { &channelBox, &msgTypeBox, &messageBox })
    {
        list->clear (juce::dontSendNotification);
        // The values are paired with the items by index, and clearing the items does not clear
        // them.
        list->itemValues.clear();
    }

    messageLabel.setText ("Message", juce::dontSendNotification);
    // Must be reset before updateStatus, which would otherwise still describe the old control.
    shownControl = nullptr;
    updateStatus();
}

// The selection is held only in the buttons' toggle states. The search goes through both panels
// index by index, mixer first, and returns the first button that is on, or nullptr.
MappableButton* ContentComponent::findSelectedControl() const
{
    const int count = juce::jmax (mixerSection.getNumChildComponents(), controlSection.getNumChildComponents());

    // The count is that of the longer panel. Past the end of the shorter one getChildComponent
    // gives nullptr, which the cast passes on, as it does for labels.
    for (int i = 0; i < count; ++i)
        for (auto* panel : std::initializer_list<const juce::Component*> { &mixerSection, &controlSection })
            if (auto* button = dynamic_cast<MappableButton*> (panel->getChildComponent (i)))
                if (button->getToggleState())
                    return button;

    return nullptr;
}

void ContentComponent::refreshBindings()
{
    // Binding comes before the lists are filled, because fillEditor reads the control's value.
    mixerSection.bindControls();
    controlSection.bindControls();

    if (auto* selected = findSelectedControl())
        showControl (*selected);

    // Covers the case of no selection, where showControl does not run but duplicates and the mode
    // may have changed.
    updateStatus();
}

// Only switches on the button of the page shown; page 0 has none. Switching off the other one
// relies on clearSelection having run before.
void ContentComponent::updateJogPageSwitches()
{
    const int page = session.getJog().page;

    if (page == 1)
        controlSection.getButton (jogPage1Id)->setToggleState (true, juce::dontSendNotification);
    else if (page == 2)
        controlSection.getButton (jogPage2Id)->setToggleState (true, juce::dontSendNotification);
}

// Gives both sides their value for the current page and selects the session's side. The session's
// jog must already be updated, since currentJogValue reads it.
void ContentComponent::updateJogSides()
{
    auto* side0 = controlSection.getButton (jogLeftId);
    auto* side1 = controlSection.getButton (jogRightId);

    const auto jog = session.getJog();
    side0->setValue (controlSection.currentJogValue (jog.page, 0));
    side1->setValue (controlSection.currentJogValue (jog.page, 1));

    auto* chosen = jog.side == 1 ? side1 : side0;
    auto* other = jog.side == 1 ? side0 : side1;
    chosen->setToggleState (true, juce::dontSendNotification);

    if (chosen->isShowing())
        chosen->grabKeyboardFocus();

    // The chosen side's text is refreshed later, when showControl fills the lists from it, so only
    // the other side needs it here.
    other->refreshText();
}

// Clears the old selection, updates the jog state if a jog control was clicked, then shows the
// resulting control in the lists. A click on a page switch shows the current jog side instead of
// the switch itself.
void ContentComponent::selectControl (MappableButton& clicked)
{
    clearSelection();
    const int id = clicked.getControlId();
    MappableButton* toShow = &clicked;

    if (isJogPageSwitch (id))
    {
        // A second click on the page's switch goes back to the wheel itself.
        auto jog = session.getJog();
        const int page = id == jogPage1Id ? 1 : 2;
        // With page 2 shown, a click on the first switch gives page 1, and a second click on it
        // gives 0.
        jog.page = page == jog.page ? 0 : page;
        // Stored before the two updates below, which read the page and side back from the session.
        session.setJog (jog);
        updateJogPageSwitches();
        updateJogSides();
        toShow = controlSection.getButton (jog.side == 0 ? jogLeftId : jogRightId);
    }
    else if (isJogSide (id))
    {
        // Only the side changes; the page is kept, so its switch must be lit again after
        // clearSelection.
        session.setJog ({ session.getJog().page, id == jogLeftId ? 0 : 1 });
        updateJogPageSwitches();
        updateJogSides();
    }
    else
    {
        clicked.setToggleState (true, juce::dontSendNotification);

        if (clicked.isShowing())
            clicked.grabKeyboardFocus();
    }

    showControl (*toShow);
}

void ContentComponent::showControl (MappableButton& control)
{
    fillEditor (channelBox, control);
    fillEditor (msgTypeBox, control);
    fillEditor (messageBox, control);
    messageLabel.setText (session.getCurrentMode() == userDefined ? "Message" : "Function", juce::dontSendNotification);
    shownControl = &control;
    updateStatus();
}

void ContentComponent::updateStatus()
{
    statusLine.setMapChanged (session.getUnsavedModes().contains (session.getCurrentMode()));

    if (shownControl != nullptr)
        statusLine.setSelection (shownControl->getTitle(), shownControl->getDescription());
    else
        statusLine.setSelection ({}, {});

    // Every change of the map, the mode, the unit or the jog page comes through here.
    const auto duplicates = surfaceMessages::findDuplicates (session);

    // Every control is set each time, so one that no longer shares its message loses its old note.
    // Ids without a button are skipped.
    for (int id = 1; id <= numControls; ++id)
        if (auto* control = getControl (id))
            control->setSharedWith (surfaceMessages::controlNames (duplicates.othersOf (id)));

    statusLine.setAlsoSentBy (shownControl != nullptr ? surfaceMessages::controlNames (duplicates.othersOf (shownControl->getControlId())) : juce::String());
    statusLine.setModeOutsideList (modeBox.offersMode (session.getCurrentMode()) ? juce::String() : modeDisplayName (session.getCurrentMode()));
}

// Rebuilds one of the three lists for a control and selects the item that matches its message. The
// list is recognised by its address, and all three can be edited only in the user-defined mode.
// HUI modes leave channel and type unselected.
void ContentComponent::fillEditor (MapComboBox& list, MappableButton& control)
{
    const auto mode = session.getCurrentMode();
    const auto jog = session.getJog();
    const auto& records = session.getRecords();
    const int kind = control.getKind();
    const int id = control.getControlId();
    const int type = records.typeCodeOf (mode, id, jog);
    const bool midi = ! isHuiMode (mode);
    const bool user = mode == userDefined;

    list.clear (juce::dontSendNotification);
    list.itemValues.clear();

    if (&list == &channelBox)
    {
        // Item ids equal the channel numbers, which lets editSelectedControl use the id directly.
        // Indices start at 0, so channel 10 is index 9.
        for (int ch = 1; ch <= 16; ++ch)
            list.addItem (juce::String (ch), ch);

        list.setEnabled (user);
        list.setSelectedItemIndex (midi ? records.channelOf (mode, id, jog) - 1 : -1, juce::dontSendNotification);
    }
    else if (&list == &msgTypeBox)
    {
        const char* names[] = { "Note", "CC", "Pitch" };
        for (int i = 0; i < 3; ++i)
            list.addItem (juce::String (i + 1) + ") " + names[i], i + 1);

        list.setEnabled (user);
        list.setSelectedItemIndex (midi ? indexOfTypeCode (type) : -1, juce::dontSendNotification);
    }
    else
    {
        const int count = choices::messageChoiceCount (mode, kind, jog);

        for (int i = 0; i < count; ++i)
        {
            list.addItem (juce::String (i) + ") " + choices::messageChoiceName (mode, kind, i, type, jog), i + 1);
            list.itemValues.add (choices::messageChoiceValue (mode, kind, i, jog));
        }

        // For faders and jog sides outside HUI modes the stored data byte is itself the item
        // index; for other controls the index is looked up from the button's value.
        const bool readsTable = midi && (controlKindOf (id) == fader || controlKindOf (id) == masterFader || isJogSide (id));
        list.setSelectedItemIndex (readsTable ? records.dataOf (mode, id, jog) : choices::indexOfMessageChoice (mode, kind, control.getValue(), jog),
                                   juce::dontSendNotification);
        list.setEnabled (user);
    }

    control.refreshText();
}

void ContentComponent::editSelectedControl (juce::ComboBox* list)
{
    // Handled before looking for a selected control, as a mode can be changed with none selected.
    if (list == &modeBox)
    {
        session.setMode (modeBox.getSelectedMode());

        refreshBindings();
        return;
    }

    auto* selected = findSelectedControl();

    if (selected == nullptr)
        return;

    // Lives until the function returns, so the edits to a jog control and its partner fall within
    // the same Change.
    const MappingSession::Change edit (session, list->getDescription());

    // On jog page 0 (the wheel itself) both jog controls carry the same message.
    MappableButton* partner = nullptr;

    // The partner is the side opposite the current one: side 0 is paired with the right control.
    // On pages 1 and 2 it stays null and only the selected control changes.
    if (const auto jog = session.getJog(); isJogControl (selected->getControlId()) && jog.page == 0)
        partner = controlSection.getButton (jog.side == 0 ? jogRightId : jogLeftId);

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
        // Type items have ids 1 to 3, so CC, with id 2, is index 1.
        const int code = typeCodeOfIndex (msgTypeBox.getSelectedId() - 1);
        apply ([code] (MappableButton& b)
               { b.setMessageType (code); });
        // The message names depend on the type, so they are listed again once the new type is
        // stored. On page 0 either side will do, as both have the same message.
        fillEditor (messageBox, partner != nullptr ? *partner : *selected);
    }

    updateStatus();
}
