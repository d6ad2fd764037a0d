/*
 * Drives the surfaces through the service, by touches, input lines and a growing file, and
 * compares what reaches the fixture's input. A touch is answered from the last map the surface
 * received, or else from the factory map given to the service. The calls return whether the
 * surface did something, not whether an input heard it. takeHeard empties the list, so each
 * comparison covers what came since the one before.
 */
#include "EditedMaps.h"
#include "SpeakingFixture.h"
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

using namespace model::catalogue;
using testsupport::runUntil;

namespace
{
std::vector<std::array<uint8_t, 6>> payloadsOf (const model::MappingSession& session)
{
    const auto t = session.buildTransfer();
    return { t.payloads.begin(), t.payloads.end() };
}
} // namespace

TEST_F (Speaking, TouchSendsWhatTheControlSendsUnderTheFactoryMapThenUnderTheMapReceived)
{
    // Without a factory map and before any transfer a touch sends nothing.
    EXPECT_FALSE (service->touch ("Vantel M", 19));

    const model::MappingSession factory (model::MappingSession::Settings::untouched);
    // The factory map is set once for the service and serves both surfaces until one receives a
    // map of its own.
    service->setFactoryPayloads (payloadsOf (factory));

    EXPECT_TRUE (service->touch ("Vantel M", 19));  // Strip 3 mute
    EXPECT_TRUE (service->touch ("Vantel M", 79));  // Strip 3 fader
    EXPECT_FALSE (service->touch ("Vantel M", 75)); // Jog page 1: no row
    EXPECT_FALSE (service->touch ("Vantel M", 86));
    EXPECT_FALSE (service->touch ("Nobody", 19));
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "90 12 7F", "E2 00 00" }));

    // The user-defined map with strip 3 mute on controller 20 of channel 5, sent to the surface.
    model::MappingSession session (model::MappingSession::Settings::untouched);
    testsupport::editStrip3Mute (session);
    session.setOutputDeviceName ("Vantel M");
    ASSERT_TRUE (session.sendToDevice (*service).wasOk());

    EXPECT_TRUE (service->touch ("Vantel M", 19));
    // Returns true because the surface has sent its message, but the fixture's input is open on
    // "Vantel M", so the list below holds one entry.
    EXPECT_TRUE (service->touch ("Vantel X", 19)); // still on its factory map, and not heard here
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "B4 14 7F" }));

    // A HUI map makes the surface send its pairs.
    session.setMode (CtMode::proTools);
    // Changing the mode affects the session alone; the surface needs this second transfer to
    // replace the map it holds. One touch then yields two messages, in the order listed.
    ASSERT_TRUE (session.sendToDevice (*service).wasOk());
    EXPECT_TRUE (service->touch ("Vantel M", 19));
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "B0 0F 02", "B0 2F 42" }));
}

TEST_F (Speaking, AnUnpluggedSurfaceLeavesTheListsAndItsOldPortsStaySilent)
{
    service->unplug ("Vantel M");
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Vantel X" }));
    EXPECT_EQ (service->getOutputNames(), juce::StringArray ({ "Vantel X" }));
    EXPECT_FALSE (service->sendFromSurface ("Vantel M", juce::MidiMessage (0x90, 1, 1)));

    service->plug ("Vantel M");
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Vantel M", "Vantel X" }));
    // The surface speaks again and the call succeeds, yet the fixture's input was opened before
    // the unplugging and stays dead. A client has to open a new port, as done below.
    EXPECT_TRUE (service->sendFromSurface ("Vantel M", juce::MidiMessage (0x90, 1, 1)));
    EXPECT_TRUE (takeHeard().isEmpty()) << "the port opened before the unplugging";

    auto again = openInput();
    EXPECT_TRUE (service->sendFromSurface ("Vantel M", juce::MidiMessage (0x90, 2, 2)));
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "90 02 02" }));
}

TEST_F (Speaking, InputLinesAreSentByTheFirstSurfaceAndBadOnesAreLoggedAndIgnored)
{
    service->setFactoryPayloads (payloadsOf (model::MappingSession (model::MappingSession::Settings::untouched)));

    struct Line
    {
        const char* text;
        bool done;
    };

    // Here done means carried out, not merely readable: "touch 75" parses but gives false because
    // the control sends nothing. Empty lines and comments give true, since there was nothing to
    // fail.
    const Line lines[] = {
        { "90 3C 7F", true },
        { "  b0 10 41  ", true },
        { "F8", true },
        { "F0 7E 01 F7", true },
        { "touch 67", true },
        { "", true },
        { "# a comment", true },
        { "90 3C", false },       // incomplete
        { "90 3C 7F 01", false }, // one byte too many
        { "3C 7F", false },       // no status
        { "90 80 7F", false },    // a status where data belongs
        { "F0 01 02", false },    // System Exclusive without its end
        { "9G 3C 7F", false },
        { "903C7F", false },
        { "touch", false },
        { "touch 75", false }, // sends nothing
        { "touch 99", false },
        { "touch -1", false },
        { "touch 1x", false },
        { "hello", false },
        { "plug in", false },
    };

    for (auto& l : lines)
        EXPECT_EQ (service->handleInputLine (l.text), l.done) << l.text;

    // Five of the seven accepted lines send something, in the order written; the last entry comes
    // from touch 67.
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "90 3C 7F", "B0 10 41", "F8", "F0 7E 01 F7", "B0 12 40" }));

    EXPECT_TRUE (service->handleInputLine ("unplug"));
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Vantel X" }));
    // Lines keep addressing the first surface while it is unplugged; the touch fails and is not
    // passed on to "Vantel X".
    EXPECT_FALSE (service->handleInputLine ("touch 19"));
    EXPECT_TRUE (service->handleInputLine ("plug"));
    EXPECT_EQ (service->getInputNames(), juce::StringArray ({ "Vantel M", "Vantel X" }));

    const auto log = temp.folder.getChildFile ("sim.log").loadFileAsString();
    EXPECT_TRUE (log.contains ("KELO_SIM_INPUT ignored: 90 3C (")) << log;
    EXPECT_TRUE (log.contains ("KELO_SIM_INPUT ignored: hello (")) << log;
    EXPECT_TRUE (log.contains ("Vantel M -> 90 3C 7F")) << log;
}

TEST_F (Speaking, AFollowedFileIsReadAsItGrows)
{
    const auto file = temp.folder.getChildFile ("input.txt");
    service->followInput (file); // not there yet

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    // The null line ending leaves the newlines as written. The stream buffers its text, so without
    // the flush the follower might not see it yet.
    out.writeText ("90 01 01\nnonsense\n", false, false, nullptr);
    out.flush();
    ASSERT_TRUE (runUntil ([&]
                           { return numHeard() == 1; }));

    // The reader must keep "90 03" until its newline comes. Taken as a line of its own it would be
    // ignored as incomplete, the later " 03" as well, and the count would not reach 3.
    out.writeText ("90 02 02\n90 03", false, false, nullptr); // the last line is not complete yet
    out.flush();
    ASSERT_TRUE (runUntil ([&]
                           { return numHeard() == 2; }));

    out.writeText (" 03\n", false, false, nullptr);
    out.flush();
    ASSERT_TRUE (runUntil ([&]
                           { return numHeard() == 3; }));
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "90 01 01", "90 02 02", "90 03 03" }));
}
