#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The fixed knowledge about the surface and its control modes: control ids and kinds,
    modes, message types, the device's mapping rows and the per-mode record tables.

    Everything here is process-wide and belongs to the message thread.
*/
namespace catalogue
{
//==============================================================================
constexpr int numControls = 85;
constexpr int numRows = 99;
constexpr int numHuiRows = 119;
constexpr int numModes = 13;

enum ControlKind
{
    button = 0,
    knob = 1,
    jogWheel = 2,
    fader = 3,
    masterFader = 4
};

enum CtMode
{
    nuendo = 0,
    logic = 1,
    proTools = 2,
    userDefined = 3,
    abletonLive = 4,
    cubase = 5,
    samplitude = 6,
    reaper = 7,
    studioOne = 8,
    reason = 9,
    bitwig = 10,
    sonar = 11,
    audition = 12
};

/** The status high nibbles of the three message types a control can send. */
enum TypeCode
{
    noteCode = 9,
    controllerCode = 11,
    pitchBendCode = 14
};

/** One device row: type code, status byte (type code << 4 | channel - 1), data byte. */
using Record = std::array<uint8_t, 3>;
using RecordTable = std::array<Record, numRows>;

/** One row of the HUI table. */
using HuiRecord = std::array<uint8_t, 4>;
using HuiTable = std::array<HuiRecord, numHuiRows>;

/** The eleven three-byte tables; several modes share one. */
enum TableId
{
    mcpTable,
    logicTable,
    userDefinedTable,
    abletonTable,
    samplitudeTable,
    reaperTable,
    studioOneTable,
    reasonTable,
    bitwigTable,
    sonarTable,
    auditionTable,
    numTables
};

//==============================================================================
// Process-wide state.

extern std::array<RecordTable, numTables> recordTables;
extern HuiTable huiTable;

constexpr int pitchNameLength = 40;
extern char pitchNames[128][pitchNameLength];

/** Which function of the jog-wheel section is being edited (0, 1, 2), and which side of a pair (0, 1). */
extern int jogPage;
extern int jogSide;

/** True while the editor shows the X unit; the transfer names the model by it. */
extern bool variantX;

/** The HUI rows of the jog pairs: page 1 sides 0 and 1, then page 2 sides 0 and 1. */
constexpr std::array<int, 4> huiJogFunctions { 87, 89, 90, 86 };
constexpr int huiJogWheelRow = 17;

/** Writes "---" into every entry of pitchNames, each 40-byte field whole. */
void fillPitchNames();

//==============================================================================
// Lookups.

ControlKind controlKindOf (int id);
int indexInKind (int id);
juce::String kindName (int kind);

juce::String modeIdString (int mode);
juce::String modeDisplayName (int mode);
CtMode modeFromId (const juce::String& text);
inline bool isHuiMode (int mode) { return mode == proTools; }

int typeCodeOfIndex (int index);
int indexOfTypeCode (int code);
juce::String typeNameOfCode (int code);
int msgTypeFromName (const juce::String& name);

int recordRowOf (int id);

/** The table that holds a mode's records; for HUI mode that is the MCP table. */
TableId tableIdOf (int mode);
RecordTable& recordTable (int mode);

int channelOf (int mode, int id);
int typeCodeOf (int mode, int id);
int currentDataOf (int id);
int defaultValueOf (int mode, int id);

//==============================================================================
// Record setters: they write the mode's table, and nothing in HUI mode.

void setRecordType (int mode, int id, int code);
void setRecordChannel (int mode, int id, int channel);
void setRecordData (int mode, int id, int data);

/** Refills huiTable for HUI mode, otherwise every three-byte table with its per-mode patches. */
void resetRecordTables (int mode);

} // namespace catalogue
