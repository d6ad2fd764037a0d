/*
 * Compares transfer payloads, control names and HUI choice lists with expected tables parsed from
 * compact text. writeNames and payloadsOf turn that text into string arrays, listOf collects the
 * real values by index, and firstDifference reduces each pair to one message, empty when they
 * agree. The name tables are layered: a mode's table is a copy of the nuendo one with its own
 * entries written over it, so an edit to the nuendo text reaches each mode that doesn't override
 * that entry. Payload tests must set the mode on the MappingSession before they take its current
 * map, and choice tests must set the jog page before they ask for the lists.
 */
#include "TestSupport.h"
#include "editor/MappableButton.h"
#include "model/ChoiceLists.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "model/MappingTransfer.h"
#include "model/NameTables.h"

#include <gtest/gtest.h>

#include <utility>

namespace model
{

/*  Whole tables, typed out as data: every row that the default maps send, every name of every
    mode, every HUI choice. Each check compares a whole table and names the first entry that
    differs, so a swapped, moved or missing entry shows at once.
*/

using namespace catalogue;

namespace
{
/** Empty when both lists are equal, otherwise the first entry that differs and how many do. */
std::string firstDifference (const juce::StringArray& expected, const juce::StringArray& actual, const char* entryWord = "entry", int firstNumber = 0)
{
    // The longer list sets the range, so entries missing from one side or surplus on the other
    // count as differences too.
    const int size = juce::jmax (expected.size(), actual.size());
    int first = -1, differing = 0;

    for (int i = 0; i < size; ++i)
    {
        // Both bounds are checked before the texts, because a StringArray gives an empty string
        // for an index past its end. Without the checks, an expected empty name would seem to
        // match an entry that isn't there.
        if (i < expected.size() && i < actual.size() && expected[i] == actual[i])
            continue;

        if (first < 0)
            first = i;

        ++differing;
    }

    if (first < 0)
        return {};

    // With the default word and numbering, expected {"a", "b"} against actual {"a", "c", "d"}
    // gives: entry 1: expected "b", got "c" (2 of 3 differ; 2 expected, 3 got). The number shown
    // is the index plus firstNumber, so lists that count from 1 can be reported in their own
    // numbering.
    juce::String text;
    text << entryWord << " " << (first + firstNumber) << ": expected \"" << expected[first] << "\", got \"" << actual[first] << "\" ("
         << differing << " of " << size << " differ";

    if (expected.size() != actual.size())
        text << "; " << expected.size() << " expected, " << actual.size() << " got";

    return (text + ")").toStdString();
}

// Calls entry with 0 to count - 1 in ascending order and keeps the results in that order, so a
// list index is the number that was asked for. A count of zero gives an empty list.
template <typename Entry>
juce::StringArray listOf (int count, Entry entry)
{
    juce::StringArray list;
    for (int i = 0; i < count; ++i)
        list.add (entry (i));
    return list;
}

/** Writes entries into a table of names. Entries are separated by semicolons, each one of
        12 "text"    12 empty    0-7 "REC.1"-"REC.8"
    where a run numbers its texts on from the first one's trailing number.
*/
void writeNames (juce::StringArray& table, const char* entries)
{
    // The quote character is passed so that a semicolon inside a quoted text would not split the
    // entry. An empty string gives no entries and leaves the table as it was, which is how a mode
    // without changes is expressed.
    for (auto entry : juce::StringArray::fromTokens (entries, ";", "\""))
    {
        entry = entry.trim();
        if (entry.isEmpty())
            continue;

        // The first blank separates the indices from the text. For 0-7 "REC.1"-"REC.8", indices is
        // 0-7, rest is the two quoted texts, and first is 0 because getIntValue stops at the dash.
        const auto indices = entry.upToFirstOccurrenceOf (" ", false, false);
        // Trimming touches only what is outside the quotes, so a name that starts with a blank,
        // such as " Pan/Surrnd", keeps it.
        const auto rest = entry.fromFirstOccurrenceOf (" ", false, false).trim();
        const int first = indices.getIntValue();

        // The word counts only without quotes: rest still holds its quotes here, so a name spelled
        // "empty" in quotes would be stored as text. Writing an empty string is how a mode removes
        // a name that the nuendo group has.
        if (rest == "empty")
        {
            table.set (first, {});
            continue;
        }

        const auto text = rest.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);

        // Only the index part is searched for a dash, because names contain dashes themselves, as
        // in 43 "Plug-in".
        if (! indices.containsChar ('-'))
        {
            table.set (first, text);
            continue;
        }

        const int last = indices.fromFirstOccurrenceOf ("-", false, false).getIntValue();
        // The last text is found by the dash and quote in front of it, so a dash inside one of the
        // names is not taken for the separator.
        const auto lastText = rest.fromLastOccurrenceOf ("-\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        // Cutting the digits off the first text leaves the part that the run repeats: "REC.1"
        // gives "REC." and "Mon1" gives "Mon".
        const auto prefix = text.trimCharactersAtEnd ("0123456789");
        const int firstNumber = text.getTrailingIntValue();

        // The range includes last. For 104-111 "Touch.1"-"Touch.8", index 104 gets 1 + 104 - 104 =
        // 1 and index 111 gets 1 + 111 - 104 = 8.
        for (int i = first; i <= last; ++i)
            table.set (i, prefix + juce::String (firstNumber + i - first));

        // The last text isn't used to fill the table, only to check it. If the index range and the
        // numbering differ in length, the generated name at last differs from the typed one and
        // the slip in the expected data is reported here, not as an error of the tested code.
        EXPECT_EQ (table[last], lastText) << "a run must end on its last text: " << entry;
    }
}

// Starts with size copies of fill and then writes the entries over them, so fill is what an index
// without an entry is expected to hold. The entries must stay below size: StringArray::set appends
// when the index is past the end, which would put the name at the wrong place.
juce::StringArray namesOf (int size, const char* fill, const char* entries)
{
    juce::StringArray table;
    for (int i = 0; i < size; ++i)
        table.add (fill);

    writeNames (table, entries);
    return table;
}

//==============================================================================
// Function names of the nuendo group; every other group is this table with its own entries written over.
const char* const nuendoNames = R"list(0-7 "REC.1"-"REC.8"; 8-15 "SOLO.1"-"SOLO.8"; 16-23 "MUTE.1"-"MUTE.8"; 24-31 "SEL.1"-"SEL.8"; 32-39 "Mon1"-"Mon8"; 40 "Page<<"; 41 "Page>>"; 42 "Pan"; 43 "Ins"; 44 "EQ"; 45 "FX-Send"; 46 "<<8"; 47 "8>>"; 48 "1<"; 49 ">1"; 50 "Flip"; 51 "Edit"; 52 "Name/Value"; 53 "SMPTE/Beats"; 54-61 "F1"-"F8"; 70 "Undo"; 71 "Redo"; 72 "Save"; 74 "Read"; 75 "Write"; 78 "Mixer"; 79 "Motor"; 80 "VSTi"; 81 "Master"; 83 "Shift"; 84 "Trnspt<"; 85 "Trnspt>"; 86 "Loop"; 87 "Punch"; 88 "Prev"; 89 "Add"; 90 "Next"; 91 "Rewind"; 92 "FastFwd"; 93 "Stop"; 94 "Play"; 95 "Record"; 96 "Up"; 97 "Down"; 98 "Left"; 99 "Right"; 100 "Zoom"; 101 "Scrub"; 102 "Usr B"; 103 "Usr A"; 104-111 "Touch.1"-"Touch.8"; 112 "Touch.M"; 113 "SMPTE LED"; 114 "Beats LED")list";

const char* const logicNames = R"list(40 "Track"; 41 "Send"; 42 " Pan/Surrnd"; 43 "Plug-in"; 45 "Instrmt"; 51 empty; 70 "Shift"; 71 empty; 72 empty; 74 "Read/Off"; 76 "Trim"; 77 "Touch"; 78 "Latch"; 79 "Group"; 80 "Save"; 81 "Undo"; 82 "Cancel"; 83 "Enter"; 84 "Marker"; 85 "Nudge"; 87 "Drop"; 88 "Replace"; 89 "Click"; 90 "Solos"; 102 "User B"; 103 "User A"; 113 empty; 114 empty)list";

const char* const abletonNames = R"list(40 "I/O"; 41 "Send"; 43 "Instrument Rack"; 44 empty; 45 empty; 51 "Return Track"; 54 empty; 55 empty; 56 empty; 57 empty; 58 empty; 59 empty; 60 empty; 61 empty; 70 empty; 71 empty; 72 empty; 74 "View Selector"; 75 "Track / Clip"; 76 "Undo"; 77 "Show/Hid Browser"; 78 "Show/Clp Detail"; 79 empty; 80 "Redo"; 81 "Draw Mode"; 82 "Add"; 83 "Follow"; 84 "Prev"; 85 "Next"; 87 "Punch In"; 88 "Punch Out"; 89 "Start"; 90 "End"; 102 empty; 103 empty; 113 empty; 114 empty)list";

const char* const samplitudeNames = R"list(40 "Track"; 41 "AuxSend"; 43 "Plugins"; 45 empty; 51 "Mixer"; 54 "Marker1"; 55 "Marker2"; 56 "Marker3"; 57 "Marker4"; 58 "Marker5"; 59 "Marker6"; 60 "Marker7"; 61 "Marker8"; 67 "PrevObj"; 68 "NextObj"; 70 "Ctrl"; 71 "Option"; 72 empty; 73 "Cmd/Alt"; 74 "Read/Off"; 76 "Undo"; 77 "Latch"; 78 "Touch"; 79 "Trim"; 80 empty; 81 "Reduce"; 83 "Save"; 84 "Marker Mode"; 85 "Object"; 88 empty; 89 "Click"; 90 empty; 102 empty; 103 empty; 113 empty; 114 empty)list";

const char* const reaperNames = R"list(40 empty; 41 empty; 43 "Plug-in"; 44 empty; 45 empty; 51 empty; 70 "Shift"; 71 "Option"; 72 "Ctrl"; 73 "Cmd/Alt"; 76 "Trim"; 77 "Touch"; 78 "Latch"; 79 empty; 80 "Save"; 81 "Undo"; 83 empty; 84 "Marker Mode"; 85 "Normal"; 87 "Record Mode"; 88 empty; 89 "Metronm"; 90 "Solos"; 102 empty; 103 empty; 113 empty; 114 empty)list";

const char* const studioOneNames = R"list(40 empty; 41 "Send"; 43 "Plug-in"; 44 empty; 45 "FX"; 51 "Global View"; 56 "F3/Mixer"; 64 "Audio Tracks"; 65 "Instrument"; 66 "Aux"; 67 "Busses"; 68 "Master"; 69 "User"; 70 "Shift"; 71 empty; 72 empty; 76 "Latch"; 77 "Touch"; 78 empty; 79 empty; 80 "Save"; 81 "Undo"; 82 "Cancel"; 83 "Enter"; 84 "Marker Mode"; 85 empty; 87 "Auto Punch"; 88 empty; 89 "Metronm"; 90 "Solos"; 95 "Record/AddMark"; 102 ">/||"; 103 empty; 113 empty; 114 empty)list";

const char* const reasonNames = R"list(40 "Page Up"; 41 "Page Down"; 43 "Plugin"; 45 "FX Send"; 62 "MIDI TRACKS"; 63 "INPUTS"; 64 "TRACKS"; 65 "INSTRUMENT"; 66 "AUX"; 67 "BUSSES"; 68 "OUTPUTS"; 69 "USER"; 71 "Option"; 73 "Cmd/Alt"; 76 "Trim"; 77 "AUTOMATION:TOUCH"; 78 empty; 79 "Motors"; 80 "VST"; 82 "Cancel"; 83 "Mixer"; 84 "Marker"; 85 "Nudge"; 86 empty; 87 "Drop"; 89 "Loop"; 102 empty; 103 empty; 113 empty; 114 empty)list";

const char* const bitwigNames = R"list(40 "Track"; 41 "Send"; 43 "Device"; 44 "PageUp"; 45 "PageDwn"; 51 empty; 53 "Tempo/Ticks"; 59 empty; 60 empty; 61 empty; 62 " Note Editor"; 63 " Auto Editor"; 64 "Toggle Device"; 65 "Mixer"; 69 "Browser"; 70 "Shift"; 71 "Option"; 72 empty; 74 "Read/Off"; 76 "Trim"; 77 "Touch"; 78 "Latch"; 79 empty; 80 empty; 81 "Undo"; 82 "Cancel"; 83 "Enter"; 84 empty; 85 empty; 87 empty; 88 "OVR"; 89 "Metronm"; 90 "Groove"; 102 empty; 103 empty; 113 empty; 114 empty)list";

const char* const sonarNames = R"list(74 "Read/Off"; 75 "Snapshot"; 86 empty; 89 "Loop")list";

const char* const auditionNames = R"list(48 empty; 49 empty; 62 "View"; 70 "Mixer"; 72 "Track EQ"; 74 empty; 75 empty; 78 "Metronome")list";

/** The entries that a mode's function names write over the nuendo group's. */
const char* functionNameChanges (CtMode mode)
{
    // Modes may share a table: abletonLive and proTools are expected to have the same function
    // names, and userDefined and cubase those of nuendo.
    switch (mode)
    {
        case CtMode::nuendo:
        case CtMode::userDefined:
        case CtMode::cubase:
            // No changes, so the expected table stays a plain copy of the nuendo one.
            return "";
        case CtMode::logic:
            return logicNames;
        case CtMode::abletonLive:
        case CtMode::proTools:
            return abletonNames;
        case CtMode::samplitude:
            return samplitudeNames;
        case CtMode::reaper:
            return reaperNames;
        case CtMode::studioOne:
            return studioOneNames;
        case CtMode::reason:
            return reasonNames;
        case CtMode::bitwig:
            return bitwigNames;
        case CtMode::sonar:
            return sonarNames;
        case CtMode::audition:
            return auditionNames;
        default:
            // A mode without a case here fails the test by its number. The test still goes on and
            // compares that mode with the unchanged nuendo names.
            ADD_FAILURE() << "no such mode " << modeNumber (mode);
            return "";
    }
}

const char* const controllerNames = R"list(0 "Bank MSB*(GS)"; 1 "Modulation(GM)"; 2 "Breath"; 4 "Foot Pedal"; 5 "Portamento Time(GM)"; 6 "Data Entry MSB(GM)"; 7 "Volume*(GM)"; 8 "Balance(GM)"; 10 "Pan(GM)"; 11 "Expression*(GM)"; 16 "Pan.1"; 17 "Pan.2"; 18 "Pan.3"; 19 "Pan.4"; 20 "Pan.5"; 21 "Pan.6"; 22 "Pan.7"; 23 "Pan.8"; 38 "Data Entry LSB"; 64 "Hold Pedal #1*(GM)"; 65 "Portamento(Gs)"; 66 "Sostenuto(Gs)"; 67 "Soft Pedal(Gs)"; 68 "Legato Pedal"; 69 "Hold Pedal #2"; 70 "Sound Variation"; 71 "Sound Timbre"; 72 "Sound Release Time"; 73 "Sound Attack Time"; 74 "Sound Brightness"; 75 "Sound Control #6"; 76 "Sound Control #7"; 77 "Sound Control #8"; 78 "Sound Control #9"; 79 "Sound Control #10"; 80 "GP Control #5"; 81 "GP Control #6"; 82 "GP Control #7"; 83 "GP Control #8"; 84 "Portamento Control(GS)"; 91 "Reverb Level(GS)"; 92 "Tremolo Depth"; 93 "Chorus Level(GS)"; 94 "Celeste Depth"; 95 "Phaser Depth"; 96 "Data Increment"; 97 "Data Decrement"; 98 "Non-RPN*Param LSB(GS)"; 99 "Non-RPN*Param MSB(GS)"; 100 "RPN*Parameter LSB(GM)"; 101 "RPN*Parameter MSB(GM)"; 120 "All Sound Off*(GS)"; 121 "Reset All Contorllers(GM)"; 122 "Local On/Off"; 123 "All Notes Off*(GM)"; 124 "Omni Mode Off"; 125 "Omni Mode On"; 126 "Mono Mode On"; 127 "Poly Mode On")list";

const char* const huiNames = R"list(0-7 "Vol.1"-"Vol.8"; 8 "Vol.M?"; 9-16 "Pan.1"-"Pan.8"; 17 "Tape Tspt?"; 18 "(nil)"; 19-26 "REC.1"-"REC.8"; 27-34 "SOLO.1"-"SOLO.8"; 35-42 "MUTE.1"-"MUTE.8"; 43-50 "SEL.1"-"SEL.8"; 51-58 "Mon1"-"Mon8"; 59-66 "Touch.1"-"Touch.8"; 67 "Ctrl"; 68 "Shift"; 69 "Alt"; 70 "Undo"; 71 "Cmd"; 72 "Option"; 73 "Save"; 74 "Mix?"; 75 "Edit"; 76 "Transpt"; 77 "MemLock"; 78 "Send A"; 79 "Send B"; 80 "Send C"; 81 "Send D"; 82 "Send E"; 83 "Pan"; 84 "Input"; 85 "Output"; 86 "Down?"; 87 "Left?"; 88 "Zoom?"; 89 "Right?"; 90 "Up?"; 91 "Scrub?"; 92 "Rewind"; 93 "FastFwd"; 94 "Stop"; 95 "Play"; 96 "Record"; 97 "Loop"; 98 "Punch"; 99 "IN"; 100 "OUT"; 101 "Flip"; 102 "1<"; 103 "<<8"; 104 ">1"; 105 "8>>"; 106 "Enter"; 107 "Suspend"; 108 "?Latch"; 109 "?Read"; 110 "?Off"; 111 "?Write"; 112 "?Touch"; 113 "?Trim"; 114 "Assign"; 115 "Cancel"; 116 "Plugin Assign"; 117 "Compare"; 118 "Bypass")list";

/** " C(-1)" to " G(9)": pitch class, then the octave in parentheses; natural notes start with a blank. */
juce::StringArray noteNames()
{
    // The text is compared exactly, so the blank in front of a natural note is part of the name
    // and keeps it as wide as a sharp.
    const char* pitchClasses[] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    juce::StringArray names;

    // The loops stop on the size, not on an octave. Note 60 is 5 * 12 + 0, so it gets octave -1 +
    // 5 = 4 and the name " C(4)". 128 notes are ten full octaves and eight more, so the inner
    // condition ends the last octave at " G(9)"; without it the list would run on to " B(9)" and
    // have 132 names.
    for (int octave = -1; names.size() < 128; ++octave)
        for (int pc = 0; pc < 12 && names.size() < 128; ++pc)
            names.add (juce::String (pitchClasses[pc]) + "(" + juce::String (octave) + ")");

    return names;
}

//==============================================================================
// The 98 row payloads of the default maps, as 12 hex digits each, in stream positions 1 to 98.

// nuendo, logic and user-defined: their record tables hold the same rows after start-up.
const char* const mcpRows =
    // 1-8: buttons 25-32, rows 1-8, notes 24-31
    "0990187F0000 0990197F0000 09901A7F0000 09901B7F0000 09901C7F0000 09901D7F0000 09901E7F0000 09901F7F0000 "
    // 9-16: buttons 17-24, rows 9-16, notes 16-23
    "0990107F0000 0990117F0000 0990127F0000 0990137F0000 0990147F0000 0990157F0000 0990167F0000 0990177F0000 "
    // 17-24: buttons 9-16, rows 17-24, notes 8-15
    "0990087F0000 0990097F0000 09900A7F0000 09900B7F0000 09900C7F0000 09900D7F0000 09900E7F0000 09900F7F0000 "
    // 25-32: buttons 1-8, rows 25-32, notes 0-7 (button 1 has the value 0)
    "0990007F0000 0990017F0000 0990027F0000 0990037F0000 0990047F0000 0990057F0000 0990067F0000 0990077F0000 "
    // 33-36: buttons 52, 51, 50, 49, rows 33-36, notes 84, 74, 75 (button 49 has the value 0)
    "0990547F0000 09904A7F0000 09904B7F0000 0990007F0000 "
    // 37-40: buttons 57, 56, 55, 54, rows 37-40, notes 47, 46, 49, 48
    "09902F7F0000 09902E7F0000 0990317F0000 0990307F0000 "
    // 41-46: buttons 58, 59, 61, 60, 63, 62, rows 41-46, notes 91, 92, 93, 94, 86, 95
    "09905B7F0000 09905C7F0000 09905D7F0000 09905E7F0000 0990567F0000 09905F7F0000 "
    // 47, 48: fixed note rows, note 100
    "0990647F0000 0990647F0000 "
    // 49-57: button 49 nine times
    "0990007F0000 0990007F0000 0990007F0000 0990007F0000 0990007F0000 0990007F0000 0990007F0000 0990007F0000 0990007F0000 "
    // 58-65: buttons 33-40, rows 58-65, notes 32-39
    "0990207F0000 0990217F0000 0990227F0000 0990237F0000 0990247F0000 0990257F0000 0990267F0000 0990277F0000 "
    // 66: button 64, row 66, note 101
    "0990657F0000 "
    // 67-70: fixed record rows, notes 96-99
    "0990607F0000 0990617F0000 0990627F0000 0990637F0000 "
    // 71-78: knobs 65-72, controllers 16-23
    "0BB010400000 0BB011400000 0BB012400000 0BB013400000 0BB014400000 0BB015400000 0BB016400000 0BB017400000 "
    // 79, 80: jog 74 and 73, rows 80 and 79, controller 60
    "0BB03C400000 0BB03C400000 "
    // 81-88: buttons 41-48, rows 81-88, notes 104-111
    "0990687F0000 0990697F0000 09906A7F0000 09906B7F0000 09906C7F0000 09906D7F0000 09906E7F0000 09906F7F0000 "
    // 89: button 53, row 89, note 112
    "0990707F0000 "
    // 90-97: faders 77-84, pitch bend on channels 1-8
    "0EE000000000 0EE100000000 0EE200000000 0EE300000000 0EE400000000 0EE500000000 0EE600000000 0EE700000000 "
    // 98: master fader, pitch bend on channel 9
    "0EE800000000";

// pro-tools: buttons send zone and port of their HUI row: 0B B0 0F zone 2F 40+port.
const char* const huiRows =
    // 1-8: buttons 25-32, HUI rows 43-50: zones 0-7, port 6
    "0BB00F002F46 0BB00F012F46 0BB00F022F46 0BB00F032F46 0BB00F042F46 0BB00F052F46 0BB00F062F46 0BB00F072F46 "
    // 9-16: buttons 17-24, HUI rows 35-42: zones 0-7, port 2
    "0BB00F002F42 0BB00F012F42 0BB00F022F42 0BB00F032F42 0BB00F042F42 0BB00F052F42 0BB00F062F42 0BB00F072F42 "
    // 17-24: buttons 9-16, HUI rows 27-34: zones 0-7, port 3
    "0BB00F002F43 0BB00F012F43 0BB00F022F43 0BB00F032F43 0BB00F042F43 0BB00F052F43 0BB00F062F43 0BB00F072F43 "
    // 25-32: buttons 1-8, HUI rows 19-26: zones 0-7, port 7
    "0BB00F002F47 0BB00F012F47 0BB00F022F47 0BB00F032F47 0BB00F042F47 0BB00F052F47 0BB00F062F47 0BB00F072F47 "
    // 33-36: buttons 52, 51, 50, 49, HUI rows 74 (zone 9 port 0), 109, 111 (zone 24 ports 2, 4), 18
    "0BB00F092F40 0BB00F182F42 0BB00F182F44 0BB00F1F2F40 "
    // 37-40: buttons 57, 56, 55, 54, HUI rows 105, 103, 104, 102: zone 10, ports 3, 1, 2, 0
    "0BB00F0A2F43 0BB00F0A2F41 0BB00F0A2F42 0BB00F0A2F40 "
    // 41-46: buttons 58, 59, 61, 60, 63, 62, HUI rows 92, 93, 94, 95 (zone 14), 97 (zone 15 port 3), 96 (zone 14)
    "0BB00F0E2F41 0BB00F0E2F42 0BB00F0E2F43 0BB00F0E2F44 0BB00F0F2F43 0BB00F0E2F45 "
    // 47, 48: fixed note rows, HUI row 88
    "0BB00F0D2F42 0BB00F0D2F42 "
    // 49-57: button 49 (HUI row 18) nine times
    "0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 0BB00F1F2F40 "
    // 58-65: buttons 33-40, HUI rows 51-58: zones 0-7, port 5
    "0BB00F002F45 0BB00F012F45 0BB00F022F45 0BB00F032F45 0BB00F042F45 0BB00F052F45 0BB00F062F45 0BB00F072F45 "
    // 66: button 64, HUI row 91: zone 13, port 5
    "0BB00F0D2F45 "
    // 67-70: fixed record rows, HUI rows 90, 86, 87, 89
    "0BB00F0D2F44 0BB00F0D2F40 0BB00F0D2F41 0BB00F0D2F43 "
    // 71-78: knobs 65-72, HUI rows 9-16
    "0BB040400000 0BB041400000 0BB042400000 0BB043400000 0BB044400000 0BB045400000 0BB046400000 0BB047400000 "
    // 79, 80: jog 74 and 73
    "0BB00F0D2F00 0BB00F0D2F00 "
    // 81-88: buttons 41-48, HUI rows 59-66: zones 0-7, port 0
    "0BB00F002F40 0BB00F012F40 0BB00F022F40 0BB00F032F40 0BB00F042F40 0BB00F052F40 0BB00F062F40 0BB00F072F40 "
    // 89: button 53, HUI row 18
    "0BB00F1F2F40 "
    // 90-97: faders 77-84, HUI rows 0-7
    "0BB000002000 0BB001002100 0BB002002200 0BB003002300 0BB004002400 0BB005002500 0BB006002600 0BB007002700 "
    // 98: master fader
    "0BB008002800";

// Writes two capital digits per byte with a blank between bytes, the group size being 1. Expected
// and actual bytes both pass through here or are typed in this form, so they can be compared as
// text.
juce::String hex (const uint8_t* data, size_t size)
{
    return juce::String::toHexString (data, (int) size, 1).toUpperCase();
}

// Splits at single blanks and gives one spaced hex string per row: 0990187F0000 becomes 09 90 18
// 7F 00 00. Each string literal but the last must end in a blank, or the rows on either side of
// the join would run together into one token.
juce::StringArray payloadsOf (const char* rows)
{
    juce::StringArray payloads;
    for (auto& token : juce::StringArray::fromTokens (rows, " ", {}))
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (token);
        // A row must have 12 digits, which are 6 bytes. The length of the token is checked because
        // loadFromHexString skips characters that aren't hex digits and accepts other lengths. A
        // token of the wrong length becomes a text that no payload can equal, so a typing slip
        // shows at its own position.
        payloads.add (token.length() == 12 ? hex ((const uint8_t*) bytes.getData(), bytes.getSize()) : "malformed " + token);
    }
    return payloads;
}
} // namespace

