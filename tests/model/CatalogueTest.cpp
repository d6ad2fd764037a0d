#include "model/Catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace catalogue;

namespace
{
std::vector<int> parseInts (const char* text)
{
    std::vector<int> values;
    for (auto& token : juce::StringArray::fromTokens (text, " ", {}))
        values.push_back (token.getIntValue());
    return values;
}
} // namespace

TEST (Catalogue, KindsAndIndicesOfEveryControl)
{
    struct Case
    {
        int id;
        ControlKind kind;
        int index;
    };

    const Case cases[] = { { 1, button, 0 }, { 64, button, 63 }, { 65, knob, 0 }, { 72, knob, 7 }, { 73, jogWheel, 0 }, { 76, jogWheel, 0 }, { 77, fader, 0 }, { 84, fader, 7 }, { 85, masterFader, 0 }, { 0, button, -1 }, { 86, button, -1 }, { -3, button, -1 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (controlKindOf (c.id), c.kind);
        EXPECT_EQ (indexInKind (c.id), c.index);
    }

    const char* names[] = { "button", "knob", "jog-wheel", "fader", "master-fader" };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (kindName (k), names[k]);
    EXPECT_EQ (kindName (5), "");
    EXPECT_EQ (kindName (-1), "");
}

TEST (Catalogue, JogIndexFollowsPageAndSide)
{
    struct Case
    {
        int page, side, index;
    };

    for (auto c : { Case { 0, 0, 0 }, Case { 0, 1, 0 }, Case { 1, 0, 2 }, Case { 1, 1, 3 }, Case { 2, 0, 4 }, Case { 2, 1, 5 } })
    {
        jogPage = c.page;
        jogSide = c.side;

        for (int id = 73; id <= 76; ++id)
            EXPECT_EQ (indexInKind (id), c.index) << "page " << c.page << " side " << c.side << " id " << id;
    }
}

TEST (Catalogue, ModeNamesAndParsing)
{
    const char* idStrings[] = { "nuendo", "logic", "pro-tools", "user-defined", "ableton-live", "cubase", "samplitude", "reaper", "studio-one", "reason", "bitwig", "sonar", "audition" };
    const char* displayNames[] = { "MCP", "Logic Pro", "HUI", "User Defined (MCP)", "Ableton Live", "Cubase", "Samplitude", "Reaper", "Studio One", "Reason", "Bitwig", "Sonar", "Audition" };

    for (int m = 0; m < numModes; ++m)
    {
        EXPECT_EQ (modeIdString (m), idStrings[m]);
        EXPECT_EQ (modeDisplayName (m), displayNames[m]);
        EXPECT_EQ (modeFromId (idStrings[m]), m);
        EXPECT_EQ (isHuiMode (m), m == 2);
    }

    EXPECT_EQ (modeIdString (13), "");
    EXPECT_EQ (modeDisplayName (-1), "");

    struct Case
    {
        const char* text;
        CtMode mode;
    };

    for (auto c : { Case { " logic ", logic }, Case { "\tuser-defined\n", userDefined }, Case { "Logic", cubase }, Case { "", cubase }, Case { "log ic", cubase }, Case { "HUI", cubase }, Case { "pro-tools", proTools } })
        EXPECT_EQ (modeFromId (c.text), c.mode) << "'" << c.text << "'";
}

TEST (Catalogue, MessageTypeConversions)
{
    EXPECT_EQ (typeCodeOfIndex (0), 9);
    EXPECT_EQ (typeCodeOfIndex (1), 11);
    EXPECT_EQ (typeCodeOfIndex (2), 14);

    EXPECT_EQ (indexOfTypeCode (9), 0);
    EXPECT_EQ (indexOfTypeCode (11), 1);
    EXPECT_EQ (indexOfTypeCode (14), 2);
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

TEST (Catalogue, RowOfEveryControl)
{
    // Rows of ids 1 to 85 on jog page 0, typed out in id order.
    const auto rows = parseInts ("25 26 27 28 29 30 31 32 17 18 19 20 21 22 23 24 "
                                 "9 10 11 12 13 14 15 16 1 2 3 4 5 6 7 8 "
                                 "58 59 60 61 62 63 64 65 81 82 83 84 85 86 87 88 "
                                 "36 35 34 33 89 40 39 38 37 41 42 44 43 46 45 66 "
                                 "71 72 73 74 75 76 77 78 79 80 47 48 "
                                 "90 91 92 93 94 95 96 97 98");
    ASSERT_EQ (rows.size(), 85u);

    for (int id = 1; id <= 85; ++id)
        EXPECT_EQ (recordRowOf (id), rows[(size_t) id - 1]) << "id " << id;

    struct Case
    {
        int page, row73, row74;
    };

    for (auto c : { Case { 0, 79, 80 }, Case { 1, 69, 70 }, Case { 2, 67, 68 } })
    {
        jogPage = c.page;
        EXPECT_EQ (recordRowOf (73), c.row73);
        EXPECT_EQ (recordRowOf (74), c.row74);
        EXPECT_EQ (recordRowOf (75), 47);
        EXPECT_EQ (recordRowOf (76), 48);
    }
}

TEST (Catalogue, DefaultTableAndPerModePatches)
{
    resetRecordTables (nuendo);

    // Status and data byte of rows 0 to 98 of the default table, typed out.
    const auto data = parseInts ("0 24 25 26 27 28 29 30 31 16 17 18 19 20 21 22 23 "
                                 "8 9 10 11 12 13 14 15 0 1 2 3 4 5 6 7 "
                                 "78 74 75 0 47 46 49 48 91 92 93 94 86 95 100 100 "
                                 "0 0 0 0 0 0 0 0 0 32 33 34 35 36 37 38 39 "
                                 "101 96 97 98 99 16 17 18 19 20 21 22 23 60 60 "
                                 "104 105 106 107 108 109 110 111 112 0 0 0 0 0 0 0 0 0");
    ASSERT_EQ (data.size(), 99u);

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

    const Patch patches[] = {
        { mcpTable, { { 33, 84 } } },
        { logicTable, { { 33, 84 } } },
        { userDefinedTable, { { 33, 84 } } },
        { abletonTable, {} },
        { samplitudeTable, { { 33, 51 } } },
        { reaperTable, {} },
        { studioOneTable, { { 33, 56 } } },
        { reasonTable, { { 33, 83 }, { 45, 89 } } },
        { bitwigTable, { { 33, 65 } } },
        { sonarTable, { { 33, 51 }, { 45, 89 } } },
        { auditionTable, { { 33, 70 }, { 34, 42 }, { 35, 44 }, { 39, 72 }, { 40, 62 } } },
    };

    for (const auto& patch : patches)
    {
        for (int row = 0; row < 99; ++row)
        {
            auto expected = expectedRecord (row);
            for (auto [patchedRow, value] : patch.rows)
                if (patchedRow == row)
                    expected[2] = (uint8_t) value;

            EXPECT_EQ (recordTables[(size_t) patch.table][(size_t) row], expected) << "table " << patch.table << " row " << row;
        }
    }
}

TEST (Catalogue, ModesUseTheirTables)
{
    const TableId expected[] = { mcpTable, logicTable, mcpTable, userDefinedTable, abletonTable, mcpTable, samplitudeTable, reaperTable, studioOneTable, reasonTable, bitwigTable, sonarTable, auditionTable };

    for (int m = 0; m < numModes; ++m)
    {
        EXPECT_EQ (tableIdOf (m), expected[m]) << modeIdString (m);
        EXPECT_EQ (&recordTable (m), &recordTables[(size_t) expected[m]]);
    }
}

TEST (Catalogue, HuiTableContent)
{
    resetRecordTables (proTools);

    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ (huiTable[(size_t) n], (HuiRecord { (uint8_t) n, 0, (uint8_t) (32 + n), 0 })) << n;

    for (int row = 9; row <= 16; ++row)
        EXPECT_EQ (huiTable[(size_t) row], (HuiRecord { (uint8_t) (64 + row - 9), 64, 0, 0 })) << row;

    EXPECT_EQ (huiTable[17], (HuiRecord { 13, 64, 0, 0 }));
    EXPECT_EQ (huiTable[18], (HuiRecord { 15, 31, 64, 0 }));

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
        EXPECT_EQ (huiTable[(size_t) row], (HuiRecord { 15, (uint8_t) zone, (uint8_t) (64 + port), (uint8_t) port })) << "row " << row;
    }

    EXPECT_EQ (huiJogFunctions, (std::array<int, 4> { 87, 89, 90, 86 }));
}

TEST (Catalogue, DefaultValuesInMcpModes)
{
    resetRecordTables (nuendo);

    EXPECT_EQ (defaultValueOf (nuendo, 1), 0);
    EXPECT_EQ (defaultValueOf (nuendo, 40), 39);
    EXPECT_EQ (defaultValueOf (nuendo, 52), 84);   // row 33 of the MCP table
    EXPECT_EQ (defaultValueOf (audition, 52), 70); // row 33 of the audition table
    EXPECT_EQ (defaultValueOf (nuendo, 41), 104);  // row 81
    EXPECT_EQ (defaultValueOf (nuendo, 64), 101);  // row 66
    EXPECT_EQ (defaultValueOf (nuendo, 65), 16);
    EXPECT_EQ (defaultValueOf (nuendo, 72), 23);
    EXPECT_EQ (defaultValueOf (nuendo, 77), 0);
    EXPECT_EQ (defaultValueOf (nuendo, 85), 0);
    EXPECT_EQ (defaultValueOf (nuendo, 73), 60);
    EXPECT_EQ (defaultValueOf (nuendo, 76), 60);

    jogPage = 2;
    jogSide = 1;
    EXPECT_EQ (defaultValueOf (nuendo, 73), 5);
}

TEST (Catalogue, DefaultValuesInHuiMode)
{
    // Buttons 41 to 64 in id order.
    const auto buttons = parseInts ("59 60 61 62 63 64 65 66 18 111 109 74 18 102 104 103 105 92 93 95 94 96 97 91");

    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ (defaultValueOf (proTools, id), id + 18) << id;
    for (int id = 41; id <= 64; ++id)
        EXPECT_EQ (defaultValueOf (proTools, id), buttons[(size_t) id - 41]) << id;

    EXPECT_EQ (defaultValueOf (proTools, 52), 74);
    EXPECT_EQ (defaultValueOf (proTools, 65), 9);
    EXPECT_EQ (defaultValueOf (proTools, 72), 16);
    EXPECT_EQ (defaultValueOf (proTools, 77), 0);
    EXPECT_EQ (defaultValueOf (proTools, 84), 7);
    EXPECT_EQ (defaultValueOf (proTools, 85), 8);

    struct Case
    {
        int page, side, value;
    };

    for (auto c : { Case { 0, 1, 17 }, Case { 1, 0, 87 }, Case { 1, 1, 89 }, Case { 2, 0, 90 }, Case { 2, 1, 86 } })
    {
        jogPage = c.page;
        jogSide = c.side;
        EXPECT_EQ (defaultValueOf (proTools, 75), c.value) << c.page << "/" << c.side;
    }
}

TEST (Catalogue, LookupsOfChannelTypeAndData)
{
    resetRecordTables (nuendo);

    EXPECT_EQ (channelOf (nuendo, 77), 1);
    EXPECT_EQ (channelOf (nuendo, 85), 9);
    EXPECT_EQ (typeCodeOf (nuendo, 85), 14);
    EXPECT_EQ (typeCodeOf (logic, 65), 11);

    // HUI mode answers from the MCP table.
    setRecordChannel (nuendo, 10, 5);
    setRecordType (nuendo, 10, 11);
    EXPECT_EQ (channelOf (proTools, 10), 5);
    EXPECT_EQ (typeCodeOf (proTools, 10), 11);
}

TEST (Catalogue, RecordSetters)
{
    resetRecordTables (nuendo);
    const auto before = recordTables;

    // HUI mode writes nothing.
    setRecordType (proTools, 1, 11);
    setRecordChannel (proTools, 1, 16);
    setRecordData (proTools, 1, 99);
    EXPECT_EQ (recordTables, before);

    // Row 25 is id 1's row.
    setRecordChannel (userDefined, 1, 16);
    EXPECT_EQ (recordTables[userDefinedTable][25], (Record { 9, 0x9f, 0 }));

    setRecordType (userDefined, 1, 11);
    EXPECT_EQ (recordTables[userDefinedTable][25], (Record { 11, 0xbf, 0 }));

    setRecordData (userDefined, 1, 0x17f);
    EXPECT_EQ (recordTables[userDefinedTable][25], (Record { 11, 0xbf, 0x7f }));

    // Only the user-defined table changed.
    EXPECT_EQ (recordTables[mcpTable], before[mcpTable]);

    // A channel outside 1 to 16 never reaches the type nibble.
    for (int channel : { 0, 17, -5, 300 })
    {
        setRecordType (userDefined, 2, 14);
        setRecordChannel (userDefined, 2, channel);
        EXPECT_EQ (recordTables[userDefinedTable][26][1] >> 4, 14) << channel;
    }
}

TEST (Catalogue, ResetDiscardsEditsOfEveryMcpModeButHuiTouchesOnlyItsTable)
{
    resetRecordTables (nuendo);
    resetRecordTables (proTools);
    setRecordData (userDefined, 52, 1);
    setRecordData (sonar, 52, 2);
    huiTable[20][2] = 0;

    resetRecordTables (logic);
    EXPECT_EQ (recordTables[userDefinedTable][33][2], 84);
    EXPECT_EQ (recordTables[sonarTable][33][2], 51);
    EXPECT_EQ (huiTable[20][2], 0) << "an MCP reset leaves the HUI table alone";

    setRecordData (userDefined, 52, 1);
    const auto edited = recordTables;
    resetRecordTables (proTools);
    EXPECT_EQ (recordTables, edited);
    EXPECT_EQ (huiTable[20][2], 64 + 7);
}

TEST (Catalogue, PitchNamesAreFilledWholeFields)
{
    std::memset (pitchNames, 'x', sizeof (pitchNames));
    fillPitchNames();

    for (int v = 0; v < 128; ++v)
    {
        EXPECT_STREQ (pitchNames[v], "---");
        for (int i = 3; i < pitchNameLength; ++i)
            ASSERT_EQ (pitchNames[v][i], 0) << v << ":" << i;
    }
}
