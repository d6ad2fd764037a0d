/*
 * Checks the tree that holds a controller map and its link to the record tables. Building a map
 * from a mode fills the tables with defaults and creates 85 controls from them, while building one
 * from an existing tree only wraps it. Copies and handles share that tree, so a change through one
 * shows in the others. Applying the defaults again rewrites both tables and tree, and how far it
 * reaches depends on whether the mode is HUI.
 */
#include "model/ControlMap.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;

namespace
{
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    // The names keep their stored order, so comparing the lists checks the order of the properties
    // as well as their presence.
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());
    return names;
}
} // namespace

TEST (ControlMap, DefaultMapIsNuendoWith85ControlsInOrder)
{
    RecordTables records;
    JogFunction jog;

    const ControlMap map (CtMode::nuendo, records, jog);
    const auto& tree = map.getTree();

    EXPECT_EQ (tree.getType().toString(), "map");
    EXPECT_EQ (propertyNames (tree), juce::StringArray ({ "mode", "name" }));
    EXPECT_EQ (tree["mode"].toString(), "nuendo");
    EXPECT_EQ (tree["name"].toString(), "MCP");
    // This and the later count are assertions that end the test, since the lines after them read
    // the children.
    ASSERT_EQ (tree.getNumChildren(), 1);

    const auto controls = tree.getChild (0);
    EXPECT_EQ (controls.getType().toString(), "controls");
    EXPECT_EQ (controls.getNumProperties(), 0);
    ASSERT_EQ (controls.getNumChildren(), 85);

    for (int p = 0; p < 85; ++p)
    {
        const auto c = controls.getChild (p);
        SCOPED_TRACE (p);
        EXPECT_EQ (c.getType().toString(), "control");
        EXPECT_EQ (propertyNames (c), juce::StringArray ({ "id", "kind", "type", "chan", "value" }));
        // A newly built map holds its ids as integers, whereas a map read from XML holds them as
        // text.
        EXPECT_TRUE (c["id"].isInt());
        // Ids count from 1 and positions from 0, so position 84 holds control 85, the master
        // fader.
        EXPECT_EQ ((int) c["id"], p + 1);
        EXPECT_EQ (c["kind"].toString(), kindName (controlKindOf (p + 1)));
    }
}

TEST (ControlMap, ModeConstructorSetsDefaultsFromTheTables)
{
    RecordTables records;
    JogFunction jog;

    struct Case
    {
        CtMode mode;
        const char* id;
        const char* name;
    };

    for (auto c : { Case { CtMode::logic, "logic", "Logic Pro" }, Case { CtMode::proTools, "pro-tools", "HUI" }, Case { CtMode::userDefined, "user-defined", "User Defined (MCP)" } })
    {
        const ControlMap map (c.mode, records, jog);
        EXPECT_EQ (map.getTree()["mode"].toString(), c.id);
        EXPECT_EQ (map.getTree()["name"].toString(), c.name);
        EXPECT_EQ (propertyNames (map.getTree()), juce::StringArray ({ "mode", "name" }));
        EXPECT_EQ (map.getMode(), c.mode);
    }

    const ControlMap logicMap (CtMode::logic, records, jog);

    // Control 1: row 25 note 0 on channel 1; knob 65: controller 16; master fader: pitch bend on channel 9.
    struct Expect
    {
        int id;
        const char* type;
        int chan, value;
    };

    // Note numbers do not simply follow the ids: control 25 sends note 24, but control 52 sends
    // note 84.
    for (auto e : { Expect { 1, "note", 1, 0 }, Expect { 25, "note", 1, 24 }, Expect { 52, "note", 1, 84 }, Expect { 65, "cc", 1, 16 }, Expect { 73, "cc", 1, 60 }, Expect { 85, "pitch", 9, 0 } })
    {
        const auto c = logicMap.getControlById (e.id);
        EXPECT_EQ (c["type"].toString(), e.type) << e.id;
        EXPECT_EQ ((int) c["chan"], e.chan) << e.id;
        EXPECT_EQ ((int) c["value"], e.value) << e.id;
    }

    // The HUI map takes its values from the HUI table, so control 52 has 74 here where the logic
    // map has 84.
    const ControlMap huiMap (CtMode::proTools, records, jog);
    EXPECT_EQ ((int) huiMap.getControlById (52)["value"], 74);
    EXPECT_EQ ((int) huiMap.getControlById (85)["value"], 8);
    EXPECT_EQ (huiMap.getControlById (85)["type"].toString(), "pitch") << "type and channel come from the MCP table";
}

TEST (ControlMap, BuildingAMapFillsTheRecordTables)
{
    RecordTables records;
    JogFunction jog;

    ASSERT_EQ (records.getTables()[(size_t) TableId::userDefined][33][0], 0) << "tables start empty";

    const ControlMap map (CtMode::nuendo, records, jog);
    // Building a nuendo map fills the user-defined table too. The record holds the type code, the
    // status byte and the data byte; type 9 on channel 1 gives 9 * 16 + 0 = 0x90.
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][33], (Record { 9, 0x90, 84 }));
    EXPECT_EQ (records.hui()[18][1], 0) << "only a HUI map fills the HUI table";

    const ControlMap huiMap (CtMode::proTools, records, jog);
    EXPECT_EQ (records.hui()[18], (HuiRecord { 15, 31, 64, 0 }));
}

