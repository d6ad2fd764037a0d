/*
 * Checks the path from a control id to the MIDI values behind it, comparing results with tables
 * typed out by hand. An id from 1 to 85 gives a kind, an index and a table row. A mode picks the
 * table, and row and table together give the record that the channel, type and default value
 * lookups read and the setters change. The jog function's page and side alter the answers for ids
 * 73 to 76. HUI mode stands apart, with a table of its own and different defaults. Tests that
 * compare table contents call reset first, so they start from known records.
 */
#include "model/RecordTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace model
{

using namespace catalogue;

namespace
{
// Splits at single spaces, so long lists can be typed as adjacent string literals. The space at
// the end of each literal matters: without it, the "24" and "9" of two neighbouring pieces would
// join into 249. The size assertions after the calls catch such slips.
std::vector<int> parseInts (const char* text)
{
    std::vector<int> values;
    for (auto& token : juce::StringArray::fromTokens (text, " ", {}))
        values.push_back (token.getIntValue());
    return values;
}
} // namespace

/** The constant lookups, and one session's record tables and jog function. */
class Catalogue : public testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so edits to the tables or the jog
    // function never carry over into the next one.
    RecordTables records;
    JogFunction jog;
};

TEST_F (Catalogue, KindsAndIndicesOfEveryControl)
{
    struct Case
    {
        int id;
        ControlKind kind;
        int index;
    };

    // The cases sit at both ends of each id range: 1 to 64, 65 to 72, 73 to 76, 77 to 84, and 85
    // alone. An id outside 1 to 85 still reports the button kind, so only the index of -1 tells it
    // apart from a real button.
    const Case cases[] = { { 1, ControlKind::button, 0 }, { 64, ControlKind::button, 63 }, { 65, ControlKind::knob, 0 }, { 72, ControlKind::knob, 7 }, { 73, ControlKind::jogWheel, 0 }, { 76, ControlKind::jogWheel, 0 }, { 77, ControlKind::fader, 0 }, { 84, ControlKind::fader, 7 }, { 85, ControlKind::masterFader, 0 }, { 0, ControlKind::button, -1 }, { 86, ControlKind::button, -1 }, { -3, ControlKind::button, -1 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (controlKindOf (c.id), c.kind);
        EXPECT_EQ (indexInKind (c.id, jog), c.index);
    }

    // Names are listed in enum order, because the loop casts its counter to ControlKind. Values
    // just past either end must give an empty name.
    const char* names[] = { "button", "knob", "jog-wheel", "fader", "master-fader" };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (kindName (static_cast<ControlKind> (k)), names[k]);
    EXPECT_EQ (kindName (static_cast<ControlKind> (5)), "");
    EXPECT_EQ (kindName (static_cast<ControlKind> (-1)), "");
}

// On page 0 the index is 0 whichever side is chosen. On pages 1 and 2 it equals page * 2 + side,
// so page 2, side 1 gives 5. Index 1 therefore never appears in these cases, and all four jog ids
// share one index.
TEST_F (Catalogue, JogIndexFollowsPageAndSide)
{
    struct Case
    {
        int page, side, index;
    };

    for (auto c : { Case { 0, 0, 0 }, Case { 0, 1, 0 }, Case { 1, 0, 2 }, Case { 1, 1, 3 }, Case { 2, 0, 4 }, Case { 2, 1, 5 } })
    {
        jog.page = c.page;
        jog.side = c.side;

        for (int id = 73; id <= 76; ++id)
            EXPECT_EQ (indexInKind (id, jog), c.index) << "page " << c.page << " side " << c.side << " id " << id;
    }
}

TEST_F (Catalogue, ModeNamesAndParsing)
{
    // Both arrays follow mode number order and are indexed up to numModes, so a new mode needs an
    // entry in each. Position 2, pro-tools, is the one HUI mode.
    const char* idStrings[] = { "nuendo", "logic", "pro-tools", "user-defined", "ableton-live", "cubase", "samplitude", "reaper", "studio-one", "reason", "bitwig", "sonar", "audition" };
    const char* displayNames[] = { "MCP", "Logic Pro", "HUI", "User Defined (MCP)", "Ableton Live", "Cubase", "Samplitude", "Reaper", "Studio One", "Reason", "Bitwig", "Sonar", "Audition" };

    for (int m = 0; m < numModes; ++m)
    {
        const auto mode = modeOfNumber (m);
        EXPECT_EQ (allModes[(size_t) m], mode);
        EXPECT_EQ (modeIdString (mode), idStrings[m]);
        EXPECT_EQ (modeDisplayName (mode), displayNames[m]);
        EXPECT_EQ (modeFromId (idStrings[m]), mode);
        EXPECT_EQ (isHuiMode (mode), m == 2);
    }

    EXPECT_EQ (modeIdString (modeOfNumber (13)), "");
    EXPECT_EQ (modeDisplayName (modeOfNumber (-1)), "");

    struct Case
    {
        const char* text;
        CtMode mode;
    };

    // Whitespace around the text is ignored, but case and inner spaces count. Text that matches no
    // id falls back to cubase, and so does a display name such as "HUI".
    for (auto c : { Case { " logic ", CtMode::logic }, Case { "\tuser-defined\n", CtMode::userDefined }, Case { "Logic", CtMode::cubase }, Case { "", CtMode::cubase }, Case { "log ic", CtMode::cubase }, Case { "HUI", CtMode::cubase }, Case { "pro-tools", CtMode::proTools } })
        EXPECT_EQ (modeFromId (c.text), c.mode) << "'" << c.text << "'";
}

TEST_F (Catalogue, MessageTypeConversions)
{
    // Codes 9, 11 and 14 are the upper four bits of the MIDI status bytes for note on, control
    // change and pitch bend.
    EXPECT_EQ (typeCodeOfIndex (0), 9);
    EXPECT_EQ (typeCodeOfIndex (1), 11);
    EXPECT_EQ (typeCodeOfIndex (2), 14);

    EXPECT_EQ (indexOfTypeCode (9), 0);
    EXPECT_EQ (indexOfTypeCode (11), 1);
    EXPECT_EQ (indexOfTypeCode (14), 2);
    // An unknown code or name falls back to index 0, the note type, so callers can't tell a bad
    // value from a real note.
    EXPECT_EQ (indexOfTypeCode (8), 0);

    EXPECT_EQ (typeNameOfCode (9), "note");
    EXPECT_EQ (typeNameOfCode (11), "cc");
    EXPECT_EQ (typeNameOfCode (14), "pitch");
    EXPECT_EQ (typeNameOfCode (0), "");

    EXPECT_EQ (msgTypeFromName ("note"), 0);
    EXPECT_EQ (msgTypeFromName ("cc"), 1);
    EXPECT_EQ (msgTypeFromName ("pitch"), 2);
    EXPECT_EQ (msgTypeFromName ("CC"), 0);
    EXPECT_EQ (msgTypeFromName (""), 0);
}

TEST_F (Catalogue, RowOfEveryControl)
{
    // Rows of ids 1 to 85 on jog page 0, typed out in id order.
    const auto rows = parseInts ("25 26 27 28 29 30 31 32 17 18 19 20 21 22 23 24 "
                                 "9 10 11 12 13 14 15 16 1 2 3 4 5 6 7 8 "
                                 "58 59 60 61 62 63 64 65 81 82 83 84 85 86 87 88 "
                                 "36 35 34 33 89 40 39 38 37 41 42 44 43 46 45 66 "
                                 "71 72 73 74 75 76 77 78 79 80 47 48 "
                                 "90 91 92 93 94 95 96 97 98");
    // Stops the test here if the list is short, since the loop below would otherwise read past its
    // end.
    ASSERT_EQ (rows.size(), 85u);

    for (int id = 1; id <= 85; ++id)
        EXPECT_EQ (recordRowOf (id, jog), rows[(size_t) id - 1]) << "id " << id;

    struct Case
    {
        int page, row73, row74;
    };

    // Only ids 73 and 74 move to other rows with the page; 75 and 76 keep rows 47 and 48.
    for (auto c : { Case { 0, 79, 80 }, Case { 1, 69, 70 }, Case { 2, 67, 68 } })
    {
        jog.page = c.page;
        EXPECT_EQ (recordRowOf (73, jog), c.row73);
        EXPECT_EQ (recordRowOf (74, jog), c.row74);
        EXPECT_EQ (recordRowOf (75, jog), 47);
        EXPECT_EQ (recordRowOf (76, jog), 48);
    }
}

TEST_F (Catalogue, DefaultTableAndPerModePatches)
{
    records.reset (CtMode::nuendo);

    // Status and data byte of rows 0 to 98 of the default table, typed out.
    const auto data = parseInts ("0 24 25 26 27 28 29 30 31 16 17 18 19 20 21 22 23 "
                                 "8 9 10 11 12 13 14 15 0 1 2 3 4 5 6 7 "
                                 "78 74 75 0 47 46 49 48 91 92 93 94 86 95 100 100 "
                                 "0 0 0 0 0 0 0 0 0 32 33 34 35 36 37 38 39 "
                                 "101 96 97 98 99 16 17 18 19 20 21 22 23 60 60 "
                                 "104 105 106 107 108 109 110 111 112 0 0 0 0 0 0 0 0 0");
    ASSERT_EQ (data.size(), 99u);

    // Builds a record as type code, status byte, data byte. Rows 90 to 98 are pitch bend on
    // channels 1 to 9, so row 98 has status 0xe8. Rows 71 to 80 are control changes and the rest
    // notes, both on channel 1.
    auto expectedRecord = [&] (int row) -> Record
    {
        if (row >= 90)
            return { 14, (uint8_t) (0xe0 + row - 90), 0 };
        if (row >= 71 && row <= 80)
            return { 11, 0xb0, (uint8_t) data[(size_t) row] };
        return { 9, 0x90, (uint8_t) data[(size_t) row] };
    };

    struct Patch
    {
        TableId table;
        std::vector<std::pair<int, int>> rows;
    };

    // Each pair is a row and the data byte that replaces the default there. Ableton and reaper
    // have no pairs, so their row 33 keeps 78, while sonar also changes row 45 from 86 to 89.
    const Patch patches[] = {
        { TableId::mcp, { { 33, 84 } } },
        { TableId::logic, { { 33, 84 } } },
        { TableId::userDefined, { { 33, 84 } } },
        { TableId::ableton, {} },
        { TableId::samplitude, { { 33, 51 } } },
        { TableId::reaper, {} },
        { TableId::studioOne, { { 33, 56 } } },
        { TableId::reason, { { 33, 83 }, { 45, 89 } } },
        { TableId::bitwig, { { 33, 65 } } },
        { TableId::sonar, { { 33, 51 }, { 45, 89 } } },
        { TableId::audition, { { 33, 70 }, { 34, 42 }, { 35, 44 }, { 39, 72 }, { 40, 62 } } },
    };

    for (const auto& patch : patches)
    {
        // A single reset, made with the nuendo mode, must have filled all eleven tables, not just
        // the one nuendo uses.
        for (int row = 0; row < 99; ++row)
        {
            auto expected = expectedRecord (row);
            for (auto [patchedRow, value] : patch.rows)
                if (patchedRow == row)
                    expected[2] = (uint8_t) value;

            EXPECT_EQ (records.getTables()[(size_t) patch.table][(size_t) row], expected) << "table " << (int) patch.table << " row " << row;
        }
    }
}

TEST_F (Catalogue, ModesUseTheirTables)
{
    // Nuendo, pro-tools and cubase share the mcp table, so an edit made through nuendo also shows
    // in cubase.
    const TableId expected[] = { TableId::mcp, TableId::logic, TableId::mcp, TableId::userDefined, TableId::ableton, TableId::mcp, TableId::samplitude, TableId::reaper, TableId::studioOne, TableId::reason, TableId::bitwig, TableId::sonar, TableId::audition };

    for (int m = 0; m < numModes; ++m)
    {
        EXPECT_EQ (tableIdOf (modeOfNumber (m)), expected[m]) << modeIdString (modeOfNumber (m));
        // Comparing addresses proves that table() hands out the stored table itself rather than a
        // copy.
        EXPECT_EQ (&records.table (modeOfNumber (m)), &records.getTables()[(size_t) expected[m]]);
    }
}

TEST_F (Catalogue, HuiTableContent)
{
    records.reset (CtMode::proTools);

    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ (records.hui()[(size_t) n], (HuiRecord { (uint8_t) n, 0, (uint8_t) (32 + n), 0 })) << n;

    for (int row = 9; row <= 16; ++row)
        EXPECT_EQ (records.hui()[(size_t) row], (HuiRecord { (uint8_t) (64 + row - 9), 64, 0, 0 })) << row;

    EXPECT_EQ (records.hui()[17], (HuiRecord { 13, 64, 0, 0 }));
    EXPECT_EQ (records.hui()[18], (HuiRecord { 15, 31, 64, 0 }));

    // Zone and port of rows 19 to 118, typed out row by row.
    const auto zones = parseInts ("0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7 "
                                  "0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7 "
                                  "8 8 8 8 8 8 8 9 9 9 9 11 11 11 11 11 11 11 11 "
                                  "13 13 13 13 13 13 14 14 14 14 14 15 15 16 16 12 "
                                  "10 10 10 10 20 12 24 24 24 24 24 24 12 27 28 28 28");
    const auto ports = parseInts ("7 7 7 7 7 7 7 7 3 3 3 3 3 3 3 3 2 2 2 2 2 2 2 2 "
                                  "6 6 6 6 6 6 6 6 5 5 5 5 5 5 5 5 0 0 0 0 0 0 0 0 "
                                  "0 1 2 3 4 5 7 0 1 2 3 7 6 5 4 3 2 1 0 "
                                  "0 1 2 3 4 5 1 2 3 4 5 3 4 2 3 3 "
                                  "0 1 2 3 0 2 1 2 3 4 5 7 0 7 1 7 6");
    ASSERT_EQ (zones.size(), 100u);
    ASSERT_EQ (ports.size(), 100u);

    for (int row = 19; row <= 118; ++row)
    {
        const auto zone = zones[(size_t) row - 19];
        const auto port = ports[(size_t) row - 19];
        // The last two bytes carry the same port, once with 64 added. Row 20 has zone 1 and port
        // 7, giving 15, 1, 71, 7.
        EXPECT_EQ (records.hui()[(size_t) row], (HuiRecord { 15, (uint8_t) zone, (uint8_t) (64 + port), (uint8_t) port })) << "row " << row;
    }

    EXPECT_EQ (huiJogFunctions, (std::array<int, 4> { 87, 89, 90, 86 }));
}

TEST_F (Catalogue, DefaultValuesInMcpModes)
{
    records.reset (CtMode::nuendo);

    // The value is the data byte of the control's row: id 40 is row 65, which holds 39.
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 1, jog), 0);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 40, jog), 39);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 52, jog), 84);   // row 33 of the MCP table
    EXPECT_EQ (records.defaultValueOf (CtMode::audition, 52, jog), 70); // row 33 of the audition table
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 41, jog), 104);  // row 81
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 64, jog), 101);  // row 66
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 65, jog), 16);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 72, jog), 23);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 77, jog), 0);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 85, jog), 0);
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 73, jog), 60);
    // Row 48, the row of id 76, holds 100, yet 60 is expected: on page 0 the jog default does not
    // come from that row.
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 76, jog), 60);

    jog.page = 2;
    jog.side = 1;
    // Off page 0 the default is the jog index, here 2 * 2 + 1 = 5, and not the 96 stored in row
    // 67.
    EXPECT_EQ (records.defaultValueOf (CtMode::nuendo, 73, jog), 5);
}

