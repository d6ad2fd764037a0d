// Undo and redo of the changes to the maps, and copying a control's message to others.

#include "editor/ContentComponent.h"

#include "editor/SurfaceLayout.h"
#include "platform/gui/Prompts.h"

using namespace catalogue;

namespace
{
/** The faders and the jog controls show the data byte of their record; the others their value. */
bool readsTable (int id)
{
    const auto kind = controlKindOf (id);
    return kind == fader || kind == masterFader || isJogSide (id);
}

/** The row of strip controls that the control belongs to (its id less its strip), or nothing. */
std::optional<int> stripRowOf (int id)
{
    for (const auto& c : layout::stripControls)
        if (id > c.idBase && id <= c.idBase + layout::numStrips)
            return c.idBase;

    return std::nullopt;
}

const juce::String userDefinedOnly = "Messages can be changed in the User Defined mode only";
} // namespace

void ContentComponent::undo()
{
    if (session.undo())
        showChangedMap();
}

void ContentComponent::redo()
{
    if (session.redo())
        showChangedMap();
}

void ContentComponent::showChangedMap()
{
    // The step may have put back another mode, another map of the mode, or only its messages.
    modeBox.showMode (session.getCurrentMode());
    refreshBindings();
}

void ContentComponent::resetCurrentMap()
{
    {
        const MappingSession::Change change (session, "Reset");
        session.getCurrentMap().applyModeDefaults (session.getRecords(), session.getJog(), session.getUndoManager());
    }

    refreshBindings();
}

//==============================================================================
juce::String ContentComponent::whyNoCopy (MappableButton& control) const
{
    if (isHuiMode (session.getCurrentMode()))
        return "HUI functions are no messages to copy";

    if (isJogPageSwitch (control.getControlId()))
        return "The jog page buttons only switch the page";

    if (! control.isBound())
        return "This map lacks the control";

    return {};
}

juce::String ContentComponent::whyNoPaste (MappableButton& control) const
{
    if (session.getCurrentMode() != userDefined)
        return userDefinedOnly;

    if (auto why = whyNoCopy (control); why.isNotEmpty())
        return why;

    if (! copied.has_value())
        return "Nothing copied yet";

    return {};
}

MappableButton* ContentComponent::jogPartnerOf (MappableButton& control) const
{
    // On jog page 0 (the wheel itself) both jog controls carry the same message.
    const int id = control.getControlId();

    if (isJogSide (id) && session.getJog().page == 0)
        return controlSection.getButton (id == jogLeftId ? jogRightId : jogLeftId);

    return nullptr;
}

juce::Result ContentComponent::copyMessage (MappableButton& control)
{
    if (auto why = whyNoCopy (control); why.isNotEmpty())
        return juce::Result::fail (why);

    const auto mode = session.getCurrentMode();
    const auto jog = session.getJog();
    const auto& records = session.getRecords();
    const int id = control.getControlId();

    copied = Message { records.typeCodeOf (mode, id, jog),
                       records.channelOf (mode, id, jog),
                       readsTable (id) ? records.dataOf (mode, id, jog) : control.getValue() };
    return juce::Result::ok();
}

void ContentComponent::applyMessage (MappableButton& control, const Message& message)
{
    for (auto* b : { &control, jogPartnerOf (control) })
    {
        if (b == nullptr)
            continue;

        b->setMessageType (message.typeCode);
        b->setChannel (message.channel);
        b->setValue (message.data);
    }
}

juce::Result ContentComponent::pasteMessage (MappableButton& control)
{
    if (auto why = whyNoPaste (control); why.isNotEmpty())
        return juce::Result::fail (why);

    {
        const MappingSession::Change change (session, "Paste");
        applyMessage (control, *copied);
    }

    refreshBindings();
    return juce::Result::ok();
}