//==============================================================================
/** The jog function that the jog wheel's lists follow. */
class WholeTables : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a page set in one test doesn't reach
    // another.
    JogFunction jog;
};

// Builds the transfer for four modes and two model ids each, and compares the header and all
// payloads. nuendo, logic and userDefined share one table of rows, while proTools has its own
// because its payloads come from the HUI rows.
TEST_F (WholeTables, EveryRowThatTheDefaultMapsSend)
{
    struct Case
    {
        CtMode mode;
        // The headers are MIDI system exclusive messages, from F0 to F7. Between the two models
        // only the fifth byte differs, 75 or 76. Between the modes the sixth byte is 01 for
        // proTools and 00 otherwise, and the seventh runs from 01 to 04.
        const char* headerM;
        const char* headerX;
        const char* rows;
    };

    const Case cases[] = {
        { CtMode::nuendo, "F0 1D 03 00 75 00 01 7F F7", "F0 1D 03 00 76 00 01 7F F7", mcpRows },
        { CtMode::logic, "F0 1D 03 00 75 00 02 7F F7", "F0 1D 03 00 76 00 02 7F F7", mcpRows },
        { CtMode::proTools, "F0 1D 03 00 75 01 03 7F F7", "F0 1D 03 00 76 01 03 7F F7", huiRows },
        { CtMode::userDefined, "F0 1D 03 00 75 00 04 7F F7", "F0 1D 03 00 76 00 04 7F F7", mcpRows },
    };

    MappingSession model;

    for (auto c : cases)
    {
        model.setMode (c.mode);
        const auto expected = payloadsOf (c.rows);
        // Checked with ASSERT before the comparison, so a table with a row too many or too few
        // stops the test here instead of showing up as a difference in the transfer.
        ASSERT_EQ (expected.size(), transfer::numBlocks) << modeIdString (c.mode);

        // The model id may change the header but not the rows: both runs are compared with the
        // same expected payloads.
        for (auto [modelId, header] : { std::pair { transfer::modelIdM, c.headerM }, std::pair { transfer::modelIdX, c.headerX } })
        {
            const auto t = transfer::build (model.getCurrentMap(), modelId, model.getRecords(), model.getJog());
            const auto what = modeIdString (c.mode) + ", model " + juce::String (modelId);

            EXPECT_EQ (hex (t.header.data(), t.header.size()), juce::String (header)) << what;

            const auto actual = listOf (transfer::numBlocks, [&] (int i)
                                        { return hex (t.payloads[(size_t) i].data(), t.payloads[(size_t) i].size()); });
            // Numbering starts at 1 to match the positions in the comments of the row tables: a
            // difference at index 46 is reported as position 47.
            EXPECT_EQ (firstDifference (expected, actual, "position", 1), "") << what;
        }
    }
}