TEST_F (Catalogue, DefaultValuesInHuiMode)
{
    // Buttons 41 to 64 in id order.
    const auto buttons = parseInts ("59 60 61 62 63 64 65 66 18 111 109 74 18 102 104 103 105 92 93 95 94 96 97 91");

    // In HUI mode the default is a row number of the HUI table rather than a data byte, so id 1
    // gives 19, the first of the zone and port rows.
    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ (records.defaultValueOf (CtMode::proTools, id, jog), id + 18) << id;
    for (int id = 41; id <= 64; ++id)
        EXPECT_EQ (records.defaultValueOf (CtMode::proTools, id, jog), buttons[(size_t) id - 41]) << id;

    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 52, jog), 74);
    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 65, jog), 9);
    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 72, jog), 16);
    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 77, jog), 0);
    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 84, jog), 7);
    EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 85, jog), 8);

    struct Case
    {
        int page, side, value;
    };

    // Page 0 gives row 17. Later pages pick from huiJogFunctions at (page - 1) * 2 + side, so page
    // 2, side 0 takes entry 2, which is 90.
    for (auto c : { Case { 0, 1, 17 }, Case { 1, 0, 87 }, Case { 1, 1, 89 }, Case { 2, 0, 90 }, Case { 2, 1, 86 } })
    {
        jog.page = c.page;
        jog.side = c.side;
        EXPECT_EQ (records.defaultValueOf (CtMode::proTools, 75, jog), c.value) << c.page << "/" << c.side;
    }
}

