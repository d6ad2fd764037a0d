/*
 * Checks the steps from a line of text or a touched control to MIDI bytes, without a service or
 * ports. Lines are parsed on their own. For touches, a surface is asked for its messages before a
 * transfer, after one cut short and after a complete one, with the factory map passed in on each
 * call. Messages are compared as hexadecimal text, so a failure shows readable bytes.
 */
#include "EditedMaps.h"
#include "model/MappingSession.h"
#include "model/MappingTransfer.h"
#include "sim/SimulatedInput.h"
#include "sim/SimulatedSurface.h"

#include <gtest/gtest.h>

using sim::InputLine;

namespace
{
juce::StringArray hexOf (const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray lines;
    for (auto& m : messages)
        lines.add (sim::hexBytes (m));
    return lines;
}

// Copies the payloads into the vector form in which messagesOfTouch takes a factory map.
std::vector<std::array<uint8_t, 6>> payloadsOf (const model::transfer::Transfer& t)
{
    return { t.payloads.begin(), t.payloads.end() };
}

/** Sends the transfer's messages to the surface, the first numBlocks blocks of them and the
    closing note only when all are there.
*/
void sendTransfer (sim::SimulatedSurface& surface, const model::transfer::Transfer& t, int numBlocks = model::transfer::numBlocks)
{
    surface.receive (model::transfer::headerMessage (t.header));

    for (int i = 0; i < numBlocks; ++i)
        for (const auto m : model::transfer::blockMessages (t.payloads[(size_t) i]))
            surface.receive (m.getMessage());

    // The closing note is what completes a transfer, so a shortened one must go without it.
    if (numBlocks == model::transfer::numBlocks)
        surface.receive (model::transfer::closingMessage());
}
} // namespace

TEST (InputLine, ReadsBytesTouchesAndTheCableAndSaysWhyItCannotReadTheRest)
{
    struct Case
    {
        const char* text;
        InputLine::Kind kind;
        const char* bytes; // the message of a line of bytes
        int controlId;
    };

    // Bytes may be lower case or a single digit, but need a blank between them, and a line must
    // make exactly one complete message. The command words are case-sensitive and take nothing
    // extra. Control ids are read up to 99, whether or not the surface has such a control.
    const Case cases[] = {
        { "90 3C 7F", InputLine::message, "90 3C 7F", 0 },
        { "  b0 10 41\t", InputLine::message, "B0 10 41", 0 },
        { "F8", InputLine::message, "F8", 0 },
        { "c0 5", InputLine::message, "C0 05", 0 },
        { "F0 7E 01 F7", InputLine::message, "F0 7E 01 F7", 0 },
        { "touch 19", InputLine::touch, "", 19 },
        { "touch 99", InputLine::touch, "", 99 }, // read; that it sends nothing is the surface's to say
        { "unplug", InputLine::unplug, "", 0 },
        { " plug ", InputLine::plug, "", 0 },
        { "", InputLine::nothing, "", 0 },
        { "   ", InputLine::nothing, "", 0 },
        { "# touch 19", InputLine::nothing, "", 0 },
        { "90 3C", InputLine::unreadable, "", 0 },       // incomplete
        { "90 3C 7F 01", InputLine::unreadable, "", 0 }, // one byte too many
        { "3C 7F", InputLine::unreadable, "", 0 },       // no status
        { "90 80 7F", InputLine::unreadable, "", 0 },    // a status where data belongs
        { "F0 01 02", InputLine::unreadable, "", 0 },    // System Exclusive without its end
        { "F0 01 90 F7", InputLine::unreadable, "", 0 },
        { "F7", InputLine::unreadable, "", 0 },
        { "9G 3C 7F", InputLine::unreadable, "", 0 },
        { "903C7F", InputLine::unreadable, "", 0 },
        { "touch", InputLine::unreadable, "", 0 },
        { "touch 100", InputLine::unreadable, "", 0 },
        { "touch -1", InputLine::unreadable, "", 0 },
        { "touch 1x", InputLine::unreadable, "", 0 },
        { "touch 19 20", InputLine::unreadable, "", 0 },
        { "plug in", InputLine::unreadable, "", 0 },
        { "Unplug", InputLine::unreadable, "", 0 },
    };

    for (auto& c : cases)
    {
        const auto read = InputLine::parse (c.text);
        EXPECT_EQ (read.kind, c.kind) << c.text;
        EXPECT_EQ (read.controlId, c.controlId) << c.text;
        // A reason is given for unreadable lines alone; empty lines and comments are nothing,
        // which is no error.
        EXPECT_EQ (read.why.isNotEmpty(), c.kind == InputLine::unreadable) << c.text;

        if (c.kind == InputLine::message)
        {
            EXPECT_EQ (sim::hexBytes (read.midi), juce::String (c.bytes)) << c.text;
        }
    }

    EXPECT_EQ (InputLine::parse ("touch 1x").why, "not a control id");
    EXPECT_EQ (InputLine::parse ("hello").why, "not a complete message in hexadecimal bytes, nor touch N, unplug or plug");
}

