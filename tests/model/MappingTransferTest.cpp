/*
 * Checks the bytes that a session turns into a transfer and how that transfer travels. The
 * fixture's send goes from the model through sendToDevice to a simulated surface, which decodes
 * the messages back into a header and 98 payloads. Tests change the mode, unit, jog, records or a
 * control's value first, then compare single positions with hex strings. The failure tests swap in
 * MIDI services that refuse to open or vanish midway, and the last test looks at the message
 * builder without a session.
 */
#include "model/MappingTransfer.h"
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;
using testsupport::hexBytes;
using transfer::Payload;

namespace
{
// Reads six hex bytes separated by spaces; StringArray gives an empty string past its end, so
// missing bytes become 0.
Payload payload (const char* hex)
{
    Payload p {};
    const auto tokens = juce::StringArray::fromTokens (hex, " ", {});
    for (int i = 0; i < 6; ++i)
        p[(size_t) i] = (uint8_t) tokens[i].getHexValue32();
    return p;
}

/** A model sending to a simulated surface named "Vantel M", logging into a temp folder. */
class Transfer : public testing::Test
{
protected:
    Transfer()
    {
        sim::SimulatedMidiService::Options options;
        options.logFile = log;
        service = std::make_shared<sim::SimulatedMidiService> (options);
        model.setOutputDeviceName ("Vantel M");
    }

    sim::DecodedTransfer send()
    {
        const auto result = model.sendToDevice (*service);
        // EXPECT, because gtest's ASSERT returns without a value and can't be used in a function
        // that has a result. After a failed send the last transfer is still returned.
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return service->findSurface ("Vantel M")->lastTransfer();
    }

    // Positions run from 1 to 98, so position 1 is index 0. One outside throws from at() instead
    // of reading past the end.
    Payload at (const sim::DecodedTransfer& t, int position) { return t.payloads.at ((size_t) position - 1); }

    void setValue (int id, const juce::var& value) { model.getCurrentMap().getControlById (id).setProperty (ids::value, value, nullptr); }

    // Members are built in this order and taken down in reverse: temp must stay above log, which
    // takes its path, and outlives the service that writes there.
    testsupport::TempFolder temp;
    juce::File log = temp.folder.getChildFile ("sim.log");
    std::shared_ptr<sim::SimulatedMidiService> service;
    MappingSession model;
};
} // namespace

TEST_F (Transfer, NuendoAfterStartUp)
{
    const auto t = send();

    EXPECT_EQ (t.header, hexBytes ("F0 1D 03 00 75 00 01 7F F7"));
    ASSERT_EQ (t.payloads.size(), 98u);
    EXPECT_TRUE (t.closed);
    EXPECT_EQ (t.strays, 0);

    struct Case
    {
        int position;
        const char* payload;
    };

    // The first byte repeats the high nibble of the second, the MIDI status: 90 note on, B0
    // controller, E0 pitch bend, with the channel less one in the low nibble. Position 1 is thus
    // note on, channel 1, note 24 (18 hex), velocity 127. Positions don't follow the controls'
    // numbers: button 25 comes first, button 1 at 25.
    const Case cases[] = {
        { 1, "09 90 18 7F 00 00" },  // button 25: note 24
        { 25, "09 90 00 7F 00 00" }, // button 1: value 0 sends note 0 whatever its record
        { 33, "09 90 54 7F 00 00" }, // button 52: row 33, note 84
        { 47, "09 90 64 7F 00 00" }, // fixed row 47
        { 48, "09 90 64 7F 00 00" },
        { 58, "09 90 20 7F 00 00" }, // button 33: row 58
        { 66, "09 90 65 7F 00 00" }, // button 64: row 66
        { 67, "09 90 60 7F 00 00" }, // fixed rows 67 to 70
        { 70, "09 90 63 7F 00 00" },
        { 71, "0B B0 10 40 00 00" }, // knob 65: controller 16
        { 79, "0B B0 3C 40 00 00" }, // jog 74: row 80
        { 80, "0B B0 3C 40 00 00" }, // jog 73: row 79
        { 81, "09 90 68 7F 00 00" }, // button 41: row 81
        { 89, "09 90 70 7F 00 00" }, // button 53: row 89
        { 90, "0E E0 00 00 00 00" }, // fader 77: pitch bend channel 1
        { 98, "0E E8 00 00 00 00" }, // master: channel 9
    };

    for (auto c : cases)
        EXPECT_EQ (at (t, c.position), payload (c.payload)) << "position " << c.position;
}

