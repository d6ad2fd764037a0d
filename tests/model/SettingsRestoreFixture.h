#pragma once

#include "TestSupport.h"
#include "model/MappingSession.h"
#include "platform/MidiService.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <functional>

namespace model
{

/** What a restart must give back: every map with the current mode, the record tables, and the
    bytes a send of the current map puts on the wire.
*/
struct Kept
{
    explicit Kept (const MappingSession& session)
        : maps (session.getRoot().toXmlString())
        , mode (session.getCurrentMode())
        , records (session.getRecords())
        , bytes (session.buildTransfer())
    {
    }

    void expectSameAs (const Kept& other, const juce::String& what) const
    {
        EXPECT_EQ (maps, other.maps) << what;
        EXPECT_EQ (mode, other.mode) << what;
        EXPECT_TRUE (records == other.records) << what << ": the record tables";
        EXPECT_EQ (bytes.header, other.bytes.header) << what;
        EXPECT_EQ (bytes.payloads, other.bytes.payloads) << what;
    }

    juce::String maps;
    catalogue::CtMode mode;
    RecordTables records;
    transfer::Transfer bytes;
};

/** Settings in a folder of the test's own, and a simulated Vantel M to send to. */
class SettingsRestore : public testing::Test
{
protected:
    /** The simulated Vantel M that sends are handed. */
    std::shared_ptr<sim::SimulatedMidiService> midi = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});

    /** A session as the editor starts one. */
    static std::unique_ptr<MappingSession> start()
    {
        auto session = std::make_unique<MappingSession>();
        session->restoreFromSettings();
        return session;
    }

    /** What a start without settings shows. */
    static Kept defaults()
    {
        const MappingSession session (MappingSession::Settings::untouched);
        return Kept (session);
    }

    void forgetSettings()
    {
        temp.folder.getChildFile ("common").deleteRecursively();
        temp.folder.getChildFile ("user").deleteRecursively();
    }

    /** Something other than a file in the settings' place: a start reads nothing of it and shows the
        defaults, and the maps go where they can be written, to come back next time.
    */
    void expectNotReadInPlaceOfTheSettings (const char* what, std::function<bool (const juce::File&)> make)
    {
        forgetSettings();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (make (settingsFile())) << what;

        {
            const auto session = start();
            defaults().expectSameAs (Kept (*session), what);
            session->setMode (catalogue::CtMode::proTools);
        }

        EXPECT_EQ (start()->getCurrentMode(), catalogue::CtMode::proTools) << what;
    }

    juce::File settingsFile() const { return temp.folder.getChildFile ("common/OrvelAudio/Vtl/Vtl.conf"); }

    testsupport::TempFolder temp;
    testsupport::ScopedSettingsFolder settings { temp.folder };
};

} // namespace model
