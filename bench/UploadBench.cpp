#include "Bench.h"

#include "firmware/FirmwareUpload.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
struct QuietOwner final : orvel::UploadOwner
{
    int getProductId() const override { return 117; }
    void setUploadProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

/** The pauses of the connect, erase and reset frames, slept as the upload sleeps them. */
double sleepFramePauses()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int pause : { orvel::loader::connectPauseMs, orvel::loader::erasePauseMs, orvel::loader::resetPauseMs })
        for (size_t i = 0; i < orvel::loader::frameSize; ++i)
            juce::Thread::sleep (pause);
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

bool benchUpload()
{
    constexpr int runs = 3;
    const orvel::UploadTiming timing;

    auto midi = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});
    platform::MidiService::install (midi);

    const juce::TemporaryFile imageFile;
    juce::MemoryBlock image (orvel::loader::maxImageSize);
    juce::Random random (117);
    random.fillBitsRandomly (image.getData(), image.getSize());
    imageFile.getFile().replaceWithData (image.getData(), image.getSize());

    QuietOwner owner;
    orvel::FirmwareUpload uploader (owner, timing);
    uploader.loadFirmwareImage (imageFile.getFile());

    struct Run
    {
        double wall, floor;
        int polls;
    };
    std::vector<Run> results;

    for (int run = 0; run < runs; ++run)
    {
        midi->openOutput (midi->getOutputNames().indexOf ("Vantel M"))->sendMessageNow (orvel::makeUpgradeModeMessage (117));
        uploader.openDevices (sim::SimulatedMidiService::loaderPortName);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = uploader.upload();
        const auto time = juce::Time::getMillisecondCounterHiRes() - start;
        uploader.closeDevices();

        if (result.failed() || midi->lastLoaderImage().size() != orvel::loader::numBlocks (image.getSize()) * orvel::loader::blockPayloadSize)
        {
            std::cout << "upload failed: " << result.getErrorMessage() << std::endl;
            return false;
        }

        // The floor: the frames' pauses, slept on this machine now, and the polls in which the
        // loader's answers arrived, each as long as the protocol makes it.
        results.push_back ({ time, sleepFramePauses() + uploader.getNumPolls() * timing.pollMs, uploader.getNumPolls() });
    }

    platform::MidiService::install (nullptr);

    // The median run, so that one run disturbed by the rest of the machine does not decide.
    std::sort (results.begin(), results.end(), [] (const Run& a, const Run& b)
               { return a.wall / a.floor < b.wall / b.floor; });
    const auto median = results[results.size() / 2];

    return reportTarget ("full upload of " + juce::String (image.getSize()) + " bytes against the protocol's waits (median of 3, "
                             + juce::String (median.polls) + " polls of 33 ms plus the frames' pauses)",
                         median.wall,
                         "ms",
                         median.floor,
                         1.10);
}
