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

    const Case cases[] = {
        { nuendo, 0, "REC.1" },
        { nuendo, 15, "SOLO.8" },
        { nuendo, 23, "MUTE.8" },
        { nuendo, 31, "SEL.8" },
        { nuendo, 39, "Mon8" },
        { nuendo, 40, "Page<<" },
        { nuendo, 53, "SMPTE/Beats" },
        { nuendo, 54, "F1" },
        { nuendo, 61, "F8" },
        { nuendo, 62, "" },
        { nuendo, 73, "" },
        { nuendo, 76, "" },
        { nuendo, 84, "Trnspt<" },
        { nuendo, 102, "Usr B" },
        { nuendo, 111, "Touch.8" },
        { nuendo, 112, "Touch.M" },
        { nuendo, 114, "Beats LED" },
        { nuendo, 115, "" },
        { nuendo, 127, "" },
        { userDefined, 94, "Play" },
        { cubase, 76, "" },
        { cubase, 83, "Shift" },
        { logic, 42, " Pan/Surrnd" },
        { logic, 51, "" },
        { logic, 82, "Cancel" },
        { logic, 94, "Play" },
        { logic, 114, "" },
        { abletonLive, 94, "Play" },
        { abletonLive, 76, "Undo" },
        { abletonLive, 77, "Show/Hid Browser" },
        { proTools, 43, "Instrument Rack" },
        { abletonLive, 54, "" },
        { proTools, 90, "End" },
        { samplitude, 61, "Marker8" },
        { samplitude, 73, "Cmd/Alt" },
        { samplitude, 84, "Marker Mode" },
        { samplitude, 88, "" },
        { reaper, 40, "" },
        { reaper, 85, "Normal" },
        { reaper, 87, "Record Mode" },
        { reaper, 42, "Pan" },
        { studioOne, 95, "Record/AddMark" },
        { studioOne, 102, ">/||" },
        { studioOne, 56, "F3/Mixer" },
        { studioOne, 64, "Audio Tracks" },
        { reason, 62, "MIDI TRACKS" },
        { reason, 77, "AUTOMATION:TOUCH" },
        { reason, 86, "" },
        { reason, 70, "Undo" },
        { bitwig, 62, " Note Editor" },
        { bitwig, 63, " Auto Editor" },
        { bitwig, 53, "Tempo/Ticks" },
        { bitwig, 88, "OVR" },
        { sonar, 75, "Snapshot" },
        { sonar, 86, "" },
        { sonar, 89, "Loop" },
        { sonar, 40, "Page<<" },
        { audition, 48, "" },
        { audition, 78, "Metronome" },
        { audition, 72, "Track EQ" },
        { audition, 94, "Play" },
    };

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

    for (auto c : { Case { 0, " C(-1)" }, Case { 1, "C#(-1)" }, Case { 11, " B(-1)" }, Case { 12, " C(0)" }, Case { 60, " C(4)" }, Case { 61, "C#(4)" }, Case { 127, " G(9)" } })
        EXPECT_STREQ (names::noteName (c.index), c.name) << c.index;

    for (auto c : { Case { 0, "Bank MSB*(GS)" }, Case { 3, "--" }, Case { 7, "Volume*(GM)" }, Case { 23, "Pan.8" }, Case { 60, "--" }, Case { 84, "Portamento Control(GS)" }, Case { 121, "Reset All Contorllers(GM)" }, Case { 127, "Poly Mode On" } })
        EXPECT_STREQ (names::ccName (c.index), c.name) << c.index;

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

    const Case cases[] = {
        { nuendo, button, 128, 94, 94, "Play" },
        { nuendo, knob, 8, 2, 18, "Pan.3" },
        { userDefined, knob, 8, 7, 23, "" },
        { nuendo, jogWheel, 1, 0, 60, "Tape Tspt" },
        { nuendo, fader, 16, 2, 0, "Vol.3" },
        { nuendo, fader, 16, 8, 16, "Pan.1" },
        { nuendo, masterFader, 2, 0, 0, "Vol.M" },
        { nuendo, masterFader, 2, 1, 60, "Tape Tspt" },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE (modeIdString (c.mode) + " kind " + juce::String (c.kind) + " position " + juce::String (c.position));
        EXPECT_EQ (choiceCount (c.mode, c.kind, jog), c.count);
        EXPECT_EQ (choiceValue (c.mode, c.kind, c.position, jog), c.value);
        EXPECT_STREQ (choiceName (c.mode, c.kind, c.position, jog), c.name);
    }

    jog.page = 1;
    EXPECT_EQ (choiceCount (logic, jogWheel, jog), 128);
    EXPECT_EQ (choiceValue (logic, jogWheel, 98, jog), 98);
    EXPECT_STREQ (choiceName (logic, jogWheel, 98, jog), "Left");

    EXPECT_EQ (choiceCount (nuendo, 7, jog), 128);
    EXPECT_EQ (choiceValue (nuendo, 7, 3, jog), 0);
    EXPECT_STREQ (choiceName (nuendo, 7, 3, jog), "");
}

