/*
 * Checks undo, redo and the tracking of unsaved maps on a MappingDocument without files or a
 * session. Edits run inside a MappingHistory::Change, which lends out an undo manager while it is
 * open and becomes one step when the outermost one closes. Unsaved means that a map differs from
 * its kept state, not that it was once edited, so undoing can both clear and set it. The first
 * test walks one long sequence over several modes; the second looks at nesting, empty changes and
 * how often the callback runs.
 */
#include "model/MappingHistory.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <functional>

namespace model
{

using namespace catalogue;

namespace
{
/** A document and its history alone, edited as the editor's lists edit: the record table and the
    control's "chan" in the tree, as one change.
*/
struct Edited
{
    MappingDocument document;
    // Holds on to the document, so it has to be declared after it: members are built in this order
    // and destroyed in reverse.
    MappingHistory history { document };

    void setChannel (CtMode mode, int id, int channel)
    {
        // The mode is switched before the change opens, so getCurrentMap() below is the map of
        // this mode.
        document.setMode (mode);
        // Needs a name, since an unnamed object would be destroyed at once and the writes below
        // would fall outside the change.
        const MappingHistory::Change change (history, "Edit");
        document.getRecords().setChannel (mode, id, document.getJog(), channel);
        // The undo manager is asked for here, inside the change, because outside one it is null
        // and the write would not be recorded.
        document.getCurrentMap().getControlById (id).setProperty (ids::chan, channel, history.getUndoManager());
    }

    /** The reset key: the current map and every table its mode shares back to their defaults. */
    void reset()
    {
        const MappingHistory::Change change (history, "Reset");
        document.getCurrentMap().applyModeDefaults (document.getRecords(), document.getJog(), history.getUndoManager());
    }

