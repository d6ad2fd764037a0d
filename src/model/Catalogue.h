#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

namespace model
{

/** The fixed knowledge about the surface and its control modes: control ids and kinds, modes,
    message types and the device's mapping rows. Nothing here changes; the record tables that the
    editor writes belong to a mapping document (see RecordTables and MappingDocument).
*/
namespace catalogue
{
//==============================================================================
constexpr int numControls = 85;
constexpr int numRows = 99;
constexpr int numHuiRows = 119;
constexpr int numModes = 13;

/** The controls that the code treats one by one: the jog wheel's two sides, which stand for the
    pair of functions its page shows; the two buttons that switch its pages; the master fader; the
    lock, which can never be selected.
*/
constexpr int lockId = 49;

/** The eight strips' buttons come first (ids 1 to 48), then the master section's, then a knob and a
    fader for each strip.
*/
constexpr int lastStripButtonId = 48;
constexpr int firstKnobId = 65;
constexpr int firstFaderId = 77;
constexpr int numStripControls = 8;

constexpr bool isKnob (int id) { return id >= firstKnobId && id < firstKnobId + numStripControls; }
constexpr bool isFader (int id) { return id >= firstFaderId && id < firstFaderId + numStripControls; }

/** The row of strip controls (one kind of control, one in each strip) that a control belongs to,
    as the id before the row's first: the row's control of strip n is that plus n. Nothing for a
    control of no strip.
*/
std::optional<int> stripRowOf (int id);

constexpr int jogLeftId = 73;
constexpr int jogRightId = 74;
constexpr int jogPage1Id = 75;
constexpr int jogPage2Id = 76;
constexpr int masterFaderId = 85;

constexpr bool isJogSide (int id) { return id == jogLeftId || id == jogRightId; }
constexpr bool isJogPageSwitch (int id) { return id == jogPage1Id || id == jogPage2Id; }
constexpr bool isJogControl (int id) { return id >= jogLeftId && id <= jogPage2Id; }

enum class ControlKind
{
    button = 0,
    knob = 1,
    jogWheel = 2,
    fader = 3,
    masterFader = 4
};

enum class CtMode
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

/** A mode's number: its place in the mode list and in the device's header. */
constexpr int modeNumber (CtMode mode) { return static_cast<int> (mode); }

/** The mode of a number that isMode accepts. */
constexpr CtMode modeOfNumber (int number) { return static_cast<CtMode> (number); }

constexpr bool isMode (int number) { return number >= 0 && number < numModes; }

/** Every mode, in the order of their numbers. */
constexpr std::array<CtMode, numModes> allModes { CtMode::nuendo, CtMode::logic, CtMode::proTools, CtMode::userDefined, CtMode::abletonLive, CtMode::cubase, CtMode::samplitude, CtMode::reaper, CtMode::studioOne, CtMode::reason, CtMode::bitwig, CtMode::sonar, CtMode::audition };

/** The status high nibbles of the three message types a control can send, as the device rows hold them. */
constexpr int noteCode = 9, controllerCode = 11, pitchBendCode = 14;

/** One device row: type code, status byte (type code << 4 | channel - 1), data byte. */
using Record = std::array<uint8_t, 3>;
using RecordTable = std::array<Record, numRows>;

/** One row of the HUI table. */
using HuiRecord = std::array<uint8_t, 4>;
using HuiTable = std::array<HuiRecord, numHuiRows>;

/** The eleven three-byte tables; several modes share one. */
enum class TableId
{
    mcp,
    logic,
    userDefined,
    ableton,
    samplitude,
    reaper,
    studioOne,
    reason,
    bitwig,
    sonar,
    audition
};

constexpr int numTables = 11;
static_assert (static_cast<int> (TableId::audition) + 1 == numTables);

/** Which function of the jog-wheel section is being edited: page 0 is the wheel itself, pages 1
    and 2 hold a pair of functions each, and side 0 or 1 is one of the pair. The two jog controls
    (jogLeftId and jogRightId) stand for whichever pair the page shows.
*/
struct JogFunction
{
    int page = 0;
    int side = 0;
};

/** The HUI rows of the jog pairs: page 1 sides 0 and 1, then page 2 sides 0 and 1. */
constexpr std::array<int, 4> huiJogFunctions { 87, 89, 90, 86 };
constexpr int huiJogWheelRow = 17;

//==============================================================================
// Lookups.

ControlKind controlKindOf (int id);
int indexInKind (int id, JogFunction jog);
juce::String kindName (ControlKind kind);

juce::String modeIdString (CtMode mode);
juce::String modeDisplayName (CtMode mode);
CtMode modeFromId (const juce::String& text);
inline bool isHuiMode (CtMode mode) { return mode == CtMode::proTools; }

int typeCodeOfIndex (int index);
int indexOfTypeCode (int code);
juce::String typeNameOfCode (int code);
int msgTypeFromName (const juce::String& name);

/** The device row of a control; the jog controls' row depends on the page shown. */
int recordRowOf (int id, JogFunction jog);

/** The table that holds a mode's records; for HUI mode that is the MCP table. */
TableId tableIdOf (CtMode mode);

} // namespace catalogue

} // namespace model