juce::Result ContentComponent::pasteToEveryStrip (MappableButton& control)
{
    if (auto why = whyNoPaste (control); why.isNotEmpty())
        return juce::Result::fail (why);

    const int id = control.getControlId();
    const auto row = stripRowOf (id);

    if (! row.has_value())
        return juce::Result::fail ("Only the controls of a channel strip have one in every strip");

    // How the user-defined mode's defaults step from this control's strip to each other one.
    RecordTables defaults;
    defaults.reset (userDefined);
    const auto jog = session.getJog();
    auto defaultChannel = [&] (int c)
    { return defaults.channelOf (userDefined, c, jog); };
    auto defaultData = [&] (int c)
    { return readsTable (c) ? defaults.dataOf (userDefined, c, jog) : defaults.defaultValueOf (userDefined, c, jog); };

    std::array<Message, layout::numStrips> messages;

    for (int strip = 1; strip <= layout::numStrips; ++strip)
    {
        const int other = *row + strip;
        auto& m = messages[(size_t) strip - 1];
        m = *copied;
        m.channel += defaultChannel (other) - defaultChannel (id);
        m.data += defaultData (other) - defaultData (id);

        if (m.channel < 1 || m.channel > 16)
            return juce::Result::fail ("Strip " + juce::String (strip) + " would need channel " + juce::String (m.channel) + ", and channels go from 1 to 16");

        if (m.data < 0 || m.data > 127)
            return juce::Result::fail ("Strip " + juce::String (strip) + " would need data byte " + juce::String (m.data) + ", and data bytes go from 0 to 127");
    }

    {
        const MappingSession::Change change (session, "Paste to every strip");

        for (int strip = 1; strip <= layout::numStrips; ++strip)
            if (auto* target = getControl (*row + strip))
                applyMessage (*target, messages[(size_t) strip - 1]);
    }

    refreshBindings();
    return juce::Result::ok();
}

juce::PopupMenu ContentComponent::makeControlMenu (MappableButton& control)
{
    const auto copyWhy = whyNoCopy (control);
    const auto pasteWhy = whyNoPaste (control);
    auto rowWhy = pasteWhy;

    if (rowWhy.isEmpty() && ! stripRowOf (control.getControlId()).has_value())
        rowWhy = "Only the controls of a channel strip have one in every strip";

    juce::Component::SafePointer<MappableButton> target (&control);
    auto showFailure = [this] (const juce::String& title, const juce::Result& result)
    {
        if (result.failed())
            platform::Prompts::get().showMessage (this, juce::MessageBoxIconType::WarningIcon, title, result.getErrorMessage());
    };

    juce::PopupMenu menu;
    juce::PopupMenu::Item copyItem ("Copy"), pasteItem ("Paste"), rowItem ("Paste to this control of every strip");
    copyItem.setEnabled (copyWhy.isEmpty()).setAction ([this, target]
                                                       { if (target != nullptr) copyMessage (*target); });
    copyItem.shortcutKeyDescription = "Ctrl+C";
    pasteItem.setEnabled (pasteWhy.isEmpty()).setAction ([this, target]
                                                         { if (target != nullptr) pasteMessage (*target); });
    pasteItem.shortcutKeyDescription = "Ctrl+V";
    rowItem.setEnabled (rowWhy.isEmpty()).setAction ([this, target, showFailure]
                                                     { if (target != nullptr) showFailure ("Paste", pasteToEveryStrip (*target)); });

    for (auto* item : { &copyItem, &pasteItem, &rowItem })
        menu.addItem (std::move (*item));

    juce::StringArray reasons;

    for (const auto& why : { copyWhy, pasteWhy, rowWhy })
        if (why.isNotEmpty())
            reasons.addIfNotAlreadyThere (why);

    if (! reasons.isEmpty())
        menu.addSeparator();

    for (const auto& why : reasons)
        menu.addItem (juce::PopupMenu::Item (why).setEnabled (false));

    return menu;
}

void ContentComponent::openControlMenu (MappableButton& control)
{
    // The menu is about the control under the mouse, which the lists show meanwhile; a jog page
    // button is not chosen, as that would switch the page.
    const int id = control.getControlId();

    if (! isJogPageSwitch (id) && control.isEnabled())
        selectControl (control);

    makeControlMenu (control).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
}
