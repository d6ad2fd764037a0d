/*
 * Builds the default record table and the HUI table at compile time, and holds the per-table
 * patches and the HUI button defaults beside them. Small helpers make single records, and the two
 * make functions lay them out row by row from runs of consecutive values and short lists. Rows of
 * the default table are those that recordRowOf returns, so a change of layout there must be
 * matched here.
 */
#include "model/CatalogueTables.h"

namespace model
{

namespace catalogue::builtin
{
namespace
{
// The status byte repeats the type code in its high nibble, and a low nibble of 0 means channel 1.
constexpr Record note (int data) { return { noteCode, 0x90, static_cast<uint8_t> (data) }; }
constexpr Record controller (int data) { return { controllerCode, 0xb0, static_cast<uint8_t> (data) }; }
// The channel counts from 1: channel 9 gives status 0xe8. The data byte stays 0, as the channel
// alone tells these records apart.
constexpr Record pitchBend (int channel) { return { pitchBendCode, static_cast<uint8_t> (0xe0 + channel - 1), 0 }; }

/** Rows [first, first + count) get notes firstData, firstData + 1, ... */
constexpr void noteRun (RecordTable& t, int first, int count, int firstData)
{
    // The run must end within the table; as the table is a compile-time constant, an overrun stops
    // the build.
    for (int i = 0; i < count; ++i)
        t[(size_t) (first + i)] = note (firstData + i);
}

constexpr RecordTable makeDefaultTable()
{
    RecordTable t {};

    // Gives rows that nothing below sets, 0 and 49 to 57, a valid note record instead of type code
    // 0.
    for (auto& r : t)
        r = note (0);

    // These four runs descend in blocks of eight just as recordRowOf does, so the two cancel out:
    // id 1 reads row 25 and gets note 0, id 32 reads row 8 and gets note 31.
    noteRun (t, 1, 8, 24);
    noteRun (t, 9, 8, 16);
    noteRun (t, 17, 8, 8);
    noteRun (t, 25, 8, 0);

    constexpr int rows33to48[] = { 78, 74, 75, 0, 47, 46, 49, 48, 91, 92, 93, 94, 86, 95, 100, 100 };
    for (int i = 0; i < 16; ++i)
        t[(size_t) (33 + i)] = note (rows33to48[i]);

    noteRun (t, 58, 8, 32);

    constexpr int rows66to70[] = { 101, 96, 97, 98, 99 };
    for (int i = 0; i < 5; ++i)
        t[(size_t) (66 + i)] = note (rows66to70[i]);

    for (int i = 0; i < 8; ++i)
        t[(size_t) (71 + i)] = controller (16 + i);

    // Both sides of the jog wheel's page 0 share one controller, so either id gives the same
    // record.
    t[79] = controller (60);
    t[80] = controller (60);

    noteRun (t, 81, 9, 104);

    for (int i = 0; i < 9; ++i)
        t[(size_t) (90 + i)] = pitchBend (1 + i);

    return t;
}

// One port across eight zones: firstRow belongs to zone 0 and each following row to the next zone.
struct ZoneRun
{
    int firstRow, port;
};

// Rows 19 to 66 of the HUI table: six runs of eight switches, zones 0 to 7 on one port.
constexpr ZoneRun zoneRuns[] = { { 19, 7 }, { 27, 3 }, { 35, 2 }, { 43, 6 }, { 51, 5 }, { 59, 0 } };

// The runs join without gap or overlap, each starting where the one before ends, so a changed
// count moves every later firstRow. A step of -1 counts down: row 80 is the third of the run at 78
// and gets port 7 - 2 = 5.
struct PortRun
{
    int firstRow, count, zone, firstPort, portStep;
};

// Rows 67 to 118: runs of switches in one zone, the port advancing by portStep.
constexpr PortRun portRuns[] = {
    { 67, 6, 8, 0, 1 },
    { 73, 1, 8, 7, 1 },
    { 74, 4, 9, 0, 1 },
    { 78, 8, 11, 7, -1 },
    { 86, 6, 13, 0, 1 },
    { 92, 5, 14, 1, 1 },
    { 97, 2, 15, 3, 1 },
    { 99, 2, 16, 2, 1 },
    { 101, 1, 12, 3, 1 },
    { 102, 4, 10, 0, 1 },
    { 106, 1, 20, 0, 1 },
    { 107, 1, 12, 2, 1 },
    { 108, 5, 24, 1, 1 },
    { 113, 1, 24, 7, 1 },
    { 114, 1, 12, 0, 1 },
    { 115, 1, 27, 7, 1 },
    { 116, 1, 28, 1, 1 },
    { 117, 1, 28, 7, 1 },
    { 118, 1, 28, 6, 1 },
};

// The port appears twice, once with 64 added: zone 11, port 5 gives 15, 11, 69, 5.
constexpr HuiRecord huiSwitch (int zone, int port)
{
    return { 15, static_cast<uint8_t> (zone), static_cast<uint8_t> (64 + port), static_cast<uint8_t> (port) };
}

constexpr HuiTable makeHuiContent()
{
    HuiTable t {};

    for (int n = 0; n <= 8; ++n)
        t[(size_t) n] = { static_cast<uint8_t> (n), 0, static_cast<uint8_t> (32 + n), 0 };

    for (int row = 9; row <= 16; ++row)
        t[(size_t) row] = { static_cast<uint8_t> (64 + row - 9), 64, 0, 0 };

    t[17] = { 13, 64, 0, 0 };
    t[18] = { 15, 31, 64, 0 };

    // With the rows set above, these two loops fill rows 19 to 118, so no row of the table is left
    // zeroed.
    for (auto run : zoneRuns)
        for (int zone = 0; zone < 8; ++zone)
            t[(size_t) (run.firstRow + zone)] = huiSwitch (zone, run.port);

    for (auto run : portRuns)
        for (int i = 0; i < run.count; ++i)
            t[(size_t) (run.firstRow + i)] = huiSwitch (run.zone, run.firstPort + i * run.portStep);

    return t;
}

constexpr RecordTable defaultTableContent = makeDefaultTable();
constexpr HuiTable huiTableContent = makeHuiContent();

} // namespace

// Both functions return references to constants that live as long as the program; a caller that
// wants to edit the records needs its own copy.
const RecordTable& defaultTable() { return defaultTableContent; }
const HuiTable& huiContent() { return huiTableContent; }

// In the order of TableId.
const std::array<TablePatches, numTables> tablePatches { {
    { { { { 33, 84 } } }, 1 },                                                 // MCP (nuendo, cubase)
    { { { { 33, 84 } } }, 1 },                                                 // logic
    { { { { 33, 84 } } }, 1 },                                                 // user-defined
    { {}, 0 },                                                                 // ableton-live
    { { { { 33, 51 } } }, 1 },                                                 // samplitude
    { {}, 0 },                                                                 // reaper
    { { { { 33, 56 } } }, 1 },                                                 // studio-one
    { { { { 33, 83 }, { 45, 89 } } }, 2 },                                     // reason
    { { { { 33, 65 } } }, 1 },                                                 // bitwig
    { { { { 33, 51 }, { 45, 89 } } }, 2 },                                     // sonar
    { { { { 33, 70 }, { 34, 42 }, { 35, 44 }, { 39, 72 }, { 40, 62 } } }, 5 }, // audition
} };

// The value 18 occurs twice, at indices 8 and 12, so a value does not always lead back to a single
// position.
const std::array<int, 24> huiButtonDefaults { 59, 60, 61, 62, 63, 64, 65, 66, 18, 111, 109, 74, 18, 102, 104, 103, 105, 92, 93, 95, 94, 96, 97, 91 };

} // namespace catalogue::builtin

} // namespace model
