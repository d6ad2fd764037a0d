/*
 * Checks the functions that turn a mode, a control kind and a list position into what a list
 * shows: the number of choices, the value behind a position and its name. Function choices and
 * message choices are tested side by side, along with the reverse lookups from a value to a
 * position and the name tables beneath them. Position and value differ in several lists, so the
 * case tables keep them in separate columns. The jog wheel's lists also depend on the page held in
 * the fixture's jog function.
 */
#include "model/ChoiceLists.h"
#include "model/NameTables.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;
using namespace choices;

/** The lists of every kind, with the jog function that the jog wheel's lists follow. */
class ChoiceLists : public testing::Test
{
protected:
    // gtest builds a new fixture for each test, so a page set in one test is gone in the next. A
    // test starts with the default jog function, under which the jog wheel has a single choice.
    JogFunction jog;
};

TEST_F (ChoiceLists, FunctionNamesPerGroup)
{
    struct Case
    {
        CtMode mode;
        int note;
        const char* name;
    };

    // Several rows sit at the edge of a group, such as 39 for the last "Mon" name and 40 for what
    // follows it, where an offset wrong by one would show. Others ask several modes for one note:
    // 76 is "Undo" in abletonLive but has no name in nuendo.
    const Case cases[] = {
        { CtMode::nuendo, 0, "REC.1" },
        { CtMode::nuendo, 15, "SOLO.8" },
        { CtMode::nuendo, 23, "MUTE.8" },
        { CtMode::nuendo, 31, "SEL.8" },
        { CtMode::nuendo, 39, "Mon8" },
        { CtMode::nuendo, 40, "Page<<" },
        { CtMode::nuendo, 53, "SMPTE/Beats" },
        { CtMode::nuendo, 54, "F1" },
        { CtMode::nuendo, 61, "F8" },
        { CtMode::nuendo, 62, "" },
        { CtMode::nuendo, 73, "" },
        { CtMode::nuendo, 76, "" },
        { CtMode::nuendo, 84, "Trnspt<" },
        { CtMode::nuendo, 102, "Usr B" },
        { CtMode::nuendo, 111, "Touch.8" },
        { CtMode::nuendo, 112, "Touch.M" },
        { CtMode::nuendo, 114, "Beats LED" },
        { CtMode::nuendo, 115, "" },
        { CtMode::nuendo, 127, "" },
        { CtMode::userDefined, 94, "Play" },
        { CtMode::cubase, 76, "" },
        { CtMode::cubase, 83, "Shift" },
        { CtMode::logic, 42, " Pan/Surrnd" },
        { CtMode::logic, 51, "" },
        { CtMode::logic, 82, "Cancel" },
        { CtMode::logic, 94, "Play" },
        { CtMode::logic, 114, "" },
        { CtMode::abletonLive, 94, "Play" },
        { CtMode::abletonLive, 76, "Undo" },
        { CtMode::abletonLive, 77, "Show/Hid Browser" },
        { CtMode::proTools, 43, "Instrument Rack" },
        { CtMode::abletonLive, 54, "" },
        { CtMode::proTools, 90, "End" },
        { CtMode::samplitude, 61, "Marker8" },
        { CtMode::samplitude, 73, "Cmd/Alt" },
        { CtMode::samplitude, 84, "Marker Mode" },
        { CtMode::samplitude, 88, "" },
        { CtMode::reaper, 40, "" },
        { CtMode::reaper, 85, "Normal" },
        { CtMode::reaper, 87, "Record Mode" },
        { CtMode::reaper, 42, "Pan" },
        { CtMode::studioOne, 95, "Record/AddMark" },
        { CtMode::studioOne, 102, ">/||" },
        { CtMode::studioOne, 56, "F3/Mixer" },
        { CtMode::studioOne, 64, "Audio Tracks" },
        { CtMode::reason, 62, "MIDI TRACKS" },
        { CtMode::reason, 77, "AUTOMATION:TOUCH" },
        { CtMode::reason, 86, "" },
        { CtMode::reason, 70, "Undo" },
        { CtMode::bitwig, 62, " Note Editor" },
        { CtMode::bitwig, 63, " Auto Editor" },
        { CtMode::bitwig, 53, "Tempo/Ticks" },
        { CtMode::bitwig, 88, "OVR" },
        { CtMode::sonar, 75, "Snapshot" },
        { CtMode::sonar, 86, "" },
        { CtMode::sonar, 89, "Loop" },
        { CtMode::sonar, 40, "Page<<" },
        { CtMode::audition, 48, "" },
        { CtMode::audition, 78, "Metronome" },
        { CtMode::audition, 72, "Track EQ" },
        { CtMode::audition, 94, "Play" },
    };

    // EXPECT_STREQ tells a null pointer from an empty text, so a note without a name must yield ""
    // and not null. Leading spaces, as in " Pan/Surrnd", count too.
    for (auto c : cases)
        EXPECT_STREQ (functionName (c.mode, c.note), c.name) << modeIdString (c.mode) << " " << c.note;
}