TEST_F (Transfer, TheWireCarriesNibblesInOrderAndTheLogShowsEveryMessage)
{
    send();

    const auto lines = juce::StringArray::fromLines (log.loadFileAsString().trim());
    ASSERT_EQ (lines.size(), 1 + 588 + 1);
    EXPECT_EQ (lines[0], "Vantel M <- F0 1D 03 00 75 00 01 7F F7");

    // Each payload byte travels as two nibbles in one message, so 18 becomes 01 08. These six are
    // position 1's 09 90 18 7F 00 00.
    const char* position1[] = { "9F 00 09", "9F 09 00", "9F 01 08", "9F 07 0F", "9F 00 00", "9F 00 00" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (lines[1 + i], juce::String ("Vantel M <- ") + position1[i]);

    EXPECT_EQ (lines[589], "Vantel M <- 9E 7F 7F");
    EXPECT_EQ (service->getNumOpenPorts(), 0) << "the port closes with the transfer";
}

TEST_F (Transfer, EveryBlockIsFollowedByItsPause)
{
    const auto t = send();
    // One time per block, which leaves 97 gaps to measure; no block follows the last.
    ASSERT_EQ (t.blockStartMs.size(), 98u);
    ASSERT_EQ (t.blockEndMs.size(), 98u);

    // The surface needs 3 ms after each block; a block arrives whole, at once.
    for (size_t i = 0; i + 1 < t.blockStartMs.size(); ++i)
        EXPECT_GE (t.blockStartMs[i + 1] - t.blockEndMs[i], 3.0) << "after block " << i + 1;
}

TEST_F (Transfer, ButtonsSendTheirRecordOnlyWithANonZeroValue)
{
    model.setMode (CtMode::userDefined);
    EXPECT_EQ (send().header, hexBytes ("F0 1D 03 00 75 00 04 7F F7"));

    // Type 11 (0B hex), channel 2 and data 7 become 0B B1 07 once the value isn't 0. Until then
    // the record is ignored, and the same position sends note 0.
    model.getRecords().setType (CtMode::userDefined, 1, model.getJog(), 11);
    model.getRecords().setChannel (CtMode::userDefined, 1, model.getJog(), 2);
    model.getRecords().setData (CtMode::userDefined, 1, model.getJog(), 7);
    EXPECT_EQ (at (send(), 25), payload ("09 90 00 7F 00 00")) << "value 0: note 0 on channel 1";

    setValue (1, 7);
    EXPECT_EQ (at (send(), 25), payload ("0B B1 07 7F 00 00"));

    setValue (25, 0);
    EXPECT_EQ (at (send(), 1), payload ("09 90 00 7F 00 00"));

    // Positions 49 to 57 repeat button 49.
    model.getRecords().setData (CtMode::userDefined, 49, model.getJog(), 0x55);
    setValue (49, "85"); // as read from a file
    const auto t = send();
    for (int position = 49; position <= 57; ++position)
        EXPECT_EQ (at (t, position), payload ("09 90 55 7F 00 00")) << position;
}

TEST_F (Transfer, JogBlocksFollowTheJogPage)
{
    // Page 1 takes rows 70 and 69 where page 0 took 80 and 79, so the higher row still comes
    // first. The fourth byte is 40, while buttons send 7F.
    model.setJog ({ 1, 0 });
    const auto t = send();
    EXPECT_EQ (at (t, 79), payload ("09 90 63 40 00 00")); // jog 74: row 70
    EXPECT_EQ (at (t, 80), payload ("09 90 62 40 00 00")); // jog 73: row 69
}

TEST_F (Transfer, HuiBlocks)
{
    model.setUnit (MappingSession::Unit::x);
    // The mode is set before the values, because setValue writes to the map that is current at
    // that moment.
    model.setMode (CtMode::proTools);
    setValue (78, 12); // a fader on a V-pot row
    setValue (80, 9);  // the first V-pot choice, right after the last fader one
    setValue (81, 7);  // the last fader choice
    setValue (2, 500); // out of the table: only a hand-edited file does that
    setValue (79, -3);

    const auto t = send();
    EXPECT_EQ (t.header, hexBytes ("F0 1D 03 00 76 01 03 7F F7"));

    struct Case
    {
        int position;
        const char* payload;
    };

    // The row decides the shape. A fader row gives two controllers 20 hex apart: row 7 is 07 and
    // 27. A V-pot row gives one, counted from 40 hex at row 9: row 12 is 43. A button sends its
    // zone after 0F, and 40 hex plus its port after 2F: port 6 is 46.
    const Case cases[] = {
        { 1, "0B B0 0F 00 2F 46" },  // button 25: row 43, zone 0 port 6
        { 47, "0B B0 0F 0D 2F 42" }, // fixed note rows
        { 48, "0B B0 0F 0D 2F 42" },
        { 67, "0B B0 0F 0D 2F 44" }, // fixed record rows: HUI rows 90, 86, 87, 89
        { 68, "0B B0 0F 0D 2F 40" },
        { 69, "0B B0 0F 0D 2F 41" },
        { 70, "0B B0 0F 0D 2F 43" },
        { 71, "0B B0 40 40 00 00" }, // knob 65: row 9
        { 72, "0B B0 41 40 00 00" }, // knob 66: row 10
        { 79, "0B B0 0F 0D 2F 00" }, // jog
        { 80, "0B B0 0F 0D 2F 00" },
        { 90, "0B B0 00 00 20 00" }, // fader 77: row 0
        { 91, "0B B0 43 40 00 00" }, // fader 78 on row 12, a V-pot
        { 93, "0B B0 40 40 00 00" }, // fader 80 on row 9, a V-pot
        { 94, "0B B0 07 00 27 00" }, // fader 81 on row 7, a fader
        { 98, "0B B0 08 00 28 00" }, // master
        { 26, "0B B0 0F 1F 2F 40" }, // button 2, value 500: the "(nil)" row 18
        { 92, "0B B0 00 00 20 00" }, // fader 79, value -3: row 18, no fader choice
    };

    for (auto c : cases)
        EXPECT_EQ (at (t, c.position), payload (c.payload)) << "position " << c.position;
}

TEST_F (Transfer, WithoutCurrentMapTheHeaderNamesCubaseAndButtonsAreEmpty)
{
    model.setMode (CtMode::audition);
    const auto t = send();

    EXPECT_EQ (t.header, hexBytes ("F0 1D 03 00 75 00 06 7F F7"));
    // Positions spread over the button blocks. With the Nuendo map position 1 sends note 24, but
    // without a map these give what value 0 gives.
    for (int position : { 1, 25, 49, 58, 81, 89 })
        EXPECT_EQ (at (t, position), payload ("09 90 00 7F 00 00")) << position;
}

TEST_F (Transfer, FailuresSendNothing)
{
    const auto surface = service->findSurface ("Vantel M");

    model.setOutputDeviceName ({});
    EXPECT_EQ (model.sendToDevice (*service).getErrorMessage(), "No device selected");

    model.setOutputDeviceName ("vantel m");
    EXPECT_EQ (model.sendToDevice (*service).getErrorMessage(), "vantel m: device does not exist");

    EXPECT_EQ (surface->getNumReceived(), 0);
    EXPECT_FALSE (log.existsAsFile() && log.getSize() > 0);

    /** Lists a port that refuses to open. */
    struct Stubborn final : platform::MidiService
    {
        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return { "Other", "Vantel M" }; }
        std::unique_ptr<platform::MidiOutputPort> openOutput (int) override { return nullptr; }
        std::unique_ptr<platform::MidiInputPort> openInput (int, platform::MidiInputCallback) override { return nullptr; }
    };

    // The name is in the list, at index 1, so the lookup succeeds and the error comes from the
    // null port.
    Stubborn stubborn;
    model.setOutputDeviceName ("Vantel M");
    EXPECT_EQ (model.sendToDevice (stubborn).getErrorMessage(), "Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again.");
}

