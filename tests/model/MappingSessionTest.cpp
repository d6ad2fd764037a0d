/*
 * Drives MappingSession, which ties together a tree of maps, the record tables, the current mode,
 * the jog and the unit. The early tests read the tree and the tables after a mode change or an
 * edit made through the current map. The middle ones show that sessions share no state and that a
 * reset gives back a fresh one. The last one edits two modes, runs a save, load or send, and looks
 * at which modes still count as unsaved.
 */
#include "model/MappingSession.h"
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <functional>

namespace model
{

using namespace catalogue;

namespace
{
/** A simulated Vantel M, which a send is handed. */
struct SimulatedVantelM
{
    std::shared_ptr<sim::SimulatedMidiService> service = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
};
} // namespace

TEST (MappingSession, StartsWithFourDefaultMapsAndNuendoCurrent)
{
    MappingSession model;
    const auto root = model.getRoot();

    EXPECT_EQ (root.getType().toString(), "modes");
    EXPECT_EQ (root["current"].toString(), "nuendo");
    ASSERT_EQ (root.getNumChildren(), 4);

    const char* modes[] = { "nuendo", "logic", "pro-tools", "user-defined" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (root.getChild (i).getType().toString(), "map");
        EXPECT_EQ (root.getChild (i)["mode"].toString(), modes[i]);
        EXPECT_EQ (root.getChild (i).getChildWithName (ids::controls).getNumChildren(), 85);
    }

    EXPECT_EQ (model.getCurrentMode(), CtMode::nuendo);
    // ValueTree's == asks whether both are the same node, so the current map is a view into the
    // root, not a copy.
    EXPECT_EQ (model.getCurrentMap().getTree(), root.getChild (0));

    // Building the maps filled both kinds of table.
    EXPECT_EQ (model.getRecords().getTables()[(size_t) TableId::userDefined][33][2], 84);
    // Row 18 is the one that out-of-range HUI values fall back on: MappingTransferTest sees it on
    // the wire as 0F, 1F and 40, which are 15, 31 and 64.
    EXPECT_EQ (model.getRecords().hui()[18], (HuiRecord { 15, 31, 64, 0 }));
}

TEST (MappingSession, SetModeMovesAmongMapsAndAModeWithoutMapLeavesNone)
{
    MappingSession model;

    model.setMode (CtMode::userDefined);
    EXPECT_EQ (model.getCurrentMode(), CtMode::userDefined);
    EXPECT_EQ (model.getRoot()["current"].toString(), "user-defined");
    EXPECT_EQ (model.getCurrentMap().getTree(), model.getRoot().getChild (3));

    // Audition has no map. The tree keeps the name asked for, while getCurrentMode answers cubase,
    // and a lookup in the missing map gives an invalid control instead of failing.
    model.setMode (CtMode::audition);
    EXPECT_FALSE (model.getCurrentMap().isValid());
    EXPECT_EQ (model.getRoot()["current"].toString(), "audition");
    EXPECT_EQ (model.getCurrentMode(), CtMode::cubase);
    EXPECT_FALSE (model.getCurrentMap().getControlById (1).isValid());
    EXPECT_EQ (model.getRoot().getNumChildren(), 4) << "nothing is created for a mode without a map";

    model.setMode (CtMode::proTools);
    EXPECT_EQ (model.getCurrentMode(), CtMode::proTools);
}

TEST (MappingSession, ChangesThroughTheCurrentMapChangeTheModel)
{
    MappingSession model;
    // Children count from 0, so control 5 is child 4 of the first map's controls. ValueTree
    // handles share their data, which is how the edit reaches the root.
    model.getCurrentMap().getControlById (5).setProperty (ids::value, 77, nullptr);
    EXPECT_EQ ((int) model.getRoot().getChild (0).getChild (0).getChild (4)["value"], 77);
}

TEST (MappingSession, CurrentDataFollowsTheSessionsMode)
{
    MappingSession model;
    auto& records = model.getRecords();
    auto currentData = [&]
    { return records.dataOf (model.getCurrentMode(), 10, model.getJog()); };

    model.setMode (CtMode::nuendo);
    records.setData (CtMode::nuendo, 10, model.getJog(), 11);
    // Written second, while Nuendo is current: if the two modes shared a row, the next check would
    // find 22 instead of 11.
    records.setData (CtMode::logic, 10, model.getJog(), 22);
    EXPECT_EQ (currentData(), 11);

    model.setMode (CtMode::logic);
    EXPECT_EQ (currentData(), 22);
}

TEST (MappingSession, EachSessionKeepsItsOwnTablesJogAndUnit)
{
    MappingSession edited, other;
    const int before = other.getRecords().dataOf (CtMode::nuendo, 10, other.getJog());

    edited.getRecords().setData (CtMode::nuendo, 10, edited.getJog(), before + 1);
    edited.setJog ({ 2, 1 });
    edited.setUnit (MappingSession::Unit::x);

    // The write came before setJog, so it is read back with a default jog rather than the edited
    // session's new one.
    EXPECT_EQ (edited.getRecords().dataOf (CtMode::nuendo, 10, {}), before + 1);
    EXPECT_EQ (other.getRecords().dataOf (CtMode::nuendo, 10, other.getJog()), before);
    EXPECT_EQ (other.getJog().page, 0);
    EXPECT_EQ (other.getJog().side, 0);
    EXPECT_EQ (other.getUnit(), MappingSession::Unit::m);
}

TEST (MappingSession, ResetMapsPutsBackTheMapsOfAFreshStart)
{
    MappingSession model;
    model.setMode (CtMode::logic);
    model.getCurrentMap().getControlById (5).setProperty (ids::value, 77, nullptr);
    // A fifth map, so that a reset which only refilled the four default ones would be caught.
    model.getRoot().appendChild (juce::ValueTree (ids::map), nullptr);
    model.setOutputDeviceName ("Vantel M");

    model.resetMaps();

    const MappingSession fresh;
    EXPECT_TRUE (model.getRoot().isEquivalentTo (fresh.getRoot()));
    EXPECT_EQ (model.getCurrentMode(), CtMode::nuendo);
    EXPECT_EQ (model.getOutputDeviceName(), "");
    EXPECT_EQ (model.getRecords().getTables(), fresh.getRecords().getTables());
}

TEST (MappingSession, ASaveLoadOrSendKeepsTheCurrentMapAloneAndOneThatFailsKeepsNothing)
{
    testsupport::TempFolder temp;
    SimulatedVantelM midi;

    const auto userFile = temp.folder.getChildFile ("user.kelo");
    {
        MappingSession other (MappingSession::Settings::untouched);
        // Saved with the user-defined map current, so that loading the file replaces the very map
        // that the cases below have edited last.
        other.setMode (CtMode::userDefined);
        ASSERT_TRUE (other.saveToFile (userFile).wasOk());
    }

    struct Case
    {
        const char* what;
        std::function<juce::Result (MappingSession&)> keep;
        bool kept;
    };

    const Case cases[] = {
        { "saved", [&] (MappingSession& s)
          { return s.saveToFile (temp.folder.getChildFile ("saved.kelo")); },
          true },
        { "saved over a folder", [&] (MappingSession& s)
          { return s.saveToFile (temp.folder); },
          false },
        { "sent", [&] (MappingSession& s)
          { s.setOutputDeviceName ("Vantel M"); return s.sendToDevice (*midi.service); },
          true },
        { "sent to no port", [&] (MappingSession& s)
          { s.setOutputDeviceName ("Vantel Z"); return s.sendToDevice (*midi.service); },
          false },
        { "loaded", [&] (MappingSession& s)
          { return s.loadFromFile (userFile); },
          true },
        { "loaded from no file", [&] (MappingSession& s)
          { return s.loadFromFile (temp.folder.getChildFile ("none.kelo")); },
          false },
    };

    for (const auto& c : cases)
    {
        MappingSession session (MappingSession::Settings::untouched);

        // Control 12 edited in two modes, as one change each; the user-defined map is current.
        for (auto mode : { CtMode::logic, CtMode::userDefined })
        {
            // The mode goes first, since getCurrentMap follows it; the order of the list leaves
            // user-defined current at the end.
            session.setMode (mode);
            const MappingSession::Change change (session, "Edit");
            session.getRecords().setChannel (mode, 12, session.getJog(), 9);
            // The channel is written twice, to the record table and to the map's control, both
            // while the Change is alive.
            session.getCurrentMap().getControlById (12).setProperty (ids::chan, 9, session.getUndoManager());
        }

        ASSERT_EQ (session.getUnsavedModes(), (juce::Array<CtMode> { CtMode::logic, CtMode::userDefined })) << c.what;

        EXPECT_EQ (c.keep (session).wasOk(), c.kept) << c.what;
        // A keep that works clears the user-defined mode only; Logic's edit stays unsaved, even
        // after a load.
        const juce::Array<CtMode> unsaved = c.kept ? juce::Array<CtMode> { CtMode::logic } : juce::Array<CtMode> { CtMode::logic, CtMode::userDefined };
        EXPECT_EQ (session.getUnsavedModes(), unsaved) << c.what;
        EXPECT_EQ (session.getCurrentMode(), CtMode::userDefined) << c.what;
    }
}

} // namespace model