TEST_F (Catalogue, LookupsOfChannelTypeAndData)
{
    records.reset (CtMode::nuendo);

    EXPECT_EQ (records.channelOf (CtMode::nuendo, 77, jog), 1);
    // The channel is the low four bits of the status byte plus one: 0xe8 in row 98 gives 9.
    EXPECT_EQ (records.channelOf (CtMode::nuendo, 85, jog), 9);
    EXPECT_EQ (records.typeCodeOf (CtMode::nuendo, 85, jog), 14);
    EXPECT_EQ (records.typeCodeOf (CtMode::logic, 65, jog), 11);

    // HUI mode answers from the MCP table.
    records.setChannel (CtMode::nuendo, 10, jog, 5);
    records.setType (CtMode::nuendo, 10, jog, 11);
    EXPECT_EQ (records.channelOf (CtMode::proTools, 10, jog), 5);
    EXPECT_EQ (records.typeCodeOf (CtMode::proTools, 10, jog), 11);
}

TEST_F (Catalogue, RecordSetters)
{
    records.reset (CtMode::nuendo);
    // Plain auto makes a copy, so later edits to the tables can't change this snapshot.
    const auto before = records.getTables();

    // HUI mode writes nothing.
    records.setType (CtMode::proTools, 1, jog, 11);
    records.setChannel (CtMode::proTools, 1, jog, 16);
    records.setData (CtMode::proTools, 1, jog, 99);
    EXPECT_EQ (records.getTables(), before);

    // Row 25 is id 1's row.
    records.setChannel (CtMode::userDefined, 1, jog, 16);
    // Channel 16 is stored as 15 in the low four bits, turning 0x90 into 0x9f. The type change
    // that follows must keep those bits, giving 0xbf.
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][25], (Record { 9, 0x9f, 0 }));

    records.setType (CtMode::userDefined, 1, jog, 11);
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][25], (Record { 11, 0xbf, 0 }));

    // A value too large for a data byte loses its upper bits: 0x17f is stored as 0x7f.
    records.setData (CtMode::userDefined, 1, jog, 0x17f);
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][25], (Record { 11, 0xbf, 0x7f }));

    // Only the user-defined table changed.
    EXPECT_EQ (records.getTables()[(size_t) TableId::mcp], before[(size_t) TableId::mcp]);

    // A channel outside 1 to 16 never reaches the type nibble.
    for (int channel : { 0, 17, -5, 300 })
    {
        // Sets the type again on each pass, so one bad channel can't hide the effect of the next.
        records.setType (CtMode::userDefined, 2, jog, 14);
        records.setChannel (CtMode::userDefined, 2, jog, channel);
        EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][26][1] >> 4, 14) << channel;
    }
}

TEST_F (Catalogue, ResetDiscardsEditsOfEveryMcpModeButHuiTouchesOnlyItsTable)
{
    records.reset (CtMode::nuendo);
    records.reset (CtMode::proTools);
    records.setData (CtMode::userDefined, 52, jog, 1);
    records.setData (CtMode::sonar, 52, jog, 2);
    records.hui()[20][2] = 0;

    // Resetting through logic must also restore the userDefined and sonar tables, which logic
    // itself doesn't use.
    records.reset (CtMode::logic);
    EXPECT_EQ (records.getTables()[(size_t) TableId::userDefined][33][2], 84);
    EXPECT_EQ (records.getTables()[(size_t) TableId::sonar][33][2], 51);
    EXPECT_EQ (records.hui()[20][2], 0) << "an MCP reset leaves the HUI table alone";

    records.setData (CtMode::userDefined, 52, jog, 1);
    const auto edited = records.getTables();
    // The opposite case: a HUI reset restores port 7 of row 20 to 71 but must keep the edit just
    // made to the userDefined table.
    records.reset (CtMode::proTools);
    EXPECT_EQ (records.getTables(), edited);
    EXPECT_EQ (records.hui()[20][2], 64 + 7);
}

} // namespace model
