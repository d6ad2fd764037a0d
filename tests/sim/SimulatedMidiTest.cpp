/*
 * Exercises the simulated MIDI devices from fault texts up to whole services. The loader tests
 * feed bytes directly and count the answers returned, while the service test goes through opened
 * ports, where an answer arrives on another thread and must be waited for. An upload runs connect,
 * erase, blocks from 0 upwards, then reset; an erase or a block out of place shows as a missing
 * answer.
 */
#include "sim/SimulatedMidi.h"
#include "TestSupport.h"
#include "model/MappingSession.h"
#include "protocol/LoaderProtocol.h"
#include "sim/SimulatedLoader.h"
#include "sim/SimulatedSurface.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

using sim::SimulatedFault;

TEST (SimulatedMidi, FaultsParse)
{
    struct Case
    {
        const char* text;
        SimulatedFault::Kind kind;
        int count;
        bool once;
    };

    // A refused text keeps nothing of what was read: "block:3:twice" gives kind none and count 0,
    // not 3. The once ending is taken after reset, erase and a numbered block, even with blanks
    // around the colon, but refused after vanish and held.
    const Case cases[] = {
        { "connect", SimulatedFault::connect, 0, false },
        { "erase", SimulatedFault::erase, 0, false },
        { "reset", SimulatedFault::reset, 0, false },
        { "block:3", SimulatedFault::block, 3, false },
        { "vanish:120", SimulatedFault::vanish, 120, false },
        { "block:3:once", SimulatedFault::block, 3, true },
        { "reset:once", SimulatedFault::reset, 0, true },
        { "erase : once", SimulatedFault::erase, 0, true },
        { "vanish:5:once", SimulatedFault::none, 0, false },
        { "block:once", SimulatedFault::none, 0, false },
        { "block:3:twice", SimulatedFault::none, 0, false },
        { "vanish", SimulatedFault::none, 0, false },
        { "vanish:x", SimulatedFault::none, 0, false },
        { "", SimulatedFault::none, 0, false },
        { "explode", SimulatedFault::none, 0, false },
        { "held", SimulatedFault::held, 0, false },
        { "held:once", SimulatedFault::none, 0, false },
    };

    for (auto c : cases)
    {
        const auto f = SimulatedFault::parse (c.text);
        EXPECT_EQ (f.kind, c.kind) << c.text;
        EXPECT_EQ (f.count, c.count) << c.text;
        EXPECT_EQ (f.once, c.once) << c.text;
    }
}

TEST (SimulatedMidi, DevicesComeFromTheEnvironment)
{
    const testsupport::TempFolder temp;
    const auto log = temp.folder.getChildFile ("midi.log");

    // The names are trimmed and the empty piece between two commas is dropped, which leaves
    // indexes 0 to 2.
    testsupport::ScopedEnvironment devices ("KELO_SIM_DEVICES", "Vantel M, Vantel X,,Other");
    testsupport::ScopedEnvironment logPath ("KELO_SIM_LOG", log.getFullPathName());
    const auto service = sim::SimulatedMidiService::fromEnvironment();
    // Both variables are unset while the service lives on, so the names and the log file checked
    // below must have been read at its creation.
    devices.set (nullptr);
    logPath.set (nullptr);

    EXPECT_EQ (service->getOutputNames(), juce::StringArray ({ "Vantel M", "Vantel X", "Other" }));
    EXPECT_EQ (service->getInputNames(), service->getOutputNames());
    EXPECT_EQ (service->openOutput (3), nullptr);
    EXPECT_EQ (service->openOutput (-1), nullptr);

    auto port = service->openOutput (1);
    ASSERT_NE (port, nullptr);
    port->sendMessageNow (juce::MidiMessage (0x90, 0x3c, 0x7f));
    EXPECT_EQ (log.loadFileAsString(), "Vantel X <- 90 3C 7F\n");

    EXPECT_EQ (sim::SimulatedMidiService::fromEnvironment()->getOutputNames(), juce::StringArray ({ "Vantel M" })) << "the default surface";

    devices.set ("");
    EXPECT_TRUE (sim::SimulatedMidiService::fromEnvironment()->getOutputNames().isEmpty()) << "set but empty: no surface";

    // A surface that starts in its loader, as after an upgrade cut short, shows the loader's port.
    devices.set ("loader:Vantel M,Vantel X");
    const auto inLoader = sim::SimulatedMidiService::fromEnvironment();
    EXPECT_EQ (inLoader->getOutputNames(), juce::StringArray ({ "Orvel firmware upgrade", "Vantel X" }));
    EXPECT_NE (inLoader->findSurface ("Vantel M"), nullptr);
}

