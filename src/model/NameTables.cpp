/*
 * Supplies the texts shown for notes, controllers and HUI rows. Function names start from the
 * nuendo table, which each further group changes through a short list of patches; controller names
 * start from a table of "--"; note names are computed; HUI names are a plain constant array. The
 * first three tables are built on the first call that needs them and then kept, so the pointers
 * handed out stay valid while the program runs and callers must not free them. Indexes are used
 * unchecked throughout.
 */
#include "model/NameTables.h"

#include <cstdio>
#include <vector>

namespace model
{

namespace names
{
namespace
{
// clang-format off
constexpr std::array<const char*, 128> nuendoNames {
    "REC.1", "REC.2", "REC.3", "REC.4", "REC.5", "REC.6", "REC.7", "REC.8",
    "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",
    "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",
    "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5", "SEL.6", "SEL.7", "SEL.8",
    "Mon1", "Mon2", "Mon3", "Mon4", "Mon5", "Mon6", "Mon7", "Mon8",
    "Page<<", "Page>>", "Pan", "Ins", "EQ", "FX-Send", "<<8", "8>>",
    "1<", ">1", "Flip", "Edit", "Name/Value", "SMPTE/Beats", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "", "",
    "", "", "", "", "", "", "Undo", "Redo",
    "Save", "", "Read", "Write", "", "", "Mixer", "Motor",
    "VSTi", "Master", "", "Shift", "Trnspt<", "Trnspt>", "Loop", "Punch",
    "Prev", "Add", "Next", "Rewind", "FastFwd", "Stop", "Play", "Record",
    "Up", "Down", "Left", "Right", "Zoom", "Scrub", "Usr B", "Usr A",
    "Touch.1", "Touch.2", "Touch.3", "Touch.4", "Touch.5", "Touch.6", "Touch.7", "Touch.8",
    "Touch.M", "SMPTE LED", "Beats LED", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
};
// clang-format on

struct Entry
{
    // The index into a 128-entry table, so 0 to 127. It is a note in the group patches, but a
    // controller number in makeControllerNames.
    int note;
    // Only the pointer is copied into the tables, so it must point to text that outlives them, as
    // a string literal does. An empty text is a real entry: it blanks the name beneath it.
    const char* text;
};

/** How each group's table differs from the nuendo table. */
struct GroupPatch
{
    // Picks the table to change, so the order of the patches in the list does not matter.
    FunctionGroup group;
    std::vector<Entry> entries;
};

// Holds only the differences: a note left out keeps its nuendo name, while a note given "" loses
// it. For sonar, 86 is blanked and 89 becomes "Loop", where nuendo has "Loop" on 86 and "Add" on
// 89; 91 is not listed and stays "Rewind". The nuendo group has no patch, so its table is the base
// itself. If a note were listed twice in one group, the later entry would win.
const std::vector<GroupPatch>& groupPatches()
{
    static const std::vector<GroupPatch> patches {
        { FunctionGroup::logic, { { 40, "Track" }, { 41, "Send" }, { 42, " Pan/Surrnd" }, { 43, "Plug-in" }, { 45, "Instrmt" }, { 51, "" }, { 70, "Shift" }, { 71, "" }, { 72, "" }, { 74, "Read/Off" }, { 76, "Trim" }, { 77, "Touch" }, { 78, "Latch" }, { 79, "Group" }, { 80, "Save" }, { 81, "Undo" }, { 82, "Cancel" }, { 83, "Enter" }, { 84, "Marker" }, { 85, "Nudge" }, { 87, "Drop" }, { 88, "Replace" }, { 89, "Click" }, { 90, "Solos" }, { 102, "User B" }, { 103, "User A" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::ableton, { { 40, "I/O" }, { 41, "Send" }, { 43, "Instrument Rack" }, { 44, "" }, { 45, "" }, { 51, "Return Track" }, { 54, "" }, { 55, "" }, { 56, "" }, { 57, "" }, { 58, "" }, { 59, "" }, { 60, "" }, { 61, "" }, { 70, "" }, { 71, "" }, { 72, "" }, { 74, "View Selector" }, { 75, "Track / Clip" }, { 76, "Undo" }, { 77, "Show/Hid Browser" }, { 78, "Show/Clp Detail" }, { 79, "" }, { 80, "Redo" }, { 81, "Draw Mode" }, { 82, "Add" }, { 83, "Follow" }, { 84, "Prev" }, { 85, "Next" }, { 87, "Punch In" }, { 88, "Punch Out" }, { 89, "Start" }, { 90, "End" }, { 102, "" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::samplitude, { { 40, "Track" }, { 41, "AuxSend" }, { 43, "Plugins" }, { 45, "" }, { 51, "Mixer" }, { 54, "Marker1" }, { 55, "Marker2" }, { 56, "Marker3" }, { 57, "Marker4" }, { 58, "Marker5" }, { 59, "Marker6" }, { 60, "Marker7" }, { 61, "Marker8" }, { 67, "PrevObj" }, { 68, "NextObj" }, { 70, "Ctrl" }, { 71, "Option" }, { 72, "" }, { 73, "Cmd/Alt" }, { 74, "Read/Off" }, { 76, "Undo" }, { 77, "Latch" }, { 78, "Touch" }, { 79, "Trim" }, { 80, "" }, { 81, "Reduce" }, { 83, "Save" }, { 84, "Marker Mode" }, { 85, "Object" }, { 88, "" }, { 89, "Click" }, { 90, "" }, { 102, "" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::reaper, { { 40, "" }, { 41, "" }, { 43, "Plug-in" }, { 44, "" }, { 45, "" }, { 51, "" }, { 70, "Shift" }, { 71, "Option" }, { 72, "Ctrl" }, { 73, "Cmd/Alt" }, { 76, "Trim" }, { 77, "Touch" }, { 78, "Latch" }, { 79, "" }, { 80, "Save" }, { 81, "Undo" }, { 83, "" }, { 84, "Marker Mode" }, { 85, "Normal" }, { 87, "Record Mode" }, { 88, "" }, { 89, "Metronm" }, { 90, "Solos" }, { 102, "" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::studioOne, { { 40, "" }, { 41, "Send" }, { 43, "Plug-in" }, { 44, "" }, { 45, "FX" }, { 51, "Global View" }, { 56, "F3/Mixer" }, { 64, "Audio Tracks" }, { 65, "Instrument" }, { 66, "Aux" }, { 67, "Busses" }, { 68, "Master" }, { 69, "User" }, { 70, "Shift" }, { 71, "" }, { 72, "" }, { 76, "Latch" }, { 77, "Touch" }, { 78, "" }, { 79, "" }, { 80, "Save" }, { 81, "Undo" }, { 82, "Cancel" }, { 83, "Enter" }, { 84, "Marker Mode" }, { 85, "" }, { 87, "Auto Punch" }, { 88, "" }, { 89, "Metronm" }, { 90, "Solos" }, { 95, "Record/AddMark" }, { 102, ">/||" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::reason, { { 40, "Page Up" }, { 41, "Page Down" }, { 43, "Plugin" }, { 45, "FX Send" }, { 62, "MIDI TRACKS" }, { 63, "INPUTS" }, { 64, "TRACKS" }, { 65, "INSTRUMENT" }, { 66, "AUX" }, { 67, "BUSSES" }, { 68, "OUTPUTS" }, { 69, "USER" }, { 71, "Option" }, { 73, "Cmd/Alt" }, { 76, "Trim" }, { 77, "AUTOMATION:TOUCH" }, { 78, "" }, { 79, "Motors" }, { 80, "VST" }, { 82, "Cancel" }, { 83, "Mixer" }, { 84, "Marker" }, { 85, "Nudge" }, { 86, "" }, { 87, "Drop" }, { 89, "Loop" }, { 102, "" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::bitwig, { { 40, "Track" }, { 41, "Send" }, { 43, "Device" }, { 44, "PageUp" }, { 45, "PageDwn" }, { 51, "" }, { 53, "Tempo/Ticks" }, { 59, "" }, { 60, "" }, { 61, "" }, { 62, " Note Editor" }, { 63, " Auto Editor" }, { 64, "Toggle Device" }, { 65, "Mixer" }, { 69, "Browser" }, { 70, "Shift" }, { 71, "Option" }, { 72, "" }, { 74, "Read/Off" }, { 76, "Trim" }, { 77, "Touch" }, { 78, "Latch" }, { 79, "" }, { 80, "" }, { 81, "Undo" }, { 82, "Cancel" }, { 83, "Enter" }, { 84, "" }, { 85, "" }, { 87, "" }, { 88, "OVR" }, { 89, "Metronm" }, { 90, "Groove" }, { 102, "" }, { 103, "" }, { 113, "" }, { 114, "" } } },
        { FunctionGroup::sonar, { { 74, "Read/Off" }, { 75, "Snapshot" }, { 86, "" }, { 89, "Loop" } } },
        { FunctionGroup::audition, { { 48, "" }, { 49, "" }, { 62, "View" }, { 70, "Mixer" }, { 72, "Track EQ" }, { 74, "" }, { 75, "" }, { 78, "Metronome" } } },
    };
    return patches;
}

using NameTable = std::array<const char*, 128>;

// Gives each group a full table of its own, so that a lookup is plain indexing with no search
// through the patches. A new group without a patch would show the nuendo names.
std::array<NameTable, numFunctionGroups> makeFunctionTables()
{
    std::array<NameTable, numFunctionGroups> tables;
    // Has to come before the patches: the array starts uninitialised, and the patches set only
    // some of its entries.
    tables.fill (nuendoNames);

    for (const auto& patch : groupPatches())
        for (auto entry : patch.entries)
            tables[(size_t) patch.group][(size_t) entry.note] = entry.text;

    return tables;
}

NameTable makeControllerNames()
{
    NameTable table;
    // Controllers missing from the list below keep this placeholder, so 3 reads "--". Unnamed
    // functions differ: they read as an empty text.
    table.fill ("--");

    const Entry named[] = {
        { 0, "Bank MSB*(GS)" },
        { 1, "Modulation(GM)" },
        { 2, "Breath" },
        { 4, "Foot Pedal" },
        { 5, "Portamento Time(GM)" },
        { 6, "Data Entry MSB(GM)" },
        { 7, "Volume*(GM)" },
        { 8, "Balance(GM)" },
        { 10, "Pan(GM)" },
        { 11, "Expression*(GM)" },
        { 16, "Pan.1" },
        { 17, "Pan.2" },
        { 18, "Pan.3" },
        { 19, "Pan.4" },
        { 20, "Pan.5" },
        { 21, "Pan.6" },
        { 22, "Pan.7" },
        { 23, "Pan.8" },
        { 38, "Data Entry LSB" },
        { 64, "Hold Pedal #1*(GM)" },
        { 65, "Portamento(Gs)" },
        { 66, "Sostenuto(Gs)" },
        { 67, "Soft Pedal(Gs)" },
        { 68, "Legato Pedal" },
        { 69, "Hold Pedal #2" },
        { 70, "Sound Variation" },
        { 71, "Sound Timbre" },
        { 72, "Sound Release Time" },
        { 73, "Sound Attack Time" },
        { 74, "Sound Brightness" },
        { 75, "Sound Control #6" },
        { 76, "Sound Control #7" },
        { 77, "Sound Control #8" },
        { 78, "Sound Control #9" },
        { 79, "Sound Control #10" },
        { 80, "GP Control #5" },
        { 81, "GP Control #6" },
        { 82, "GP Control #7" },
        { 83, "GP Control #8" },
        { 84, "Portamento Control(GS)" },
        { 91, "Reverb Level(GS)" },
        { 92, "Tremolo Depth" },
        { 93, "Chorus Level(GS)" },
        { 94, "Celeste Depth" },
        { 95, "Phaser Depth" },
        { 96, "Data Increment" },
        { 97, "Data Decrement" },
        { 98, "Non-RPN*Param LSB(GS)" },
        { 99, "Non-RPN*Param MSB(GS)" },
        { 100, "RPN*Parameter LSB(GM)" },
        { 101, "RPN*Parameter MSB(GM)" },
        { 120, "All Sound Off*(GS)" },
        { 121, "Reset All Contorllers(GM)" },
        { 122, "Local On/Off" },
        { 123, "All Notes Off*(GM)" },
        { 124, "Omni Mode Off" },
        { 125, "Omni Mode On" },
        { 126, "Mono Mode On" },
        { 127, "Poly Mode On" },
    };

    // The numbers place the texts, so the list may have gaps and its order is free.
    for (auto entry : named)
        table[(size_t) entry.note] = entry.text;

    return table;
}

/** " C(-1)" to " G(9)": the texts live here for the program's whole run. */
std::array<std::array<char, 8>, 128> makeNoteNames()
{
    // The natural notes carry a leading space, so that each pitch class is two characters wide.
    const char* pitchClasses[] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    std::array<std::array<char, 8>, 128> table {};

    // Twelve notes make an octave, and note 0 lies in octave -1: note 60 gives 60 % 12 = 0 and 60
    // / 12 - 1 = 4, so " C(4)". The longest texts, such as "C#(-1)", take six characters and the
    // closing null, which fits the eight.
    for (int n = 0; n < 128; ++n)
        std::snprintf (table[(size_t) n].data(), table[(size_t) n].size(), "%s(%d)", pitchClasses[n % 12], n / 12 - 1);

    return table;
}
// clang-format off
const std::array<const char*, catalogue::numHuiRows> huiNames {
    "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5", "Vol.6", "Vol.7", "Vol.8",
    "Vol.M?", "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7",
    "Pan.8", "Tape Tspt?", "(nil)", "REC.1", "REC.2", "REC.3", "REC.4", "REC.5",
    "REC.6", "REC.7", "REC.8", "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5",
    "SOLO.6", "SOLO.7", "SOLO.8", "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5",
    "MUTE.6", "MUTE.7", "MUTE.8", "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5",
    "SEL.6", "SEL.7", "SEL.8", "Mon1", "Mon2", "Mon3", "Mon4", "Mon5",
    "Mon6", "Mon7", "Mon8", "Touch.1", "Touch.2", "Touch.3", "Touch.4", "Touch.5",
    "Touch.6", "Touch.7", "Touch.8", "Ctrl", "Shift", "Alt", "Undo", "Cmd",
    "Option", "Save", "Mix?", "Edit", "Transpt", "MemLock", "Send A", "Send B",
    "Send C", "Send D", "Send E", "Pan", "Input", "Output", "Down?", "Left?",
    "Zoom?", "Right?", "Up?", "Scrub?", "Rewind", "FastFwd", "Stop", "Play",
    "Record", "Loop", "Punch", "IN", "OUT", "Flip", "1<", "<<8",
    ">1", "8>>", "Enter", "Suspend", "?Latch", "?Read", "?Off", "?Write",
    "?Touch", "?Trim", "Assign", "Cancel", "Plugin Assign", "Compare", "Bypass",
};
// clang-format on
} // namespace

// The text may be empty, as for note 62 in the nuendo group, so a caller that needs something
// visible must provide for that.
const char* functionName (FunctionGroup group, int note)
{
    // The first call builds the tables of all groups at once; later calls only index them.
    static const auto tables = makeFunctionTables();
    return tables[(size_t) group][(size_t) note];
}

const char* noteName (int note)
{
    // Must stay static: the characters lie inside the table itself, so the returned pointer would
    // dangle if the table were local to the call. The other tables hold pointers to literals and
    // are static only to save building them again.
    static const auto table = makeNoteNames();
    return table[(size_t) note].data();
}

// Gives "--" for a controller without a name, so the result is not empty for any number from 0 to
// 127.
const char* ccName (int controller)
{
    static const auto table = makeControllerNames();
    return table[(size_t) controller];
}

// Rows count as in the HUI record table that huiPayload reads, so names and records must keep the
// same order: row 18 is "(nil)" here and the fallback row there. If numHuiRows grew without new
// names, the added rows would hold null pointers.
const char* huiName (int row)
{
    return huiNames[(size_t) row];
}

} // namespace names

} // namespace model
