#pragma once

#include "model/ControlMap.h"
#include "model/MappingTransfer.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

/** What the user edits: one map per control mode in use and the current mode, the record tables a
    transfer sends, the jog function and the unit (Vantel M or X) shown.

    It knows nothing of undo, of files saved or of ports: MappingHistory keeps the steps taken on
    it, MappingSender takes its transfer to the surface, and MappingSession holds the three
    together. Everything here belongs to the message thread.
*/
class MappingDocument
{
public:
    /** The unit whose controls the editor shows; the transfer names its model by it. */
    enum class Unit
    {
        m,
        x
    };

    /** The maps of the four modes in use, with their defaults, and the first of them current. */
    MappingDocument();

    /** Puts back the maps of the four modes in use, each with its defaults, the first of them
        current. Building each map resets the record tables of its mode, so the tables are those of
        a fresh start too.
    */
    void createDefaultMaps();

    /** The first map whose "mode" reads as that mode; an invalid tree when there is none. */
    juce::ValueTree findMap (catalogue::CtMode mode) const;

    /** Makes the map of the mode current; a mode without a map leaves no current map. */
    void setMode (catalogue::CtMode mode);

    /** The mode last made current, whether or not it has a map (getCurrentMode reads the map,
        and a missing map reads as cubase).
    */
    catalogue::CtMode getChosenMode() const { return chosenMode; }

    catalogue::CtMode getCurrentMode() const;
    ControlMap getCurrentMap() const;

    /** Puts the map in place of any map of its mode, or adds it, and makes it current; the tree
        writes go through undo when one is given.
    */
    void replaceMap (const ControlMap& map, juce::UndoManager* undo = nullptr);

    /** Puts a map read from a mapping file or the settings in place, as replaceMap does; a
        user-defined map also gives its messages to the user-defined record table, which is what
        a transfer sends of it.
    */
    void useLoadedMap (const ControlMap& map, juce::UndoManager* undo = nullptr);

    /** Makes a map of the mode with its defaults current, in place of any map of that mode, built
        as createDefaultMaps builds them (and refilling the record tables that mode uses the same way).
    */
    void useDefaultMap (catalogue::CtMode mode);

    RecordTables& getRecords() { return records; }
    const RecordTables& getRecords() const { return records; }

    catalogue::JogFunction getJog() const { return jog; }
    void setJog (catalogue::JogFunction newJog) { jog = newJog; }

    Unit getUnit() const { return unit; }
    void setUnit (Unit newUnit) { unit = newUnit; }

    /** The bytes of a transfer of the current map: its header names the unit shown (the Vantel M
        or X, not their "plus" models).
    */
    transfer::Transfer buildTransfer() const;

    /** The tree that holds every map, with the "current" property. */
    juce::ValueTree getRoot() const { return root; }

private:
    RecordTables records;
    catalogue::JogFunction jog;
    Unit unit = Unit::m;

    juce::ValueTree root;
    juce::ValueTree currentMap;
    catalogue::CtMode chosenMode = catalogue::CtMode::nuendo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingDocument)
};

} // namespace model