// Compares three sources of names: function names for each mode, the user-defined mode's message
// names for each type code, and the HUI names.
TEST_F (WholeTables, NameTablesOfEveryMode)
{
    const auto nuendoTable = namesOf (128, "", nuendoNames);

    for (auto mode : allModes)
    {
        // Each mode starts from a fresh copy. Writing into nuendoTable itself would carry one
        // mode's names into the next. For sonar only 74, 75, 86 and 89 change, and the other 124
        // names must still be those of nuendo.
        auto expected = nuendoTable;
        writeNames (expected, functionNameChanges (mode));

        const auto actual = listOf (128, [=] (int n)
                                    { return juce::String (choices::functionName (mode, n)); });
        EXPECT_EQ (firstDifference (expected, actual, "note"), "") << modeIdString (mode) << " function names";
    }

    // The user-defined mode names its buttons' values by their message type.

    struct Case
    {
        int typeCode;
        juce::StringArray names;
    };

    // Notes have a name for each value. Controllers without an entry, such as 3, are expected as
    // "--". Pitch bend has no entries at all, so all 128 values are expected as "---".
    const Case types[] = {
        { noteCode, noteNames() },
        { controllerCode, namesOf (128, "--", controllerNames) },
        { pitchBendCode, namesOf (128, "---", "") },
    };

    for (const auto& c : types)
    {
        const auto actual = listOf (128, [&] (int v)
                                    { return juce::String (choices::messageChoiceName (CtMode::userDefined, ControlKind::button, v, c.typeCode, jog)); });
        EXPECT_EQ (firstDifference (c.names, actual, "value"), "") << "names of type code " << c.typeCode;
    }

    const auto actualHui = listOf (numHuiRows, [] (int row)
                                   { return juce::String (names::huiName (row)); });
    // The expected size is typed as 119 while the actual list runs to numHuiRows, so a row added
    // to or removed from the HUI table is reported even if the other names still match. The text
    // names each row from 0 to 118, so "unlisted" would appear only if an entry were dropped from
    // it.
    EXPECT_EQ (firstDifference (namesOf (119, "unlisted", huiNames), actualHui, "HUI row"), "");
}