TEST_F (ChoiceLists, NoteControllerAndHuiNames)
{
    struct Case
    {
        int index;
        const char* name;
    };

    // The octave is the note divided by 12, less one, and the remainder picks the name: 61 gives 5
    // - 1 = 4 and remainder 1, hence "C#(4)". Natural notes start with a space, which makes them
    // as wide as the sharps.
    for (auto c : { Case { 0, " C(-1)" }, Case { 1, "C#(-1)" }, Case { 11, " B(-1)" }, Case { 12, " C(0)" }, Case { 60, " C(4)" }, Case { 61, "C#(4)" }, Case { 127, " G(9)" } })
        EXPECT_STREQ (names::noteName (c.index), c.name) << c.index;

    // Controllers 3 and 60 give "--", unlike a function without a name, which gives an empty text.
    for (auto c : { Case { 0, "Bank MSB*(GS)" }, Case { 3, "--" }, Case { 7, "Volume*(GM)" }, Case { 23, "Pan.8" }, Case { 60, "--" }, Case { 84, "Portamento Control(GS)" }, Case { 121, "Reset All Contorllers(GM)" }, Case { 127, "Poly Mode On" } })
        EXPECT_STREQ (names::ccName (c.index), c.name) << c.index;

    // "(nil)" is an ordinary text at index 18, not a null pointer. The master volume at 8
    // separates the volumes from the pans, so Pan.8 lies at 16 and not at 15.
    for (auto c : { Case { 0, "Vol.1" }, Case { 8, "Vol.M?" }, Case { 16, "Pan.8" }, Case { 17, "Tape Tspt?" }, Case { 18, "(nil)" }, Case { 19, "REC.1" }, Case { 58, "Mon8" }, Case { 66, "Touch.8" }, Case { 74, "Mix?" }, Case { 91, "Scrub?" }, Case { 108, "?Latch" }, Case { 116, "Plugin Assign" }, Case { 118, "Bypass" } })
        EXPECT_STREQ (names::huiName (c.index), c.name) << c.index;
}

TEST_F (ChoiceLists, FunctionChoicesInMcpModes)
{
    struct Case
    {
        CtMode mode;
        ControlKind kind;
        int count, position, value;
        const char* name;
    };

    // A knob's value is 16 plus its position, so position 2 gives 18. A fader lists eight volumes
    // and then eight pans: position 2 is Vol.3 with value 0, so there the name and not the value
    // tells the strip, while position 8 starts the pans at 16.
    const Case cases[] = {
        { CtMode::nuendo, ControlKind::button, 128, 94, 94, "Play" },
        { CtMode::nuendo, ControlKind::knob, 8, 2, 18, "Pan.3" },
        { CtMode::userDefined, ControlKind::knob, 8, 7, 23, "" },
        { CtMode::nuendo, ControlKind::jogWheel, 1, 0, 60, "Tape Tspt" },
        { CtMode::nuendo, ControlKind::fader, 16, 2, 0, "Vol.3" },
        { CtMode::nuendo, ControlKind::fader, 16, 8, 16, "Pan.1" },
        { CtMode::nuendo, ControlKind::masterFader, 2, 0, 0, "Vol.M" },
        { CtMode::nuendo, ControlKind::masterFader, 2, 1, 60, "Tape Tspt" },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE (modeIdString (c.mode) + " kind " + kindName (c.kind) + " position " + juce::String (c.position));
        EXPECT_EQ (choiceCount (c.mode, c.kind, jog), c.count);
        EXPECT_EQ (choiceValue (c.mode, c.kind, c.position, jog), c.value);
        EXPECT_STREQ (choiceName (c.mode, c.kind, c.position, jog), c.name);
    }

    // On a jog page the wheel's single choice gives way to 128 notes, with the value equal to the
    // position.
    jog.page = 1;
    EXPECT_EQ (choiceCount (CtMode::logic, ControlKind::jogWheel, jog), 128);
    EXPECT_EQ (choiceValue (CtMode::logic, ControlKind::jogWheel, 98, jog), 98);
    EXPECT_STREQ (choiceName (CtMode::logic, ControlKind::jogWheel, 98, jog), "Left");

    // A kind number without a list of its own still counts 128 choices, yet position 3 gives value
    // 0 and an empty name. The count alone therefore does not prove that a position has a name.
    EXPECT_EQ (choiceCount (CtMode::nuendo, static_cast<ControlKind> (7), jog), 128);
    EXPECT_EQ (choiceValue (CtMode::nuendo, static_cast<ControlKind> (7), 3, jog), 0);
    EXPECT_STREQ (choiceName (CtMode::nuendo, static_cast<ControlKind> (7), 3, jog), "");
}