TEST (SimulatedSurface, ATouchSendsTheRowOfTheMapItHoldsOrOfTheFactoryMapBeforeAny)
{
    const auto factory = payloadsOf (model::MappingSession (model::MappingSession::Settings::untouched).buildTransfer());

    model::MappingSession edited (model::MappingSession::Settings::untouched);
    testsupport::editStrip3Mute (edited);
    const auto sent = edited.buildTransfer();

    struct Case
    {
        int controlId;
        juce::StringArray underFactory, underEdited;
    };

    // The edit changes control 19 alone among these: B4 14 7F is controller 20 (0x14) on channel 5
    // with value 127. The fader row shows that the rest of the map is as before, and the empty
    // lists that a control without a row stays silent under either map.
    const Case cases[] = {
        { 19, { "90 12 7F" }, { "B4 14 7F" } }, // strip 3 mute, edited
        { 79, { "E2 00 00" }, { "E2 00 00" } }, // strip 3 fader
        { 75, {}, {} },                         // jog page 1: no row
        { 76, {}, {} },
        { 0, {}, {} },
        { 86, {}, {} },
    };

    sim::SimulatedSurface surface ("Vantel M");

    for (auto& c : cases)
    {
        EXPECT_EQ (hexOf (surface.messagesOfTouch (c.controlId, {})), juce::StringArray()) << "no map at all: " << c.controlId;
        EXPECT_EQ (hexOf (surface.messagesOfTouch (c.controlId, factory)), c.underFactory) << c.controlId;
    }

    // A transfer cut short is not held.
    sendTransfer (surface, sent, 97);
    EXPECT_EQ (hexOf (surface.messagesOfTouch (19, factory)), juce::StringArray ({ "90 12 7F" }));

    // Goes to the same surface that was left in the middle of a transfer, so the new header must
    // start afresh and drop the 97 blocks already received.
    sendTransfer (surface, sent);

    for (auto& c : cases)
    {
        // The held map wins even though the factory map is still passed in.
        EXPECT_EQ (hexOf (surface.messagesOfTouch (c.controlId, factory)), c.underEdited) << c.controlId;
        EXPECT_EQ (hexOf (surface.messagesOfTouch (c.controlId, {})), c.underEdited) << "the held map needs no factory map: " << c.controlId;
    }
}

TEST (SimulatedSurface, LogsWriteBytesInUpperCaseHexadecimalSeparatedBySpaces)
{
    // The length has to be passed along because this message, unlike the short ones, has no size
    // that follows from its first byte.
    const uint8_t sysEx[] = { 0xf0, 0x1d, 0x03, 0x00, 0x75, 0x00, 0x7f, 0x7f, 0xf7 };

    EXPECT_EQ (sim::hexBytes (juce::MidiMessage (0x9f, 0x0a, 0x0b)), "9F 0A 0B");
    EXPECT_EQ (sim::hexBytes (juce::MidiMessage (0xf8)), "F8");
    EXPECT_EQ (sim::hexBytes (juce::MidiMessage (sysEx, (int) sizeof (sysEx))), "F0 1D 03 00 75 00 7F 7F F7");
}
