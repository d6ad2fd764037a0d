#pragma once

#include "model/ControlMap.h"
#include "model/MappingTransfer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** What the user edits and sends: one map per control mode in use and the current mode, the record
    tables a transfer sends, the jog function and the unit (Vantel M or X) shown, the output port's
    name and the settings store.

    The application owns one for its run; the editor and its widgets are handed it, and tests build
    their own. Everything here belongs to the message thread.
*/
class MappingSession
{
public:
    /** The unit whose controls the editor shows; the transfer names its model by it. */
    enum class Unit
    {
        m,
        x
    };

    /** Whether the session writes its maps into the settings store when it goes. */
    enum class Settings
    {
        written,
        untouched
    };

    /** The maps of the four modes in use, with their defaults, and the first of them current. The
        editor's session writes its maps into the settings when it goes; the command line's leaves
        them untouched.
    */
    explicit MappingSession (Settings settings = Settings::written);

    /** Writes the maps and the current mode into the settings store, unless made to leave the
        settings untouched: each map as it was when last saved, loaded or sent (a change made since
        is left out, as the question at quit offers), and a map that has never been is not written.
    */
    ~MappingSession();

    /** Puts back the maps and the current mode that the settings store holds, as the editor starts:
        each map in place of the default of its mode (a user-defined one also into the record
        tables, as loading it from a file does), none of them changed, with nothing to undo. What
        cannot be read (a damaged or foreign file, a map that is no mapping, a mode without a map)
        stays as it was. A session that leaves the settings untouched reads nothing either.
    */
    void restoreFromSettings();

    catalogue::CtMode getCurrentMode() const;
    ControlMap getCurrentMap() const;

    /** Makes the map of the mode current; a mode without a map leaves no current map. */
    void setMode (catalogue::CtMode mode);

    /** Puts back the maps of the four modes in use, each with its defaults, the first of them
        current, and forgets the output port: as after start-up.
    */
    void resetMaps();

    /** Makes a map of the mode with its defaults current, in place of any map of that mode, built
        as the session builds the maps of the four modes in use (and refilling the record tables
        that mode uses the same way).
    */
    void useDefaultMap (catalogue::CtMode mode);

    RecordTables& getRecords() { return records; }
    const RecordTables& getRecords() const { return records; }

    catalogue::JogFunction getJog() const { return jog; }
    void setJog (catalogue::JogFunction newJog) { jog = newJog; }

    Unit getUnit() const { return unit; }

    /** Shows the unit; the model id becomes the unit's "plus" product until a transfer sets it. */
    void setUnit (Unit newUnit);

    void setModelId (int id);

    /** The model id of the last transfer, or of the unit last chosen. */
    int getModelId() const;

    void setOutputDeviceName (const juce::String& name);
    juce::String getOutputDeviceName() const;

    /** Reads a mapping file and makes its map current, in place of any map of the same mode, as one
        change that undo takes back. A failure says "Could not load mapping data" and, on a second
        line, why.
    */
    juce::Result loadFromFile (const juce::File& file);

    /** Writes the current map to a file. */
    juce::Result saveToFile (const juce::File& file);

    /** Sends the current map to the surface on the stored output port; fails when the port goes
        during the transfer, which stops after the block under way.
    */
    juce::Result sendToDevice();

    //==============================================================================
    /** One action of the user on the maps (an edit in the lists, a paste, the reset key, a load),
        which undo takes back and redo makes again as a whole. Open one for the span of the action
        and pass getUndoManager() to every write to a tree; the record tables and the current mode
        are taken as they stand when it opens and when it closes. A change that changed nothing
        leaves no step behind. Changes opened inside another belong to the outer one.
    */
    class Change final
    {
    public:
        Change (MappingSession& session, const juce::String& name);
        ~Change();

    private:
        MappingSession& session;

        JUCE_DECLARE_NON_COPYABLE (Change)
    };

    /** The undo manager of the change under way; nullptr outside a change, so that a write that is
        nobody's edit (such as the jog page's value that the panel shows) stays out of the history.
    */
    juce::UndoManager* getUndoManager();

    bool canUndo() const;
    bool canRedo() const;

    /** Takes back the last change: its maps, the record tables and the current mode as they were
        before it. False when there is nothing to undo.
    */
    bool undo();

    /** Makes the last change taken back again, with the mode it left current. */
    bool redo();

    /** Whether the map of some mode has changed since it was last saved, loaded or sent (undoing
        back to that point counts as no change).
    */
    bool hasUnsavedChanges() const;

    /** The modes whose maps have such changes, in the order of their numbers. */
    juce::Array<catalogue::CtMode> getUnsavedModes() const;

    /** Called on the message thread whenever hasUnsavedChanges() turns true or false. */
    std::function<void()> onUnsavedChangesChanged;

    /** The folder of the mapping file last saved or loaded, kept in the settings store between
        runs; an empty File when there is none or it no longer exists.
    */
    juce::File getLastFolder() const;

    /** Keeps the folder of a mapping file; a session that leaves the settings untouched ignores it. */
    void setLastFolder (const juce::File& folder);

    /** The bytes that sendToDevice sends for the current map: its header names the unit shown
        (the Vantel M or X, not their "plus" models).
    */
    transfer::Transfer buildTransfer() const;

    /** The tree that holds every map, with the "current" property. */
    juce::ValueTree getRoot() const;

private:
    class Impl;
    class StateMark;
    struct State;

    State captureState() const;
    void restoreState (const State& state);
    void reportUnsavedChanges();
    std::unique_ptr<Impl> impl;

    RecordTables records;
    catalogue::JogFunction jog;
    Unit unit = Unit::m;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingSession)
};
