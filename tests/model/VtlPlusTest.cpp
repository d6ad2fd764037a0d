/*
 * Checks the shape of a new VtlPlus tree, how setMode selects a map, and how the singleton lives
 * and dies. Most tests build a model of their own, but the record and HUI tables and the singleton
 * are shared by the whole process. Deleting the singleton is final, so that test runs in a child
 * process and leaves the instance intact for the test that follows the singleton's mode.
 */
#include "model/VtlPlus.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

using namespace catalogue;

TEST (VtlPlus, StartsWithFourDefaultMapsAndNuendoCurrent)
{
    VtlPlus model;
    const auto root = model.getRoot();

    EXPECT_EQ (root.getType().toString(), "modes");
    EXPECT_EQ (root["current"].toString(), "nuendo");
    ASSERT_EQ (root.getNumChildren(), 4);

    const char* modes[] = { "nuendo", "logic", "pro-tools", "user-defined" };
    // Children are matched by position, so the order of the maps is part of the contract: index 2,
    // for example, must be "pro-tools".
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (root.getChild (i).getType().toString(), "map");
        EXPECT_EQ (root.getChild (i)["mode"].toString(), modes[i]);
        EXPECT_EQ (root.getChild (i).getChildWithName (ids::controls).getNumChildren(), 85);
    }

    EXPECT_EQ (model.getCurrentMode(), nuendo);
    EXPECT_EQ (model.getCurrentMap().getTree(), root.getChild (0));

    // Building the maps filled both kinds of table.
    EXPECT_EQ (recordTables[userDefinedTable][33][2], 84);
    EXPECT_EQ (huiTable[18], (HuiRecord { 15, 31, 64, 0 }));
}

TEST (VtlPlus, SetModeMovesAmongMapsAndAModeWithoutMapLeavesNone)
{
    VtlPlus model;

    model.setMode (userDefined);
    EXPECT_EQ (model.getCurrentMode(), userDefined);
    EXPECT_EQ (model.getRoot()["current"].toString(), "user-defined");
    EXPECT_EQ (model.getCurrentMap().getTree(), model.getRoot().getChild (3));

    // Audition has no map among the four children. The "current" property still records its name,
    // while getCurrentMode falls back to cubase and a control lookup on the invalid map gives an
    // invalid control.
    model.setMode (audition);
    EXPECT_FALSE (model.getCurrentMap().isValid());
    EXPECT_EQ (model.getRoot()["current"].toString(), "audition");
    EXPECT_EQ (model.getCurrentMode(), cubase);
    EXPECT_FALSE (model.getCurrentMap().getControlById (1).isValid());
    EXPECT_EQ (model.getRoot().getNumChildren(), 4) << "nothing is created for a mode without a map";

    model.setMode (proTools);
    EXPECT_EQ (model.getCurrentMode(), proTools);
}

TEST (VtlPlus, ChangesThroughTheCurrentMapChangeTheModel)
{
    VtlPlus model;
    model.getCurrentMap().getControlById (5).setProperty (ids::value, 77, nullptr);
    // Control ids start at 1 and children at 0, so id 5 is child 4 of the map's first child.
    EXPECT_EQ ((int) model.getRoot().getChild (0).getChild (0).getChild (4)["value"], 77);
}

TEST (VtlPlusDeathTest, SingletonIsCreatedOnceAndNeverAgain)
{
    // Runs in a process of its own, where no singleton has existed yet.
    EXPECT_EXIT (
        {
            if (VtlPlus::getInstanceWithoutCreating() != nullptr)
                std::_Exit (1);

            auto* first = VtlPlus::getInstance();
            if (first == nullptr || VtlPlus::getInstance() != first)
                std::_Exit (2);

            VtlPlus::deleteInstance();
            if (VtlPlus::getInstanceWithoutCreating() != nullptr)
                std::_Exit (3);

            if (VtlPlus::getInstance() != nullptr)
                std::_Exit (4);

            VtlPlus::deleteInstance(); // a second deletion is harmless
            std::_Exit (VtlPlus::getInstance() == nullptr ? 0 : 5);
        },
        testing::ExitedWithCode (0),
        "");
}

TEST (VtlPlus, CurrentDataFollowsTheSingletonsMode)
{
    auto* model = VtlPlus::getInstance();
    ASSERT_NE (model, nullptr);

    model->setMode (nuendo);
    // The two modes get different numbers at the same index, so the value read back tells which
    // mode's table was used.
    setRecordData (nuendo, 10, 11);
    setRecordData (logic, 10, 22);
    EXPECT_EQ (currentDataOf (10), 11);

    model->setMode (logic);
    EXPECT_EQ (currentDataOf (10), 22);
    // The singleton outlives this test, so its mode is put back to nuendo.
    model->setMode (nuendo);
}
