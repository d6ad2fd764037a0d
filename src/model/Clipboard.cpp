/*
 * Moves one message between controls of the session's current map by way of a copied value held in
 * memory. The reasons for refusing build on each other, from copy to paste to paste on all strips,
 * and each action asks its own before it writes. Both pastes then open a change on the session and
 * leave the writing to apply, which keeps the record tables and the map's tree in step.
 */
#include "model/Clipboard.h"

#include "model/Identifiers.h"

namespace model
{

namespace
{
/** The faders and the jog controls show the data byte of their record; the others their value. */
bool readsTable (int id)
{
    // pasteToEveryStrip picks its defaults by this same test, so the step it adds is measured in
    // the same number that copy took.
    const auto kind = catalogue::controlKindOf (id);
    return kind == catalogue::ControlKind::fader || kind == catalogue::ControlKind::masterFader || catalogue::isJogSide (id);
}

const juce::String userDefinedOnly = "Messages can be changed in the User Defined mode only";
const juce::String noStrip = "Only the controls of a channel strip have one in every strip";
} // namespace

Clipboard::Clipboard (MappingSession& sessionToUse)
    : session (sessionToUse)
{
}

bool Clipboard::mapHas (int controlId) const
{
    // The range is tested first, then the tree, because a map may lack a control whose id is in
    // range.
    return controlId >= 1 && controlId <= catalogue::numControls && session.getCurrentMap().getControlById (controlId).isValid();
}

juce::String Clipboard::whyNoCopy (int controlId) const
{
    if (catalogue::isHuiMode (session.getCurrentMode()))
        return "HUI functions are no messages to copy";

    // A page button the map lacks stands for no control at all.
    if (catalogue::isJogPageSwitch (controlId) && mapHas (controlId))
        return "The jog page buttons only switch the page";

    if (! mapHas (controlId))
        return "This map lacks the control";

    return {};
}

juce::String Clipboard::whyNoPaste (int controlId) const
{
    // Asked before whyNoCopy, so HUI mode gets this reason here and not the one about copying.
    if (session.getCurrentMode() != catalogue::CtMode::userDefined)
        return userDefinedOnly;

    if (auto why = whyNoCopy (controlId); why.isNotEmpty())
        return why;

    if (! copied.has_value())
        return "Nothing copied yet";

    return {};
}

juce::String Clipboard::whyNoPasteToEveryStrip (int controlId) const
{
    if (auto why = whyNoPaste (controlId); why.isNotEmpty())
        return why;

    if (! catalogue::stripRowOf (controlId).has_value())
        return noStrip;

    return {};
}

juce::Result Clipboard::copy (int controlId)
{
    if (auto why = whyNoCopy (controlId); why.isNotEmpty())
        return juce::Result::fail (why);

    const auto mode = session.getCurrentMode();
    const auto jog = session.getJog();
    const auto& records = session.getRecords();

    // Held by value, so later edits to the source control leave the copy as it was; a refused copy
    // keeps the earlier one.
    copied = Message { records.typeCodeOf (mode, controlId, jog),
                       records.channelOf (mode, controlId, jog),
                       readsTable (controlId) ? records.dataOf (mode, controlId, jog)
                                              : (int) session.getCurrentMap().getControlById (controlId)[ids::value] };
    return juce::Result::ok();
}

// Expects the caller to have checked the target and opened the Change that these writes belong to.
void Clipboard::apply (int controlId, const Message& message)
{
    // On jog page 0 (the wheel itself) both jog controls carry the same message.
    const auto jog = session.getJog();
    // 0 means no partner; on the other jog pages the left and right controls are written
    // separately.
    const int partner = catalogue::isJogSide (controlId) && jog.page == 0 ? (controlId == catalogue::jogLeftId ? catalogue::jogRightId : catalogue::jogLeftId) : 0;

    for (const int id : { controlId, partner })
    {
        auto record = session.getCurrentMap().getControlById (id);

        // Skips the absent partner, and a partner that the map lacks.
        if (id == 0 || ! record.isValid())
            continue;

        // The record tables that a transfer sends, then the map's record, in the change under way.
        const auto mode = session.getCurrentMode();
        auto& records = session.getRecords();
        records.setType (mode, id, jog, message.typeCode);
        record.setProperty (ids::type, catalogue::typeNameOfCode (message.typeCode), session.getUndoManager());
        records.setChannel (mode, id, jog, message.channel);
        record.setProperty (ids::chan, message.channel, session.getUndoManager());
        records.setData (mode, id, jog, message.data);
        record.setProperty (ids::value, message.data, session.getUndoManager());
    }
}

juce::Result Clipboard::paste (int controlId)
{
    if (auto why = whyNoPaste (controlId); why.isNotEmpty())
        return juce::Result::fail (why);

    // Opened after the check, so a refused paste starts no change; it lasts until the function
    // returns.
    const MappingSession::Change change (session, "Paste");
    apply (controlId, *copied);
    return juce::Result::ok();
}

juce::Result Clipboard::pasteToEveryStrip (int controlId)
{
    if (auto why = whyNoPasteToEveryStrip (controlId); why.isNotEmpty())
        return juce::Result::fail (why);

    // Adding a strip number from 1 to 8 to the row gives an id: with row 8, strip 3 is control 11.
    const int row = *catalogue::stripRowOf (controlId);

    // How the user-defined mode's defaults step from this control's strip to each other one.
    RecordTables defaults;
    // A separate set of tables, so that loading the defaults does not reset the session's records.
    defaults.reset (catalogue::CtMode::userDefined);
    const auto jog = session.getJog();
    auto defaultChannel = [&] (int c)
    { return defaults.channelOf (catalogue::CtMode::userDefined, c, jog); };
    auto defaultData = [&] (int c)
    { return readsTable (c) ? defaults.dataOf (catalogue::CtMode::userDefined, c, jog) : defaults.defaultValueOf (catalogue::CtMode::userDefined, c, jog); };

    // All messages are worked out before the first write, so one strip out of range leaves every
    // strip unchanged.
    std::array<Message, catalogue::numStripControls> messages;

    for (int strip = 1; strip <= catalogue::numStripControls; ++strip)
    {
        const int other = row + strip;
        auto& m = messages[(size_t) strip - 1];
        m = *copied;
        // With copied channel 5 and defaults of 1 here and 3 there, the other strip gets 5 + 3 - 1
        // = 7; the control's own strip has a step of 0.
        m.channel += defaultChannel (other) - defaultChannel (controlId);
        m.data += defaultData (other) - defaultData (controlId);

        if (m.channel < 1 || m.channel > 16)
            return juce::Result::fail ("Strip " + juce::String (strip) + " would need channel " + juce::String (m.channel) + ", and channels go from 1 to 16");

        if (m.data < 0 || m.data > 127)
            return juce::Result::fail ("Strip " + juce::String (strip) + " would need data byte " + juce::String (m.data) + ", and data bytes go from 0 to 127");
    }

    const MappingSession::Change change (session, "Paste to every strip");

    for (int strip = 1; strip <= catalogue::numStripControls; ++strip)
        apply (row + strip, messages[(size_t) strip - 1]);

    return juce::Result::ok();
}

} // namespace model