TEST_F (ChoiceLists, HuiChoices)
{
    struct Case
    {
        ControlKind kind;
        int count, position, value;
        const char* name;
    };

    const Case cases[] = {
        { button, 101, 0, 18, "(nil)" },
        { button, 101, 100, 118, "Bypass" },
        { knob, 8, 0, 9, "Pan.1" },
        { jogWheel, 1, 0, 17, "Tape Tspt?" },
        { fader, 16, 7, 7, "Vol.8" },
        { fader, 16, 8, 9, "Pan.1" },
        { fader, 16, 15, 16, "Pan.8" },
        { masterFader, 2, 0, 8, "Vol.M?" },
        { masterFader, 2, 1, 17, "Tape Tspt?" },
    };

    for (auto c : cases)
    {
        SCOPED_TRACE ("kind " + juce::String (c.kind) + " position " + juce::String (c.position));
        EXPECT_EQ (choiceCount (proTools, c.kind, jog), c.count);
        EXPECT_EQ (messageChoiceCount (proTools, c.kind, jog), c.count);
        EXPECT_EQ (huiChoiceValue (c.kind, c.position, jog), c.value);
        EXPECT_EQ (choiceValue (proTools, c.kind, c.position, jog), c.value);
        EXPECT_EQ (messageChoiceValue (proTools, c.kind, c.position, jog), c.value);
        EXPECT_STREQ (choiceName (proTools, c.kind, c.position, jog), c.name);
        EXPECT_STREQ (messageChoiceName (proTools, c.kind, c.position, 11, jog), c.name);
    }

    jog.page = 1;
    EXPECT_EQ (choiceCount (proTools, jogWheel, jog), 4);
    const int jogRows[] = { 87, 89, 90, 86 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (choiceValue (proTools, jogWheel, i, jog), jogRows[i]);

    EXPECT_EQ (choiceCount (proTools, 9, jog), 0);
}

TEST_F (ChoiceLists, MessageChoiceNames)
{
    // Every pitch-bend value goes by one name.
    for (int v = 0; v < 128; ++v)
        ASSERT_STREQ (messageChoiceName (userDefined, button, v, pitchBendCode, jog), "---") << v;

    struct Case
    {
        CtMode mode;
        ControlKind kind;
        int position, typeCode;
        const char* name;
    };

    const Case cases[] = {
        { userDefined, button, 60, 11, "--" },
        { userDefined, button, 60, 9, " C(4)" },
        { userDefined, button, 60, 14, "---" },
        { userDefined, button, 7, 11, "Volume*(GM)" },
        { nuendo, button, 94, 11, "Play" },   // other modes name buttons by function, whatever the type
        { userDefined, knob, 94, 9, "Play" }, // note type: the function name
        { userDefined, knob, 7, 11, "Volume*(GM)" },
        { logic, fader, 64, 14, "---" },
        { nuendo, masterFader, 61, 11, "--" },
    };

    for (auto c : cases)
        EXPECT_STREQ (messageChoiceName (c.mode, c.kind, c.position, c.typeCode, jog), c.name)
            << modeIdString (c.mode) << " kind " << c.kind << " position " << c.position << " type " << c.typeCode;

    EXPECT_EQ (messageChoiceCount (nuendo, knob, jog), 128);
    EXPECT_EQ (messageChoiceValue (nuendo, fader, 77, jog), 77);
    EXPECT_EQ (messageChoiceValue (nuendo, 6, 77, jog), 0);
    EXPECT_STREQ (messageChoiceName (nuendo, 6, 1, 9, jog), "");
}

TEST_F (ChoiceLists, ReverseLookupsFindTheFirstPosition)
{
    EXPECT_EQ (indexOfChoice (nuendo, fader, 16, jog), 8);
    EXPECT_EQ (indexOfChoice (nuendo, fader, 5, jog), -1);
    EXPECT_EQ (indexOfChoice (nuendo, fader, 0, jog), 0);
    EXPECT_EQ (indexOfChoice (nuendo, jogWheel, 60, jog), 0);
    EXPECT_EQ (indexOfChoice (nuendo, masterFader, 60, jog), 1);
    EXPECT_EQ (indexOfChoice (proTools, fader, 12, jog), 11);
    EXPECT_EQ (indexOfChoice (proTools, fader, 8, jog), -1);
    EXPECT_EQ (indexOfChoice (proTools, button, 17, jog), -1);

    EXPECT_EQ (indexOfMessageChoice (nuendo, knob, 100, jog), 100);
    EXPECT_EQ (indexOfMessageChoice (nuendo, knob, 128, jog), -1);
    EXPECT_EQ (indexOfMessageChoice (proTools, button, 118, jog), 100);

    jog.page = 2;
    EXPECT_EQ (indexOfMessageChoice (proTools, jogWheel, 86, jog), 3);
    EXPECT_EQ (indexOfMessageChoice (proTools, jogWheel, 17, jog), -1);
}

} // namespace model