namespace
{
using protocol::loader::Answer;
using protocol::loader::Command;

/** Feeds whole frames and blocks, byte by byte, to a loader and collects its answers. */
struct LoaderFeed
{
    explicit LoaderFeed (sim::SimulatedFault fault = {})
        : loader (117, fault)
    {
    }

    template <typename Bytes>
    LoaderFeed& send (const Bytes& bytes)
    {
        // Each byte travels as a MIDI message of its own. An answer comes back from the call that
        // completes a frame or block.
        for (auto b : bytes)
            if (auto a = loader.receive (protocol::loader::encodeByte (b)))
                answers.push_back (*a);
        return *this;
    }

    LoaderFeed& frame (Command c, uint8_t parameter = 0) { return send (protocol::loader::buildFrame (c, parameter)); }

    LoaderFeed& block (uint8_t sequence, int corruptAt = -1)
    {
        std::array<uint8_t, 512> payload {};
        payload.fill (sequence);
        auto b = protocol::loader::buildWriteBlock (sequence, payload.data(), payload.size(), 0);
        // The bit is flipped after the checksums are worked out, so they no longer match. Offset
        // 16 hits the frame checksum, 300 the payload and 529 the block's checksum; -1 leaves the
        // block intact.
        if (corruptAt >= 0)
            b[(size_t) corruptAt] ^= 0x01;
        return send (b);
    }

    sim::SimulatedLoader loader;
    std::vector<Answer> answers;
};
} // namespace

TEST (SimulatedLoader, AnswersOnlyWhatACarefulLoaderWould)
{
    using A = std::vector<Answer>;
    // Gives a feed that is connected and erased, with two answers listed. A refused block leaves
    // the size at 2, a block taken makes it 3. The deduced return type drops the reference
    // returned by frame, so the caller gets a copy and not a reference to a dead temporary.
    const auto ok = []
    { return LoaderFeed().frame (Command::connect).frame (Command::erase, 0x70); };

    EXPECT_EQ (LoaderFeed().frame (Command::connect).answers, A { Answer::connected });
    EXPECT_EQ (LoaderFeed().send (std::vector<uint8_t> { 0x00, 0x55, 0x12, 0x55 }).frame (Command::connect).answers, A { Answer::connected }) << "stray bytes before a frame are skipped";

    auto badChecksum = protocol::loader::buildFrame (Command::connect, 0);
    badChecksum[16] ^= 0x01;
    EXPECT_EQ (LoaderFeed().send (badChecksum).frame (Command::connect).answers, A { Answer::connected }) << "a bad frame gets no answer";

    EXPECT_EQ (LoaderFeed().frame (Command::erase, 0x70).answers, A {}) << "erase before connect";
    EXPECT_EQ (LoaderFeed().frame (Command::connect).frame (Command::erase, 0x71).answers, A { Answer::connected }) << "another product's erase parameter";
    EXPECT_EQ (ok().block (0).block (1).frame (Command::reset).answers, (A { Answer::connected, Answer::erased, Answer::blockWritten, Answer::blockWritten, Answer::resetDone }));
    EXPECT_EQ (ok().block (1).answers.size(), 2u) << "a block out of order";
    EXPECT_EQ (ok().block (0, 16).answers.size(), 2u) << "a block whose frame checksum is wrong";
    EXPECT_EQ (ok().block (0, 529).answers.size(), 2u) << "a block whose checksum is wrong";
    EXPECT_EQ (ok().block (0, 300).answers.size(), 2u) << "a block whose payload was changed on the way";
    // The damaged block must not advance the expected number, or block 0 would be out of order the
    // second time.
    EXPECT_EQ (ok().block (0, 300).block (0).answers.size(), 3u) << "the same block sent again is taken";
    // The feed is a temporary, so its image is copied within this statement. Two blocks of 512
    // bytes make 1024, and byte 512 is the first of block 1, whose payload is filled with 1.
    const auto image = ok().block (0).block (1).loader.getImage();
    ASSERT_EQ (image.size(), 1024u);
    EXPECT_EQ (image[512], 1);
}

