#include "model/MappingSession.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

using namespace catalogue;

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

    EXPECT_EQ (model.getCurrentMode(), nuendo);
    EXPECT_EQ (model.getCurrentMap().getTree(), root.getChild (0));

    // Building the maps filled both kinds of table.
    EXPECT_EQ (model.getRecords().getTables()[userDefinedTable][33][2], 84);
    EXPECT_EQ (model.getRecords().hui()[18], (HuiRecord { 15, 31, 64, 0 }));
}

TEST (MappingSession, SetModeMovesAmongMapsAndAModeWithoutMapLeavesNone)
{
    MappingSession model;

    model.setMode (userDefined);
    EXPECT_EQ (model.getCurrentMode(), userDefined);
    EXPECT_EQ (model.getRoot()["current"].toString(), "user-defined");
    EXPECT_EQ (model.getCurrentMap().getTree(), model.getRoot().getChild (3));

    model.setMode (audition);
    EXPECT_FALSE (model.getCurrentMap().isValid());
    EXPECT_EQ (model.getRoot()["current"].toString(), "audition");
    EXPECT_EQ (model.getCurrentMode(), cubase);
    EXPECT_FALSE (model.getCurrentMap().getControlById (1).isValid());
    EXPECT_EQ (model.getRoot().getNumChildren(), 4) << "nothing is created for a mode without a map";

    model.setMode (proTools);
    EXPECT_EQ (model.getCurrentMode(), proTools);
}

TEST (MappingSession, ChangesThroughTheCurrentMapChangeTheModel)
{
    MappingSession model;
    model.getCurrentMap().getControlById (5).setProperty (ids::value, 77, nullptr);
    EXPECT_EQ ((int) model.getRoot().getChild (0).getChild (0).getChild (4)["value"], 77);
}

TEST (MappingSession, CurrentDataFollowsTheSessionsMode)
{
    MappingSession model;
    auto& records = model.getRecords();
    auto currentData = [&]
    { return records.dataOf (model.getCurrentMode(), 10, model.getJog()); };

    model.setMode (nuendo);
    records.setData (nuendo, 10, model.getJog(), 11);
    records.setData (logic, 10, model.getJog(), 22);
    EXPECT_EQ (currentData(), 11);

    model.setMode (logic);
    EXPECT_EQ (currentData(), 22);
}

TEST (MappingSession, EachSessionKeepsItsOwnTablesJogAndUnit)
{
    MappingSession edited, other;
    const int before = other.getRecords().dataOf (nuendo, 10, other.getJog());

    edited.getRecords().setData (nuendo, 10, edited.getJog(), before + 1);
    edited.setJog ({ 2, 1 });
    edited.setUnit (MappingSession::Unit::x);

    EXPECT_EQ (edited.getRecords().dataOf (nuendo, 10, {}), before + 1);
    EXPECT_EQ (other.getRecords().dataOf (nuendo, 10, other.getJog()), before);
    EXPECT_EQ (other.getJog().page, 0);
    EXPECT_EQ (other.getJog().side, 0);
    EXPECT_EQ (other.getUnit(), MappingSession::Unit::m);
}

TEST (MappingSession, ResetMapsPutsBackTheMapsOfAFreshStart)
{
    MappingSession model;
    model.setMode (logic);
    model.getCurrentMap().getControlById (5).setProperty (ids::value, 77, nullptr);
    model.getRoot().appendChild (juce::ValueTree (ids::map), nullptr);
    model.setOutputDeviceName ("Vantel M");

    model.resetMaps();

    const MappingSession fresh;
    EXPECT_TRUE (model.getRoot().isEquivalentTo (fresh.getRoot()));
    EXPECT_EQ (model.getCurrentMode(), nuendo);
    EXPECT_EQ (model.getOutputDeviceName(), "");
    EXPECT_EQ (model.getRecords().getTables(), fresh.getRecords().getTables());
}