TEST_F (ChoiceLists, HuiChoices)
{
    struct Case
    {
        ControlKind kind;
        int count, position, value;
        const char* name;
    };

    // The positions close the gaps between the HUI values. Buttons start at 18, so position 100
    // gives 118. Fader positions 0 to 7 are their own values, but from 8 on one is added because 8
    // is the master volume: position 15 gives 16.
    const Case cases[] = {
        { ControlKind::button, 101, 0, 18, "(nil)" },
        { ControlKind::button, 101, 100, 118, "Bypass" },
        { ControlKind::knob, 8, 0, 9, "Pan.1" },
        { ControlKind::jogWheel, 1, 0, 17, "Tape Tspt?" },
        { ControlKind::fader, 16, 7, 7, "Vol.8" },
        { ControlKind::fader, 16, 8, 9, "Pan.1" },
        { ControlKind::fader, 16, 15, 16, "Pan.8" },
        { ControlKind::masterFader, 2, 0, 8, "Vol.M?" },
        { ControlKind::masterFader, 2, 1, 17, "Tape Tspt?" },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE ("kind " + kindName (c.kind) + " position " + juce::String (c.position));
        // In this mode the message choices are the function choices, so both families must agree
        // on count, value and name.
        EXPECT_EQ (choiceCount (CtMode::proTools, c.kind, jog), c.count);
        EXPECT_EQ (messageChoiceCount (CtMode::proTools, c.kind, jog), c.count);
        EXPECT_EQ (huiChoiceValue (c.kind, c.position, jog), c.value);
        EXPECT_EQ (choiceValue (CtMode::proTools, c.kind, c.position, jog), c.value);
        EXPECT_EQ (messageChoiceValue (CtMode::proTools, c.kind, c.position, jog), c.value);
        EXPECT_STREQ (choiceName (CtMode::proTools, c.kind, c.position, jog), c.name);
        // Type code 11 picks controller names in the user-defined mode; here it must have no
        // effect.
        EXPECT_STREQ (messageChoiceName (CtMode::proTools, c.kind, c.position, 11, jog), c.name);
    }

    jog.page = 1;
    EXPECT_EQ (choiceCount (CtMode::proTools, ControlKind::jogWheel, jog), 4);
    // These values are neither consecutive nor sorted, so they cannot be computed from the
    // position.
    const int jogRows[] = { 87, 89, 90, 86 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (choiceValue (CtMode::proTools, ControlKind::jogWheel, i, jog), jogRows[i]);

    // Nuendo counts 128 for a kind without a list, whereas HUI counts none.
    EXPECT_EQ (choiceCount (CtMode::proTools, static_cast<ControlKind> (9), jog), 0);
}

TEST_F (ChoiceLists, MessageChoiceNames)
{
    // Every pitch-bend value goes by one name.
    for (int v = 0; v < 128; ++v)
        ASSERT_STREQ (messageChoiceName (CtMode::userDefined, ControlKind::button, v, pitchBendCode, jog), "---") << v;

    struct Case
    {
        CtMode mode;
        ControlKind kind;
        int position, typeCode;
        const char* name;
    };

    // Type 9 is a note, 11 a controller and 14 a pitch bend. A user-defined button is named by its
    // type: position 60 is " C(4)" as a note and "--" as a controller. The last two rows show a
    // fader and a master fader going by the message's name outside that mode too.
    const Case cases[] = {
        { CtMode::userDefined, ControlKind::button, 60, 11, "--" },
        { CtMode::userDefined, ControlKind::button, 60, 9, " C(4)" },
        { CtMode::userDefined, ControlKind::button, 60, 14, "---" },
        { CtMode::userDefined, ControlKind::button, 7, 11, "Volume*(GM)" },
        { CtMode::nuendo, ControlKind::button, 94, 11, "Play" },   // other modes name buttons by function, whatever the type
        { CtMode::userDefined, ControlKind::knob, 94, 9, "Play" }, // note type: the function name
        { CtMode::userDefined, ControlKind::knob, 7, 11, "Volume*(GM)" },
        { CtMode::logic, ControlKind::fader, 64, 14, "---" },
        { CtMode::nuendo, ControlKind::masterFader, 61, 11, "--" },
    };

    for (auto c : cases)
        EXPECT_STREQ (messageChoiceName (c.mode, c.kind, c.position, c.typeCode, jog), c.name)
            << modeIdString (c.mode) << " kind " << kindName (c.kind) << " position " << c.position << " type " << c.typeCode;

    // A knob's message list has 128 entries where its function list has 8, and a position in a
    // message list is the data byte itself.
    EXPECT_EQ (messageChoiceCount (CtMode::nuendo, ControlKind::knob, jog), 128);
    EXPECT_EQ (messageChoiceValue (CtMode::nuendo, ControlKind::fader, 77, jog), 77);
    EXPECT_EQ (messageChoiceValue (CtMode::nuendo, static_cast<ControlKind> (6), 77, jog), 0);
    EXPECT_STREQ (messageChoiceName (CtMode::nuendo, static_cast<ControlKind> (6), 1, 9, jog), "");
}

TEST_F (ChoiceLists, ReverseLookupsFindTheFirstPosition)
{
    // Value 16 is found where the pans begin. Value 0 stands behind more than one volume row, and
    // the lowest position wins. A value the list lacks gives -1.
    EXPECT_EQ (indexOfChoice (CtMode::nuendo, ControlKind::fader, 16, jog), 8);
    EXPECT_EQ (indexOfChoice (CtMode::nuendo, ControlKind::fader, 5, jog), -1);
    EXPECT_EQ (indexOfChoice (CtMode::nuendo, ControlKind::fader, 0, jog), 0);
    EXPECT_EQ (indexOfChoice (CtMode::nuendo, ControlKind::jogWheel, 60, jog), 0);
    EXPECT_EQ (indexOfChoice (CtMode::nuendo, ControlKind::masterFader, 60, jog), 1);
    // HUI pans sit one position below their value, so 12 is found at 11. Value 8 belongs to the
    // master fader, and the buttons begin only at 18.
    EXPECT_EQ (indexOfChoice (CtMode::proTools, ControlKind::fader, 12, jog), 11);
    EXPECT_EQ (indexOfChoice (CtMode::proTools, ControlKind::fader, 8, jog), -1);
    EXPECT_EQ (indexOfChoice (CtMode::proTools, ControlKind::button, 17, jog), -1);

    EXPECT_EQ (indexOfMessageChoice (CtMode::nuendo, ControlKind::knob, 100, jog), 100);
    EXPECT_EQ (indexOfMessageChoice (CtMode::nuendo, ControlKind::knob, 128, jog), -1);
    EXPECT_EQ (indexOfMessageChoice (CtMode::proTools, ControlKind::button, 118, jog), 100);

    // The lookup follows the page as well: 17 is the wheel's one value without a page, and a page
    // puts the four jog functions in its place.
    jog.page = 2;
    EXPECT_EQ (indexOfMessageChoice (CtMode::proTools, ControlKind::jogWheel, 86, jog), 3);
    EXPECT_EQ (indexOfMessageChoice (CtMode::proTools, ControlKind::jogWheel, 17, jog), -1);
}

} // namespace model