TEST (SimulatedLoader, AFaultSilencesItsStage)
{
    using sim::SimulatedFault;
    auto run = [] (const char* fault)
    {
        return LoaderFeed (SimulatedFault::parse (fault)).frame (Command::connect).frame (Command::erase, 0x70).block (0).block (1).block (2).frame (Command::reset).answers.size();
    };

    // A block left unwritten puts the blocks after it out of order.
    EXPECT_EQ (run (""), 6u);
    // A silenced connect or erase still takes effect: the later steps get their answers, 5 of 6.
    // Block 2 loses just its own answer too, because no block follows it.
    for (auto fault : { "connect", "erase", "block:2", "reset" })
        EXPECT_EQ (run (fault), 5u) << fault;
    // Blocks 1 and 2 are refused after the missing block 0, leaving the answers to connect, erase
    // and reset.
    EXPECT_EQ (run ("block:0"), 3u);
    EXPECT_EQ (run ("block:3"), 6u);

    // A fault that strikes once: the block sent again is answered, and a second upload goes well.
    auto twice = [] (const char* fault)
    {
        // One loader takes both uploads, so the second connect and erase must bring the expected
        // block number back to 0.
        LoaderFeed feed (SimulatedFault::parse (fault));
        feed.frame (Command::connect).frame (Command::erase, 0x70).block (0).block (1).block (1);
        feed.frame (Command::connect).frame (Command::erase, 0x70).block (0).block (1).frame (Command::reset);
        return feed.answers.size();
    };
    // A lasting fault leaves connect, erase and block 0 in the first upload, which is 3, and those
    // plus reset in the second, which is 4. Striking once, it costs one answer: the repeated block
    // 1 makes 4, and the second upload gets its full 5.
    EXPECT_EQ (twice ("block:1"), 3u + 4u);
    EXPECT_EQ (twice ("block:1:once"), 4u + 5u);
}

