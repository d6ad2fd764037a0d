#pragma once

#include "PortsInUse.h"
#include "TestSupport.h"
#include "firmware/UpgradeSession.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace firmware
{
/** A step as a failed assertion shows it: by its button's name. */
inline void PrintTo (UpgradeStep step, std::ostream* out)
{
    *out << (step == UpgradeStep::none ? juce::String ("none") : UpgradeSession::getStepName (step, false));
}

/** No waits between the steps. The loader's answers come from a thread of their own, which a busy
    machine may hold back for a good part of a second: they are waited for as the program waits,
    in shorter polls, two seconds and a sixth of that more for a block.
*/
inline firmware::WizardTiming quickTiming()
{
    firmware::WizardTiming t;
    t.connectRetryMs = t.eraseWaitMs = t.activateWaitMs = t.afterUploadMs = t.afterSuccessMs = t.beforeUnlockMs = t.afterResetMs = 0;
    t.upload = { 5, 400, 67 };
    return t;
}

/** A firmware image of that size whose bytes differ from block to block. */
inline std::string makeImage (size_t size)
{
    std::string image (size, '\0');
    for (size_t i = 0; i < size; ++i)
        image[i] = (char) (i * 13 + (i >> 9));
    return image;
}

/** Simulated devices logging into a temp folder, firmware files there, the memory of the
    upgrades, and the count of running transfers: what the session's tests and the wizard's share.
    Sessions are handed inUse, which stands for the devices of the latest useDevices.
*/
class UpgradeFixture : public testing::Test
{
protected:
    UpgradeFixture()
    {
        memory.journal = firmware::UpgradeJournal (temp.folder.getChildFile ("settings/upgrades.xml"));
        memory.products = devices::RememberedProducts (temp.folder.getChildFile ("settings/ports.xml"));
    }

    void useDevices (const juce::StringArray& names, const juce::String& fault = {})
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = names;
        options.fault = sim::SimulatedFault::parse (fault);
        options.logFile = temp.folder.getChildFile ("sim.log");
        midi = std::make_shared<sim::SimulatedMidiService> (options);
        inUse.use (midi);
    }

    juce::File writeFirmware (const juce::String& name, const std::string& image)
    {
        auto f = temp.folder.getChildFile (name);
        f.replaceWithData (image.data(), image.size());
        return f;
    }

    /** The image as the loader keeps it: whole blocks of 512 bytes, the last one padded. */
    std::vector<uint8_t> padded (const std::string& image) const
    {
        std::vector<uint8_t> v (image.begin(), image.end());
        v.resize ((v.size() + 511) / 512 * 512, 0);
        return v;
    }

    testsupport::TempFolder temp;
    std::shared_ptr<sim::SimulatedMidiService> midi;
    PortsInUse inUse;
    firmware::UpgradeMemory memory;
    firmware::RunningTransfers transfers;
};

} // namespace firmware