TEST_F (WholeTables, HuiChoicesOfEveryKind)
{
    const auto hui = namesOf (119, "unlisted", huiNames);

    // Both ends are included: rows (9, 16) gives eight values.
    auto rows = [] (int first, int last)
    {
        std::vector<int> values;
        for (int v = first; v <= last; ++v)
            values.push_back (v);
        return values;
    };

    struct Case
    {
        ControlKind kind;
        int page;
        // The HUI rows in the order in which the choice list must offer them, so the position in
        // this vector is the choice index.
        std::vector<int> values;
    };

    // Faders may choose rows 0 to 7 and 9 to 16, sixteen in all. Row 8 is left out because it is
    // offered to the master fader.
    std::vector<int> faderRows = rows (0, 7);
    for (int v : rows (9, 16))
        faderRows.push_back (v);

    // The jog wheel is listed once per page because its choices depend on it: page 0 offers row 17
    // alone, pages 1 and 2 offer four rows. Those four are not in ascending order, so index 0 must
    // be row 87 and index 3 row 86.
    const Case cases[] = {
        { ControlKind::button, 0, rows (18, 118) },
        { ControlKind::knob, 0, rows (9, 16) },
        { ControlKind::jogWheel, 0, { 17 } },
        { ControlKind::jogWheel, 1, { 87, 89, 90, 86 } },
        { ControlKind::jogWheel, 2, { 87, 89, 90, 86 } },
        { ControlKind::fader, 0, faderRows },
        { ControlKind::masterFader, 0, { 8, 17 } },
    };

    for (const auto& c : cases)
    {
        // Must come before the lists are built, since the choice functions are handed this jog
        // function and the jog wheel's choices follow its page.
        jog.page = c.page;
        const auto what = kindName (c.kind) + " on jog page " + juce::String (c.page);

        juce::StringArray expected;
        // Each entry joins the row number and its name, such as "17 Tape Tspt?". A right name with
        // a wrong value, or the reverse, therefore counts as a difference.
        for (int v : c.values)
            expected.add (juce::String (v) + " " + hui[v]);

        // A choice whose value is no row of the table is reported without asking for its name.
        auto entry = [] (int value, auto name)
        { return juce::String (value) + " " + (juce::isPositiveAndBelow (value, numHuiRows) ? juce::String (name()) : "is past the table"); };

        // The length comes from choiceCount, not from the expected list, so a surplus or missing
        // choice shows up as a difference in size.
        const auto functionChoices = listOf (choices::choiceCount (CtMode::proTools, c.kind, jog), [&] (int i)
                                             { return entry (choices::choiceValue (CtMode::proTools, c.kind, i, jog), [&]
                                                             { return choices::choiceName (CtMode::proTools, c.kind, i, jog); }); });
        EXPECT_EQ (firstDifference (expected, functionChoices, "choice"), "") << what;

        // The same expected list serves all three type codes: in proTools mode the message choices
        // are HUI rows whatever the type, unlike the user-defined mode, where the type code
        // selects the names.
        for (int typeCode : { noteCode, controllerCode, pitchBendCode })
        {
            const auto messageChoices = listOf (choices::messageChoiceCount (CtMode::proTools, c.kind, jog), [&] (int i)
                                                { return entry (choices::messageChoiceValue (CtMode::proTools, c.kind, i, jog), [&]
                                                                { return choices::messageChoiceName (CtMode::proTools, c.kind, i, typeCode, jog); }); });
            EXPECT_EQ (firstDifference (expected, messageChoices, "message choice"), "") << what << ", type code " << typeCode;
        }
    }
}