TEST (SimulatedMidi, ASurfaceRestartsIntoItsLoaderOnlyForItsOwnProduct)
{
    const testsupport::TempFolder temp;
    const auto log = temp.folder.getChildFile ("sim.log");
    sim::SimulatedMidiService::Options options;
    options.deviceNames = { "Vantel M", "Vantel X" };
    options.logFile = log;
    const auto service = std::make_shared<sim::SimulatedMidiService> (options);

    auto surface = service->openOutput (0);
    surface->sendMessageNow (protocol::makeUpgradeModeMessage (156));
    surface->sendMessageNow (protocol::makeUpgradeModeMessage (118));
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Vantel M", "Vantel X" })) << "another product's request";
    EXPECT_TRUE (service->findSurface ("Vantel M")->lastTransfer().header.empty()) << "the request is no transfer";

    surface->sendMessageNow (protocol::makeUpgradeModeMessage (117));
    // The loader's port takes the surface's place in the list, so index 0 opens the loader further
    // down.
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Orvel firmware upgrade", "Vantel X" }));
    EXPECT_EQ (service->getOutputNames(), service->getInputNames());

    // The surface's old port has gone with the restart.
    const auto logged = log.loadFileAsString();
    surface->sendMessageNow (juce::MidiMessage (0x90, 1, 1));
    EXPECT_EQ (log.loadFileAsString(), logged);

    // The loader answers from a thread of its own, never inside the sender's call.
    std::atomic<int> answers { 0 };
    std::atomic<bool> onMessageThread { false }, onSendersThread { false };
    const auto sender = std::this_thread::get_id();
    auto input = service->openInput (0, [&] (const juce::MidiMessage& m)
                                     {
                                         onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
                                         onSendersThread = onSendersThread || std::this_thread::get_id() == sender;
                                         // A wrong answer adds 100, so it cannot pass for the one
                                         // expected.
                                         answers += protocol::loader::judgeAnswer (m) == Answer::connected ? 1 : 100; });
    auto output = service->openOutput (0);
    ASSERT_NE (input, nullptr);
    input->start();

    for (auto b : protocol::loader::buildFrame (Command::connect, 0))
        output->sendMessageNow (protocol::loader::encodeByte (b));

    EXPECT_TRUE (testsupport::runUntil ([&]
                                        { return answers > 0; }));
    EXPECT_EQ (answers, 1);
    EXPECT_FALSE (onSendersThread) << "not inside the send";
    EXPECT_FALSE (onMessageThread);
    EXPECT_TRUE (log.loadFileAsString().endsWith ("Orvel firmware upgrade <- 9F 03 0A\nOrvel firmware upgrade -> 90 7F 00\n"));

    // A stopped input hears nothing.
    input->stop();
    for (auto b : protocol::loader::buildFrame (Command::connect, 0))
        output->sendMessageNow (protocol::loader::encodeByte (b));
    // An answer that must not come cannot be waited for, so it gets 50 ms to show up.
    juce::Thread::sleep (50);
    EXPECT_EQ (answers, 1);
}

TEST (SimulatedSurface, ATransferKeepsTheArrivalTimesItIsGiven)
{
    // A surface on a real port logs the kernel's timestamps; decoded here, they must stay as they
    // were, block by block, and the transfer must come out as it was sent.
    model::MappingSession session (model::MappingSession::Settings::untouched);
    const auto sent = session.buildTransfer();
    sim::SimulatedSurface surface ("Vantel M");

    surface.receive (model::transfer::headerMessage (sent.header), 5.0);

    for (size_t block = 0; block < sent.payloads.size(); ++block)
    {
        // Restarts for each block, so messages lie 1 ms apart and blocks 10 ms: block 3 has its
        // first message at 1030 and its sixth and last at 1035, the two times expected below.
        int message = 0;
        for (const auto metadata : model::transfer::blockMessages (sent.payloads[block]))
            surface.receive (metadata.getMessage(), 1000.0 + 10.0 * (double) block + message++);
    }

    surface.receive (model::transfer::closingMessage(), 2000.0);

    const auto received = surface.lastTransfer();
    ASSERT_TRUE (received.closed);
    EXPECT_EQ (received.strays, 0);
    EXPECT_EQ (received.header, std::vector<uint8_t> (sent.header.begin(), sent.header.end()));
    // Sizes are asserted first because std::equal reads as many received payloads as were sent,
    // and the loop below indexes the times by the sent count.
    ASSERT_EQ (received.payloads.size(), sent.payloads.size());
    EXPECT_TRUE (std::equal (sent.payloads.begin(), sent.payloads.end(), received.payloads.begin()));
    EXPECT_EQ (surface.heldPayloads(), received.payloads);

    ASSERT_EQ (received.blockStartMs.size(), sent.payloads.size());
    ASSERT_EQ (received.blockEndMs.size(), sent.payloads.size());
    for (size_t block = 0; block < sent.payloads.size(); ++block)
    {
        EXPECT_EQ (received.blockStartMs[block], 1000.0 + 10.0 * (double) block) << "block " << block;
        EXPECT_EQ (received.blockEndMs[block], 1005.0 + 10.0 * (double) block) << "block " << block;
    }
}
