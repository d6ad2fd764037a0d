#pragma once

#include "model/ControlMap.h"
#include "model/MappingDocument.h"
#include "model/MappingHistory.h"
#include "model/MappingSender.h"
#include "model/MappingTransfer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace model
{

class SettingsStore;

/** The editor's one handle on what the user edits and sends: the maps and the mode, the record
    tables, the jog function and the unit shown (a MappingDocument), the steps to undo and the
    changes not yet kept (a MappingHistory), the output port and the send (a MappingSender), and
    the settings store that keeps the maps between runs. It wires the three: a save, a load or a
    send keeps the map in the history, and a load is a step of it.

    The application owns one for its run; the editor and its widgets are handed it, and tests build
    their own. Everything here belongs to the message thread.
*/
class MappingSession
{
public:
    using Unit = MappingDocument::Unit;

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

    catalogue::CtMode getCurrentMode() const { return document.getCurrentMode(); }
    ControlMap getCurrentMap() const { return document.getCurrentMap(); }

    /** Makes the map of the mode current; a mode without a map leaves no current map. */
    void setMode (catalogue::CtMode mode) { document.setMode (mode); }

    /** Puts back the maps of the four modes in use, each with its defaults, the first of them
        current, and forgets the output port: as after start-up.
    */
    void resetMaps();

    /** Makes a map of the mode with its defaults current, in place of any map of that mode, built
        as the session builds the maps of the four modes in use (and refilling the record tables
        that mode uses the same way).
    */
    void useDefaultMap (catalogue::CtMode mode) { document.useDefaultMap (mode); }

    RecordTables& getRecords() { return document.getRecords(); }
    const RecordTables& getRecords() const { return document.getRecords(); }

    catalogue::JogFunction getJog() const { return document.getJog(); }
    void setJog (catalogue::JogFunction newJog) { document.setJog (newJog); }

    Unit getUnit() const { return document.getUnit(); }
    void setUnit (Unit newUnit) { document.setUnit (newUnit); }

    void setOutputDeviceName (const juce::String& name) { sender.setOutputDeviceName (name); }
    juce::String getOutputDeviceName() const { return sender.getOutputDeviceName(); }

    /** Reads a mapping file and makes its map current, in place of any map of the same mode, as one
        change that undo takes back. A failure says "Could not load mapping data" and, on a second
        line, why.
    */
    juce::Result loadFromFile (const juce::File& file);

    /** Writes the current map to a file. */
    juce::Result saveToFile (const juce::File& file);

    /** Sends the current map to the surface on the stored output port, one of those of that
        service; fails when the port goes during the transfer, which stops after the block under way.
        The ports come with the send: most sessions (a file read, a transfer's bytes built) never
        open one.
    */
    juce::Result sendToDevice (platform::MidiService& midi);

    //==============================================================================
    /** One action of the user on the maps, one step of the history (see MappingHistory::Change). */
    class Change final
    {
    public:
        Change (MappingSession& session, const juce::String& name)
            : change (session.history, name)
        {
        }

    private:
        const MappingHistory::Change change;

        JUCE_DECLARE_NON_COPYABLE (Change)
    };

    /** The undo manager of the change under way; nullptr outside a change, so that a write that is
        nobody's edit (such as the jog page's value that the panel shows) stays out of the history.
    */
    juce::UndoManager* getUndoManager() { return history.getUndoManager(); }

    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }

    /** Takes back the last change: its maps, the record tables and the current mode as they were
        before it. False when there is nothing to undo.
    */
    bool undo() { return history.undo(); }

    /** Makes the last change taken back again, with the mode it left current. */
    bool redo() { return history.redo(); }

    /** Whether the map of some mode has changed since it was last saved, loaded or sent (undoing
        back to that point counts as no change).
    */
    bool hasUnsavedChanges() const { return history.hasUnsavedChanges(); }

    /** The modes whose maps have such changes, in the order of their numbers. */
    juce::Array<catalogue::CtMode> getUnsavedModes() const { return history.getUnsavedModes(); }

    /** Called on the message thread whenever hasUnsavedChanges() turns true or false. */
    std::function<void()> onUnsavedChangesChanged;

    /** The folder of the mapping file last saved or loaded, kept in the settings store between
        runs; an empty File when there is none or it no longer exists.
    */
    juce::File getLastFolder() const;

    /** Keeps the folder of a mapping file; a session that leaves the settings untouched ignores it. */
    void setLastFolder (const juce::File& folder);

    /** The mapping files last saved or loaded, the latest first, at most maxRecentFiles, kept in
        the settings store beside the last folder. A file that has gone since stays listed until
        it is removed: the one who chooses it is told.
    */
    juce::Array<juce::File> getRecentFiles() const;

    /** Puts the file first among the recent files; a session that leaves the settings untouched
        ignores it.
    */
    void addRecentFile (const juce::File& file);

    /** Takes the file off the recent files, or all of them for an empty File. */
    void removeRecentFile (const juce::File& file);

    static constexpr int maxRecentFiles = 8;

    /** The bytes that sendToDevice sends for the current map: its header names the unit shown
        (the Vantel M or X, not their "plus" models).
    */
    transfer::Transfer buildTransfer() const { return document.buildTransfer(); }

    /** The tree that holds every map, with the "current" property. */
    juce::ValueTree getRoot() const { return document.getRoot(); }

private:
    void saveSettings();
    void storeRecentFiles (const juce::Array<juce::File>& files);

    const Settings settings;
    std::unique_ptr<SettingsStore> properties;

    MappingDocument document;
    MappingHistory history { document };
    MappingSender sender;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingSession)
};

} // namespace model
