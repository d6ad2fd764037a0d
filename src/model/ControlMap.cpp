/*
 * Builds the tree of controls for a mode and fills it with that mode's default messages from the
 * record tables. A new map first gets blank controls, then its mode, then the defaults, which are
 * looked up by the mode stored in the tree. Lookups by position or id answer with an invalid tree
 * when nothing matches.
 */
#include "model/ControlMap.h"

#include "model/Identifiers.h"

namespace model
{

ControlMap::ControlMap (catalogue::CtMode mode, RecordTables& records, catalogue::JogFunction jog)
    : tree (ids::map)
{
    // Has to come first: it writes nuendo as the mode, which the next lines replace before
    // applyModeDefaults reads it back.
    resetControls();
    tree.setProperty (ids::mode, catalogue::modeIdString (mode), nullptr);
    tree.setProperty (ids::name, catalogue::modeDisplayName (mode), nullptr);
    applyModeDefaults (records, jog);
}

ControlMap::ControlMap (const juce::ValueTree& treeToUse)
    : tree (treeToUse)
{
}

catalogue::CtMode ControlMap::getMode() const
{
    return catalogue::modeFromId (tree.getProperty (ids::mode).toString());
}

void ControlMap::resetControls()
{
    tree.setProperty (ids::mode, catalogue::modeIdString (catalogue::CtMode::nuendo), nullptr);
    tree.setProperty (ids::name, catalogue::modeDisplayName (catalogue::CtMode::nuendo), nullptr);

    auto controls = tree.getOrCreateChildWithName (ids::controls, nullptr);
    controls.removeAllChildren (nullptr);

    for (int p = 0; p < catalogue::numControls; ++p)
    {
        const int id = p + 1;
        juce::ValueTree control (ids::control);
        control.setProperty (ids::id, id, nullptr);
        control.setProperty (ids::kind, catalogue::kindName (catalogue::controlKindOf (id)), nullptr);
        // Type, channel and value are placeholders until applyModeDefaults runs.
        control.setProperty (ids::type, juce::String(), nullptr);
        control.setProperty (ids::chan, 1, nullptr);
        control.setProperty (ids::value, 0, nullptr);
        controls.addChild (control, p, nullptr);
    }
}

void ControlMap::applyModeDefaults (RecordTables& records, catalogue::JogFunction jog, juce::UndoManager* undoManager)
{
    const auto mode = getMode();
    // Comes before the loop because the loop reads the defaults out of these tables.
    records.reset (mode);

    for (int p = 0; p < getNumControls(); ++p)
    {
        auto control = getControlAt (p);
        // Going through text accepts an id stored as a string; a missing or non-numeric one reads
        // as 0 and is skipped below.
        const int id = control.getProperty (ids::id).toString().getIntValue();

        // A map loaded from a file may hold anything at this position.
        if (! control.isValid() || id < 1 || id > catalogue::numControls)
            continue;

        control.setProperty (ids::value, records.defaultValueOf (mode, id, jog), undoManager);
        control.setProperty (ids::type, catalogue::typeNameOfCode (records.typeCodeOf (mode, id, jog)), undoManager);
        control.setProperty (ids::chan, records.channelOf (mode, id, jog), undoManager);
    }
}

juce::ValueTree ControlMap::getControlAt (int position) const
{
    return tree.getChildWithName (ids::controls).getChild (position);
}

juce::ValueTree ControlMap::getControlById (int id) const
{
    return tree.getChildWithName (ids::controls).getChildWithProperty (ids::id, id);
}

} // namespace model
