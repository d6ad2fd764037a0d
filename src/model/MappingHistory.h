#pragma once

#include "model/MappingDocument.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>

namespace model
{

/** The steps taken on a mapping document, to be taken back and made again, and which of its maps
    have changed since they were last saved, loaded or sent.

    A step holds the tree writes of one change with the record tables and the mode before and
    after it. Each change gives the modes it touched a new version, and keeping a mode's map (a
    save, a load or a send) makes its version the kept one: a mode is unsaved while the two differ,
    so that undoing back to a kept map counts as no change. Everything here belongs to the message
    thread.
*/
class MappingHistory
{
public:
    /** A history of the document as it stands, with nothing to undo and every map kept. */
    explicit MappingHistory (MappingDocument& document);
    ~MappingHistory();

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
        Change (MappingHistory& history, const juce::String& name);
        ~Change();

    private:
        MappingHistory& history;

        JUCE_DECLARE_NON_COPYABLE (Change)
    };

    /** The undo manager of the change under way; nullptr outside a change, so that a write that is
        nobody's edit (such as the jog page's value that the panel shows) stays out of the history.
    */
    juce::UndoManager* getUndoManager();

    bool canUndo() const;
    bool canRedo() const;

    /** Takes back the last change: its maps, the record tables and the current mode as they were
        before it. False when there is nothing to undo, or inside a change.
    */
    bool undo();

    /** Makes the last change taken back again, with the mode it left current. */
    bool redo();

    //==============================================================================
    /** The map of the mode as it stands is the one kept (it was saved, loaded or sent). */
    void markSaved (catalogue::CtMode mode);

    /** Every map as it stands counts as kept, and there is nothing to undo: as at start. */
    void forgetChanges();

    /** Whether the map of some mode has changed since it was last kept. */
    bool hasUnsavedChanges() const;

    /** The modes whose maps have such changes, in the order of their numbers. */
    juce::Array<catalogue::CtMode> getUnsavedModes() const;

    /** The maps as they were last kept, with the current mode: what the quit question's Discard
        leaves behind. A map changed since is there as it was kept, and one that has never been
        kept is left out.
    */
    juce::ValueTree savedRoot() const;

    /** Called on the message thread whenever hasUnsavedChanges() turns true or false. */
    std::function<void()> onUnsavedChangesChanged;

private:
    class StateMark;

    /** What a change leaves behind besides its tree writes: the record tables, the current mode,
        and the version of each mode's map.
    */
    struct State
    {
        RecordTables records;
        catalogue::CtMode mode = catalogue::CtMode::nuendo;
        std::array<int, catalogue::numModes> versions {};
    };

    void beginChange (const juce::String& name);
    void endChange();

    State captureState() const;
    void restoreState (const State& state);

    /** The mode's map exists and differs from the one kept: the one test of an unsaved change. */
    bool isUnsaved (catalogue::CtMode mode) const;

    void reportUnsavedChanges();

    MappingDocument& document;

    juce::UndoManager undoManager;
    int changeDepth = 0;
    State changeStart;

    std::array<int, catalogue::numModes> versions {}, savedVersions {};

    /** Each mode's map as it was when its version last became the kept one (invalid for a mode
        that had no map then).
    */
    std::array<juce::ValueTree, catalogue::numModes> savedMaps;
    int lastVersion = 0;
    bool reportedUnsaved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingHistory)
};

} // namespace model