TEST_F (Transfer, APortThatVanishesIsReportedAndTheTransferStopsThere)
{
    /** Counts what Kelo hands to the port, including what the vanished port drops. */
    struct Counting final : platform::MidiService
    {
        struct Port final : platform::MidiOutputPort
        {
            Port (std::unique_ptr<platform::MidiOutputPort> p, int& n)
                : inner (std::move (p))
                , sent (n)
            {
            }

            void sendMessageNow (const juce::MidiMessage& m) override
            {
                ++sent;
                inner->sendMessageNow (m);
            }

            void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override
            {
                // A buffer counts by its events, not as one call: a block adds six.
                sent += b.getNumEvents();
                inner->sendBlockOfMessagesNow (b);
            }

            std::unique_ptr<platform::MidiOutputPort> inner;
            // Refers to the service's counter, so the count outlives the port, which is closed
            // before the test reads it.
            int& sent;
        };

        explicit Counting (std::shared_ptr<platform::MidiService> s)
            : inner (std::move (s))
        {
        }

        juce::StringArray getInputNames() override { return inner->getInputNames(); }
        juce::StringArray getOutputNames() override { return inner->getOutputNames(); }
        std::unique_ptr<platform::MidiOutputPort> openOutput (int i) override { return std::make_unique<Port> (inner->openOutput (i), sent); }
        std::unique_ptr<platform::MidiInputPort> openInput (int i, platform::MidiInputCallback c) override { return inner->openInput (i, std::move (c)); }

        std::shared_ptr<platform::MidiService> inner;
        int sent = 0;
    };

    // 1 header + 98 blocks of 6 + 1 closing message = 590 messages. The block under way when the
    // port goes is handed over whole; nothing follows it.
    struct Case
    {
        int vanishAfter;
        int sent;
    };

    // Block k ends with message 1 + 6k. Message 10 lies in block 2 (8 to 13), so 13 are handed
    // over; 301 ends block 50, so none follow; 302 opens block 51, which runs to 307. 589 ends the
    // last block, and 590 is the closing message: even then the loss is reported.
    for (auto c : { Case { 10, 13 }, Case { 301, 301 }, Case { 302, 307 }, Case { 589, 589 }, Case { 590, 590 } })
    {
        sim::SimulatedMidiService::Options options;
        options.fault = sim::SimulatedFault::parse ("vanish:" + juce::String (c.vanishAfter));
        service = std::make_shared<sim::SimulatedMidiService> (options);
        Counting counting (service);

        EXPECT_EQ (model.sendToDevice (counting).getErrorMessage(), "Vantel M: device was disconnected during the transfer") << c.vanishAfter;
        EXPECT_EQ (counting.sent, c.sent) << c.vanishAfter;
        // The surface's count stops at the loss, while the count handed over runs to the end of
        // the block: 10 against 13 in the first case.
        EXPECT_EQ (service->findSurface ("Vantel M")->getNumReceived(), c.vanishAfter);
        EXPECT_EQ (service->getNumOpenPorts(), 0) << c.vanishAfter;
        EXPECT_EQ (model.sendToDevice (counting).getErrorMessage(), "Vantel M: device does not exist");
    }
}

TEST (TransferBuilder, BlockMessagesAreSixNoteOnsOnChannel16)
{
    // A MIDI data byte must stay below 80 hex, so B2 and FF could not go whole; split into 0B 02
    // and 0F 0F they can.
    const auto buffer = transfer::blockMessages (payload ("B2 00 FF 7F 10 01"));
    std::vector<std::vector<uint8_t>> messages;
    for (const auto m : buffer)
    {
        EXPECT_EQ (m.samplePosition, 0);
        messages.emplace_back (m.data, m.data + m.numBytes);
    }

    const std::vector<std::vector<uint8_t>> expected {
        hexBytes ("9F 0B 02"),
        hexBytes ("9F 00 00"),
        hexBytes ("9F 0F 0F"),
        hexBytes ("9F 07 0F"),
        hexBytes ("9F 01 00"),
        hexBytes ("9F 00 01")
    };
    EXPECT_EQ (messages, expected);

    const auto closing = transfer::closingMessage();
    // 9E is a note on for channel 15, so it can't be taken for part of a block, which uses channel
    // 16.
    EXPECT_EQ (std::vector<uint8_t> (closing.getRawData(), closing.getRawData() + closing.getRawDataSize()), hexBytes ("9E 7F 7F"));
}

} // namespace model