TEST_F (WholeTables, HuiValuesAtAndPastTheLastRow)
{
    // Row 118 is the last row of the HUI table and the last button choice; 119 is no row at all.
    EXPECT_EQ (choices::indexOfChoice (CtMode::proTools, ControlKind::button, 118, jog), 100);
    // The button choices start at row 18, so row 118 has the index 118 - 18 = 100.
    EXPECT_EQ (choices::indexOfMessageChoice (CtMode::proTools, ControlKind::button, 118, jog), 100);

    // Row 119 must be unknown to each kind on each page, not just to the jog wheel, whose list is
    // the one that changes with the page.
    for (int page : { 0, 1, 2 })
    {
        jog.page = page;
        for (auto kind : { ControlKind::button, ControlKind::knob, ControlKind::jogWheel, ControlKind::fader, ControlKind::masterFader })
        {
            ASSERT_EQ (choices::indexOfChoice (CtMode::proTools, kind, 119, jog), -1) << kindName (kind) << " page " << page;
            ASSERT_EQ (choices::indexOfMessageChoice (CtMode::proTools, kind, 119, jog), -1) << kindName (kind) << " page " << page;
        }
    }
    jog.page = 0;

    // A control's text names its row; a value that no choice holds names nothing.
    MappingSession model;
    // The button labels and the transfer below both work on the proTools map, so the mode is set
    // before a control is looked up.
    model.setMode (CtMode::proTools);

    struct Label
    {
        ControlKind kind;
        int id, value;
        const char* text;
    };

    // Each kind is tried at its limit and one past it. For the fader the limit is 16, "Pan.8": row
    // 17 does exist in the HUI table but is not among the fader's choices, so its text must be
    // empty as well.
    for (auto c : { Label { ControlKind::button, 1, 118, "Bypass" }, Label { ControlKind::button, 1, 119, "" }, Label { ControlKind::fader, 77, 16, "Pan.8" }, Label { ControlKind::fader, 77, 17, "" } })
    {
        // Each label gets a new button, so no kind, record or value is left over from the label
        // before.
        editor::MappableButton b (model);
        b.setKind (c.kind);
        b.setControlRecord (model.getCurrentMap().getControlById (c.id));
        b.setValue (c.value);
        EXPECT_EQ (b.getDisplayText(), juce::String (c.text)) << "id " << c.id << " value " << c.value;
    }

    // The transfer reads row 118 and never past it: a value out of the table sends the "(nil)" row 18.
    auto map = model.getCurrentMap();
    // Writes straight into the tree of the current map, the same map that build is given below.
    // The choice lists play no part here, so values that no list offers can be stored.
    auto setValue = [&] (int id, int value)
    { map.getControlById (id).setProperty (ids::value, value, nullptr); };

    // The position is the control's place in the stream, not its id: buttons 25 to 32 come first,
    // so id 25 is position 1, and faders 77 to 84 start at position 90.
    setValue (25, 118); // position 1
    setValue (26, 119); // position 2
    setValue (77, 118); // position 90
    setValue (78, 119); // position 91

    // Built after the four values are set, so that the payloads carry them.
    const auto t = transfer::build (map, transfer::modelIdM, model.getRecords(), model.getJog());

    struct Row
    {
        int position;
        const char* payload;
    };

    // A button sends its row's zone as the fourth byte and 40 hex plus the port as the sixth: zone
    // 28 is 1C and port 6 gives 46. A fader sends a number n as the third byte and 20 hex plus n
    // as the fifth. For row 118, n is the low nibble of 46, so 06 and 26; for row 18 it is the low
    // nibble of 40, so 00 and 20.
    const Row rows[] = {
        { 1, "0B B0 0F 1C 2F 46" },  // HUI row 118: zone 28, port 6
        { 2, "0B B0 0F 1F 2F 40" },  // the "(nil)" row 18
        { 90, "0B B0 06 00 26 00" }, // row 118 is no fader choice: the low nibble of its byte 2
        { 91, "0B B0 00 00 20 00" }, // row 18's byte 2
    };

    for (auto r : rows)
    {
        // Positions count from 1 and the payload array from 0, so position 90 is element 89.
        const auto& p = t.payloads[(size_t) r.position - 1];
        EXPECT_EQ (hex (p.data(), p.size()), juce::String (r.payload)) << "position " << r.position;
    }
}

} // namespace model