TEST (ControlMap, ApplyModeDefaultsResetsEveryMcpTableButHuiOnlyItsOwn)
{
    RecordTables records;
    JogFunction jog;

    const ControlMap logicMap (CtMode::logic, records, jog);
    const ControlMap huiMap (CtMode::proTools, records, jog);

    // Control 1 is row 25 of the table. Changing its type to 11 also moves the status byte to
    // 0xb0, as the record compared below shows.
    records.setData (CtMode::userDefined, 1, jog, 77);
    records.setType (CtMode::userDefined, 1, jog, 11);
    records.hui()[30][2] = 0;

    huiMap.getControlById (1).setProperty (ids::value, 100, nullptr);
    // The temporary copy shares huiMap's tree, so the reset is visible through huiMap afterwards.
    ControlMap (huiMap).applyModeDefaults (records, jog);
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][25], (Record { 11, 0xb0, 77 })) << "HUI defaults leave user edits alone";
    EXPECT_EQ (records.hui()[30][2], 64 + 3);
    EXPECT_EQ ((int) huiMap.getControlById (1)["value"], 19);

    // Resetting the logic map must restore the user-defined row as well, although that row belongs
    // to another mode.
    logicMap.getControlById (1).setProperty (ids::value, 55, nullptr);
    ControlMap (logicMap).applyModeDefaults (records, jog);
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][25], (Record { 9, 0x90, 0 })) << "any MCP reset discards user-defined edits";
    EXPECT_EQ ((int) logicMap.getControlById (1)["value"], 0);
}

TEST (ControlMap, ApplyModeDefaultsSkipsPositionsWithoutAControl)
{
    RecordTables records;
    JogFunction jog;

    juce::ValueTree tree (ids::map);
    tree.setProperty (ids::mode, "user-defined", nullptr);
    juce::ValueTree controls (ids::controls);
    // The tree and this handle refer to the same node, so children added to the handle later still
    // end up in the map.
    tree.appendChild (controls, nullptr);

    // No control has the id 200, so the defaults must pass over this child without adding
    // properties.
    juce::ValueTree stranger ("control");
    stranger.setProperty (ids::id, "200", nullptr);
    controls.appendChild (stranger, nullptr);

    juce::ValueTree knob ("control");
    knob.setProperty (ids::id, "66", nullptr); // as read back from XML: text
    controls.appendChild (knob, nullptr);

    ControlMap map (tree);
    map.applyModeDefaults (records, jog);

    EXPECT_FALSE (stranger.hasProperty (ids::value));
    // Knob 66 is the second knob, so its default controller is 16 + 1 = 17.
    EXPECT_EQ ((int) knob["value"], 17);
    EXPECT_EQ (knob["type"].toString(), "cc");
    // The number of controls is fixed at 85 and does not count the two children present. A loop up
    // to it therefore has to expect invalid trees, which is what a missing id or a position out of
    // range gives.
    EXPECT_EQ (map.getNumControls(), 85);
    EXPECT_TRUE (map.getControlById (66).isValid()) << "text id 66 matches integer 66";
    EXPECT_FALSE (map.getControlById (1).isValid());
    EXPECT_FALSE (map.getControlAt (2).isValid());
    EXPECT_FALSE (map.getControlAt (-1).isValid());
}

TEST (ControlMap, HandleSharesTheTreeWithoutInitialising)
{
    RecordTables records;
    JogFunction jog;

    const ControlMap original (CtMode::logic, records, jog);
    // The value 42 differs from the default 0, so it would be lost if the handle below applied the
    // defaults.
    records.setData (CtMode::logic, 1, jog, 42);

    ControlMap handle (original.getTree());
    EXPECT_EQ (records.getTables()[(size_t) TableId::logic][25][2], 42) << "the handle constructor leaves the tables alone";

    handle.getControlById (3).setProperty (ids::value, 99, nullptr);
    EXPECT_EQ ((int) original.getControlById (3)["value"], 99);
}

TEST (ControlMap, GetModeOfOddTexts)
{
    struct Case
    {
        juce::var mode;
        CtMode expected;
    };

    // Spaces around the id are ignored, but upper and lower case matter, so "Logic" is unknown. An
    // unknown text, an empty one or a number falls back to cubase.
    for (auto& c : { Case { " logic ", CtMode::logic }, Case { "Logic", CtMode::cubase }, Case { "", CtMode::cubase }, Case { "reaper", CtMode::reaper }, Case { 3, CtMode::cubase } })
    {
        juce::ValueTree tree (ids::map);
        tree.setProperty (ids::mode, c.mode, nullptr);
        EXPECT_EQ (ControlMap (tree).getMode(), c.expected) << c.mode.toString();
    }

    EXPECT_EQ (ControlMap (juce::ValueTree (ids::map)).getMode(), CtMode::cubase) << "no mode property";
    // An invalid tree has no properties to read, and it has to take the same fallback.
    EXPECT_EQ (ControlMap (juce::ValueTree()).getMode(), CtMode::cubase) << "no tree at all";
}

} // namespace model