    // Reads the record table, not the tree, so the tests can hold the one against the other.
    int channel (CtMode mode, int id) const { return document.getRecords().channelOf (mode, id, document.getJog()); }
};

/** The modes by name, such as "logic user-defined", for messages that say which. */
std::string names (const juce::Array<CtMode>& modes)
{
    juce::StringArray texts;

    for (auto mode : modes)
        texts.add (modeIdString (mode));

    // An empty list gives an empty string, which is what a fully saved document compares equal to.
    return texts.joinIntoString (" ").toStdString();
}
} // namespace

TEST (MappingHistory, StepsAcrossModesPutBackTheModeAndOnlyMapsThatDifferFromTheKeptOneAreUnsaved)
{
    Edited e;
    using Modes = juce::Array<CtMode>;

    // The steps build on each other, so their order matters. Logic is saved at channel 7: undoing
    // its edit to 1 makes it unsaved, and redoing it to 7 makes it saved again. The two undo steps
    // also return to the mode their edit was made in, even from nuendo.
    struct Step
    {
        const char* what;
        // Returns whether the action went as the step expects; the "nothing left" steps negate the
        // result, so a refused undo or redo counts as success.
        std::function<bool()> act;
        CtMode mode;
        Modes unsaved;
        // Both channels are checked after each step because the modes share a table group:
        // resetting logic also takes the user-defined record from 5 back to 1.
        int userDefinedChannel, logicChannel;
    };

    // Control 12 starts on channel 1 in both modes.
    const Step steps[] = {
        { "edit user-defined", [&]
          { e.setChannel (CtMode::userDefined, 12, 5); return true; },
          CtMode::userDefined,
          { CtMode::userDefined },
          5,
          1 },
        { "edit logic", [&]
          { e.setChannel (CtMode::logic, 12, 7); return true; },
          CtMode::logic,
          { CtMode::logic, CtMode::userDefined },
          5,
          7 },
        { "save logic", [&]
          { e.history.markSaved (CtMode::logic); return true; },
          CtMode::logic,
          { CtMode::userDefined },
          5,
          7 },
        { "switch to nuendo", [&]
          { e.document.setMode (CtMode::nuendo); return true; },
          CtMode::nuendo,
          { CtMode::userDefined },
          5,
          7 },
        { "undo the logic edit", [&]
          { return e.history.undo(); },
          CtMode::logic,
          { CtMode::logic, CtMode::userDefined },
          5,
          1 },
        { "undo the user-defined edit", [&]
          { return e.history.undo(); },
          CtMode::userDefined,
          { CtMode::logic },
          1,
          1 },
        { "nothing left to undo", [&]
          { return ! e.history.undo(); },
          CtMode::userDefined,
          { CtMode::logic },
          1,
          1 },
        { "redo the user-defined edit", [&]
          { return e.history.redo(); },
          CtMode::userDefined,
          { CtMode::userDefined, CtMode::logic },
          5,
          1 },
        { "redo the logic edit", [&]
          { return e.history.redo(); },
          CtMode::logic,
          { CtMode::userDefined },
          5,
          7 },
        { "nothing left to redo", [&]
          { return ! e.history.redo(); },
          CtMode::logic,
          { CtMode::userDefined },
          5,
          7 },
        { "reset logic", [&]
          { e.reset(); return true; },
          CtMode::logic,
          { CtMode::logic, CtMode::userDefined },
          1,
          1 },
        { "undo the reset", [&]
          { return e.history.undo(); },
          CtMode::logic,
          { CtMode::userDefined },
          5,
          7 },
        { "save user-defined", [&]
          { e.history.markSaved (CtMode::userDefined); return true; },
          CtMode::logic,
          {},
          5,
          7 },
    };

    for (const auto& step : steps)
    {
        // Stops at the first step that fails, as the expectations after it assume its effect.
        ASSERT_TRUE (step.act()) << step.what;

        auto unsaved = step.unsaved;
        // The table lists modes in reading order, while the history reports them sorted, so a copy
        // is sorted before the names are compared.
        unsaved.sort();
        EXPECT_EQ (e.document.getCurrentMode(), step.mode) << step.what;
        EXPECT_EQ (names (e.history.getUnsavedModes()), names (unsaved)) << step.what;
        EXPECT_EQ (e.history.hasUnsavedChanges(), ! unsaved.isEmpty()) << step.what;
        EXPECT_EQ (e.channel (CtMode::userDefined, 12), step.userDefinedChannel) << step.what;
        EXPECT_EQ (e.channel (CtMode::logic, 12), step.logicChannel) << step.what;
        EXPECT_EQ ((int) e.document.getCurrentMap().getControlById (12)[ids::chan], e.channel (step.mode, 12)) << step.what << ": the tree and the table agree";
    }

    // The two edits can still be undone and the undone reset can still be redone, so saving does
    // not clear the history.
    EXPECT_TRUE (e.history.canUndo());
    EXPECT_TRUE (e.history.canRedo());
}

TEST (MappingHistory, OnlyAChangeThatChangesSomethingIsAStepAndEachTurnOfUnsavedIsReportedOnce)
{
    Edited e;
    int reports = 0;
    // Counts turns between saved and unsaved, not edits.
    e.history.onUnsavedChangesChanged = [&]
    { ++reports; };

    e.setChannel (CtMode::nuendo, 12, 1); // the channel it has
    EXPECT_FALSE (e.history.canUndo()) << "a change that changed nothing";
    EXPECT_EQ (e.history.getUndoManager(), nullptr) << "outside a change, writes stay out of the history";

    {
        // Changes opened inside another belong to it; no undo or redo while it is open.
        const MappingHistory::Change outer (e.history, "Paste to every strip");
        e.setChannel (CtMode::userDefined, 12, 3);
        e.setChannel (CtMode::userDefined, 13, 4);
        EXPECT_NE (e.history.getUndoManager(), nullptr);
        // Refused although a change has been made, because the outer change is still open.
        EXPECT_FALSE (e.history.undo());
        EXPECT_EQ (reports, 0) << "nothing is reported before the change ends";
    }

    // Closing the outer change reports once for both edits inside it.
    EXPECT_EQ (reports, 1);
    e.setChannel (CtMode::userDefined, 14, 2);
    EXPECT_EQ (reports, 1) << "still unsaved";

    // The first undo takes back the edit of control 14, the second the whole paste.
    ASSERT_TRUE (e.history.undo());
    ASSERT_TRUE (e.history.undo());
    EXPECT_EQ (e.channel (CtMode::userDefined, 12), 1) << "the two inner changes went back as one step";
    EXPECT_EQ (e.channel (CtMode::userDefined, 13), 1);
    EXPECT_FALSE (e.history.hasUnsavedChanges());
    EXPECT_FALSE (e.history.canUndo());
    EXPECT_EQ (reports, 2);

    // Redoing the paste makes the document unsaved, the third report; forgetting the changes makes
    // it count as saved, the fourth. The edit of control 14 was still waiting to be redone, and
    // forgetChanges drops that as well.
    ASSERT_TRUE (e.history.redo());
    e.history.forgetChanges();
    EXPECT_FALSE (e.history.hasUnsavedChanges());
    EXPECT_FALSE (e.history.canRedo());
    EXPECT_FALSE (e.history.canUndo());
    EXPECT_EQ (reports, 4);
}

} // namespace model
