#include "Bench.h"

#include "firmware/FirmwareUpload.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
struct QuietOwner final : firmware::UploadOwner
{
    int getProductId() const override { return 117; }
    void setUploadProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

/** The pauses of the connect, erase and reset frames, slept as the upload sleeps them. */
double sleepFramePauses()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int pause : { protocol::loader::connectPauseMs, protocol::loader::erasePauseMs, protocol::loader::resetPauseMs })
        for (size_t i = 0; i < protocol::loader::frameSize; ++i)
            juce::Thread::sleep (pause);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Whether the loader kept the image: all of it, and the zeros that fill its last block. */
bool keptExactly (const std::vector<uint8_t>& kept, const juce::MemoryBlock& image)
{
    const auto size = image.getSize();
    const auto* bytes = static_cast<const uint8_t*> (image.getData());

    return kept.size() == protocol::loader::numBlocks (size) * protocol::loader::blockPayloadSize
           && std::equal (bytes, bytes + size, kept.begin())
           && std::all_of (kept.begin() + (std::ptrdiff_t) size, kept.end(), [] (uint8_t b)
                           { return b == 0; });
}
} // namespace

bool waitForPort (platform::MidiService& midi, const juce::String& name, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        if (midi.getInputNames().contains (name) && midi.getOutputNames().contains (name))
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        juce::Thread::sleep (20);
    }
}

bool benchUploadThrough (const UploadRoute& route)
{
    constexpr int runs = 3;
    const firmware::UploadTiming timing;
    auto& midi = *route.midi;

    QuietOwner owner;
    firmware::FirmwareUpload uploader (owner, midi, timing);

    struct Run
    {
        double wall, floor;
        int polls;
    };
    std::vector<Run> results;
    size_t imageSize = 0;

    for (int run = 0; run < runs; ++run)
    {
        // An image of each run's own, so that what the loader kept from a run before cannot pass.
        const juce::TemporaryFile imageFile;
        juce::MemoryBlock image (protocol::loader::maxImageSize);
        juce::Random random (117 + run);
        random.fillBitsRandomly (image.getData(), image.getSize());
        imageFile.getFile().replaceWithData (image.getData(), image.getSize());
        uploader.loadFirmwareImage (imageFile.getFile());
        imageSize = image.getSize();

        route.forgetImage();

        auto failed = [&] (const juce::String& why)
        {
            std::cout << route.figurePrefix << "upload failed: " << why << std::endl;
            return false;
        };

        // The unit goes into its loader at the request, and comes back after the loader's reset.
        if (! waitForPort (midi, route.unitPort, route.portWaitMs))
            return failed ("no port " + route.unitPort);

        {
            auto unit = midi.openOutput (midi.getOutputNames().indexOf (route.unitPort));
            if (unit == nullptr)
                return failed ("cannot open " + route.unitPort);
            unit->sendMessageNow (protocol::makeUpgradeModeMessage (117));
        }

        if (! waitForPort (midi, route.loaderPort, route.portWaitMs))
            return failed ("no port " + route.loaderPort + " after the upgrade-mode request");

        uploader.openDevices (route.loaderPort);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = uploader.upload();
        const auto time = juce::Time::getMillisecondCounterHiRes() - start;
        uploader.closeDevices();

        if (result.failed())
            return failed (result.getErrorMessage());

        const auto kept = route.loaderImage();
        if (! kept.has_value() || ! keptExactly (*kept, image))
            return failed ("the loader did not keep the image");

        // The floor: the frames' pauses, slept on this machine now, and the polls in which the
        // loader's answers arrived, each as long as the protocol makes it.
        results.push_back ({ time, sleepFramePauses() + uploader.getNumPolls() * timing.pollMs, uploader.getNumPolls() });
    }

    // The median run, so that one run disturbed by the rest of the machine does not decide.
    std::sort (results.begin(), results.end(), [] (const Run& a, const Run& b)
               { return a.wall / a.floor < b.wall / b.floor; });
    const auto median = results[results.size() / 2];

    return reportTarget (route.figurePrefix + "full upload of " + juce::String (imageSize) + " bytes against the protocol's waits (median of 3, "
                             + juce::String (median.polls) + " polls of 33 ms plus the frames' pauses)",
                         median.wall,
                         "ms",
                         median.floor,
                         route.wallLimit);
}

bool benchUpload()
{
    auto midi = std::make_shared<sim::SimulatedMidiService> (sim::SimulatedMidiService::Options {});

    UploadRoute route;
    route.midi = midi.get();
    route.unitPort = "Vantel M";
    route.loaderPort = sim::SimulatedMidiService::loaderPortName;
    route.portWaitMs = 5000;
    route.forgetImage = [] {};
    route.loaderImage = [midi]
    { return std::optional<std::vector<uint8_t>> (midi->lastLoaderImage()); };

    return benchUploadThrough (route);
}
