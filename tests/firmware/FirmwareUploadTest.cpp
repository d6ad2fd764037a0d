#include "firmware/FirmwareUpload.h"
#include "TestSupport.h"
#include "protocol/Products.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace firmware
{

namespace
{
/** Stands in for the wizard: a product id, and a record of progress and status texts. */
class RecordingOwner final : public UploadOwner
{
public:
    int getProductId() const override { return productId; }
    void setUploadProgress (int done, int total) override { progress.push_back ({ done, total }); }
    void setStatusText (const juce::String& text) override { statuses.add (text); }

    int productId = 117;
    std::vector<std::pair<int, int>> progress;
    juce::StringArray statuses;
};

/** The program's proportions in shorter polls: two seconds for an answer, which the simulated
    loader's thread meets on a busy machine too, and a sixth of that more for a block's.
*/
constexpr UploadTiming quick { 5, 400, 67 };

constexpr const char* loaderPort = sim::SimulatedMidiService::loaderPortName;

std::vector<uint8_t> makeImage (size_t size)
{
    std::vector<uint8_t> image (size);
    for (size_t i = 0; i < size; ++i)
        image[i] = (uint8_t) ((i * 31) ^ (i >> 8));
    return image;
}

/** An upload into a simulated surface, after it was sent the upgrade-mode request. */
class Upload : public testing::Test
{
protected:
    void start (const juce::String& device, const juce::String& fault = {})
    {
        sim::SimulatedMidiService::Options options;
        options.deviceNames = { device };
        options.logFile = log;
        options.fault = sim::SimulatedFault::parse (fault);
        midi = std::make_shared<sim::SimulatedMidiService> (options);

        auto port = midi->openOutput (0);
        ASSERT_NE (port, nullptr);
        port->sendMessageNow (protocol::makeUpgradeModeMessage (protocol::identifyProduct (device)));
        ASSERT_EQ (midi->getInputNames(), juce::StringArray (loaderPort)) << "the surface restarts into its loader";
    }

    juce::File writeImage (const std::vector<uint8_t>& image)
    {
        auto file = temp.folder.getChildFile ("image.bin");
        file.replaceWithData (image.data(), image.size());
        return file;
    }

    /** The log's lines that the loader port received or sent. */
    juce::StringArray loaderLines (const char* direction)
    {
        juce::StringArray lines;
        for (auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith (juce::String (loaderPort) + " " + direction))
                lines.add (line);
        return lines;
    }

    testsupport::TempFolder temp;
    juce::File log = temp.folder.getChildFile ("sim.log");
    std::shared_ptr<sim::SimulatedMidiService> midi;
    RecordingOwner owner;
};
} // namespace

TEST_F (Upload, TheLoaderReceivesExactlyTheImage)
{
    start ("Vantel M");
    const auto image = makeImage (protocol::loader::maxImageSize);

    FirmwareUpload uploader (owner, *midi, quick);
    uploader.openDevices (loaderPort);
    ASSERT_TRUE (uploader.areDevicesOpen());
    uploader.loadFirmwareImage (writeImage (image));
    ASSERT_EQ (uploader.getImageSize(), image.size());

    const auto result = uploader.upload();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // 124 blocks; the last one's padding stays in, as zeros.
    auto expected = image;
    expected.resize (124 * 512, 0);
    EXPECT_EQ (midi->lastLoaderImage(), expected);

    juce::MemoryBlock written;
    ASSERT_TRUE (juce::File (log.getFullPathName() + ".image").loadFileAsData (written));
    EXPECT_EQ (std::vector<uint8_t> ((const uint8_t*) written.getData(), (const uint8_t*) written.getData() + written.getSize()), expected);

    // After its reset the loader goes and the surface comes back.
    EXPECT_EQ (midi->getOutputNames(), juce::StringArray ("Vantel M"));

    // Every byte as one note-on: 3 frames of 17 and 124 blocks of 530, and one answer each.
    EXPECT_EQ (loaderLines ("<-").size(), 3 * 17 + 124 * 530);
    EXPECT_EQ (loaderLines ("<-")[0], "Orvel firmware upgrade <- 9F 05 05");
    juce::StringArray answers { "Orvel firmware upgrade -> 90 7F 00", "Orvel firmware upgrade -> 90 00 00" };
    for (int i = 0; i < 124; ++i)
        answers.add ("Orvel firmware upgrade -> 90 01 00");
    answers.add ("Orvel firmware upgrade -> 90 02 00");
    EXPECT_EQ (loaderLines ("->"), answers);

    const int total = (int) image.size() + 3;
    std::vector<std::pair<int, int>> progress { { 0, total }, { 1, total }, { 2, total } };
    // Each block counts once the loader has confirmed it; the reset's answer fills the bar.
    for (int block = 1; block <= 124; ++block)
        progress.push_back ({ juce::jmin (block * 512, (int) image.size()), total });
    progress.push_back ({ (int) image.size(), total });
    progress.push_back ({ total, total });
    EXPECT_EQ (owner.progress, progress);
    EXPECT_EQ (owner.statuses, juce::StringArray ({ "Connecting...", "Erasing...", "Installing...", "Resetting..." }));
}

TEST_F (Upload, ASecondUploadStartsAgainAtTheFirstBlock)
{
    start ("Vantel X+");
    owner.productId = 161;
    const auto image = makeImage (1500);

    FirmwareUpload uploader (owner, *midi, quick);
    uploader.loadFirmwareImage (writeImage (image));

    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
            midi->openOutput (0)->sendMessageNow (protocol::makeUpgradeModeMessage (161));

        // The loader answers a block only when its sequence number is the next one it expects.
        uploader.openDevices (loaderPort);
        const auto result = uploader.upload();
        uploader.closeDevices();
        ASSERT_TRUE (result.wasOk()) << "round " << round << ": " << result.getErrorMessage();

        auto expected = image;
        expected.resize (3 * 512, 0);
        EXPECT_EQ (midi->lastLoaderImage(), expected) << "round " << round;
    }
}

TEST_F (Upload, TheEraseFrameCarriesTheProductsParameter)
{
    // The Dorvo Pro X erases with 0x71, the others with 0x70; its loader ignores any other.
    for (int productId : { 117, 94 })
    {
        start ("Dorvo Pro X");
        owner.productId = productId;

        FirmwareUpload uploader (owner, *midi, quick);
        uploader.openDevices (loaderPort);
        uploader.loadFirmwareImage (writeImage (makeImage (512)));
        const auto result = uploader.upload();

        if (productId == 94)
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        else
            EXPECT_EQ (result.getErrorMessage(), "Could not erase existing firmware");
    }
}

TEST_F (Upload, ImageSizesOutsideTheLoadersRangeAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        size_t size;
        bool accepted;
    };

    start ("Vantel M");

    for (auto c : { Case { 0, false }, Case { 511, false }, Case { 512, true }, Case { 63487, true }, Case { 63488, false }, Case { 70000, false } })
    {
        if (midi->getInputNames()[0] != loaderPort)
            midi->openOutput (0)->sendMessageNow (protocol::makeUpgradeModeMessage (117));

        const int sentBefore = loaderLines ("<-").size();
        FirmwareUpload uploader (owner, *midi, quick);
        uploader.openDevices (loaderPort);
        uploader.loadFirmwareImage (writeImage (makeImage (c.size)));
        const auto result = uploader.upload();

        if (c.accepted)
        {
            EXPECT_TRUE (result.wasOk()) << c.size << ": " << result.getErrorMessage();
            EXPECT_EQ (midi->lastLoaderImage().size(), protocol::loader::numBlocks (c.size) * 512) << c.size;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), "Wrong file size") << c.size;
            EXPECT_EQ (loaderLines ("<-").size(), sentBefore) << c.size << ": nothing is sent";
        }
    }
}

TEST_F (Upload, FilesThatGiveNoImage)
{
    start ("Vantel M");
    FirmwareUpload uploader (owner, *midi, quick);
    uploader.openDevices (loaderPort);

    // Never loaded, missing, a folder, and a file far too large, which is not read whole: a sparse
    // file of 4 GiB takes no room on the disk.
    const auto huge = temp.folder.getChildFile ("huge.bin");
    ASSERT_TRUE (testsupport::host::makeSparseFile (huge, 4LL << 30));
    ASSERT_EQ (huge.getSize(), 4LL << 30);

    EXPECT_EQ (uploader.upload().getErrorMessage(), "Wrong file size");

    for (auto file : { temp.folder.getChildFile ("missing.bin"), temp.folder, huge })
    {
        uploader.loadFirmwareImage (file);
        EXPECT_EQ (uploader.getFirmwareFile(), file);
        EXPECT_LE (uploader.getImageSize(), protocol::loader::maxImageSize + 2) << file.getFileName();
        EXPECT_EQ (uploader.upload().getErrorMessage(), "Wrong file size") << file.getFileName();
    }

    EXPECT_EQ (uploader.getImageSize(), protocol::loader::maxImageSize + 2) << "the huge file is read one byte past the limit";
    EXPECT_TRUE (loaderLines ("<-").isEmpty());
}

TEST_F (Upload, ASilentStageGivesItsText)
{
    struct Case
    {
        const char* fault;
        const char* text;
        int framesSent, blocksSent;

        /** Blocks the loader confirmed, and the bar's last value (of 2051) before the silence. */
        int blocksWritten, lastProgress;
    };

    const Case cases[] = {
        { "connect", "Could not connect to hardware", 1, 0, 0, 0 },
        { "erase", "Could not erase existing firmware", 2, 0, 0, 1 },
        { "block:0", "Could not write new firmware", 2, 1, 0, 2 },
        { "block:2", "Could not write new firmware", 2, 3, 2, 1024 },
        { "reset", "Could not reset the device", 3, 4, 4, 2048 },
    };

    for (auto& c : cases)
    {
        // The last case's surfaces close their log first: Windows deletes no file that is open.
        midi = nullptr;
        ASSERT_TRUE (log.deleteFile()) << c.fault;
        start ("Vantel M", c.fault);

        FirmwareUpload uploader (owner, *midi, quick);
        uploader.openDevices (loaderPort);
        uploader.loadFirmwareImage (writeImage (makeImage (4 * 512)));
        owner.progress.clear();

        EXPECT_EQ (uploader.upload().getErrorMessage(), c.text) << c.fault;

        // The bar has not moved past what the loader confirmed.
        EXPECT_EQ (uploader.getBlocksWritten(), c.blocksWritten) << c.fault;
        EXPECT_EQ (uploader.getNumBlocks(), 4) << c.fault;
        ASSERT_FALSE (owner.progress.empty()) << c.fault;
        EXPECT_EQ (owner.progress.back().first, c.lastProgress) << c.fault;

        // No frame or block is sent a second time, and nothing follows the missing answer.
        EXPECT_EQ (loaderLines ("<-").size(), c.framesSent * 17 + c.blocksSent * 530) << c.fault;
        EXPECT_TRUE (midi->lastLoaderImage().empty()) << c.fault;
    }
}

TEST_F (Upload, ALoaderThatVanishesEndsTheUploadWithItsStagesText)
{
    // The request that restarted the surface counts as the first message its device received.
    struct Case
    {
        int vanishAfter;
        const char* text;
    };

    const Case cases[] = {
        { 1 + 5, "Could not connect to hardware" },
        { 1 + 17 + 17 + 530 + 100, "Could not write new firmware" },
        { 1 + 17 + 17 + 4 * 530 + 16, "Could not reset the device" },
    };

    const auto image = makeImage (4 * 512);

    for (auto& c : cases)
    {
        start ("Vantel M", "vanish:" + juce::String (c.vanishAfter));
        const auto file = writeImage (image);

        {
            FirmwareUpload uploader (owner, *midi, quick);
            uploader.openDevices (loaderPort);
            uploader.loadFirmwareImage (file);

            EXPECT_EQ (uploader.upload().getErrorMessage(), c.text) << c.vanishAfter;
            EXPECT_TRUE (midi->getInputNames().isEmpty()) << "neither loader nor surface is back";
        }

        EXPECT_EQ (midi->getNumOpenPorts(), 0) << c.vanishAfter;
        EXPECT_TRUE (midi->lastLoaderImage().empty()) << c.vanishAfter;

        // The chosen file stays as it was, for the next try.
        juce::MemoryBlock kept;
        ASSERT_TRUE (file.loadFileAsData (kept));
        EXPECT_EQ (std::vector<uint8_t> ((const uint8_t*) kept.getData(), (const uint8_t*) kept.getData() + kept.getSize()), image);
    }
}

namespace
{
/** A loader port that answers each complete frame or block at once, inside the send, with
    whatever the test chooses, after a clock tick such as real ports deliver between messages.
*/
class ScriptedLoaderService final : public platform::MidiService
{
public:
    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }

    std::unique_ptr<platform::MidiInputPort> openInput (int, platform::MidiInputCallback cb) override
    {
        struct Port final : platform::MidiInputPort
        {
            void start() override {}
            void stop() override {}
        };

        callback = std::move (cb);
        return std::make_unique<Port>();
    }

    std::unique_ptr<platform::MidiOutputPort> openOutput (int) override
    {
        struct Port final : platform::MidiOutputPort
        {
            explicit Port (ScriptedLoaderService& s)
                : service (s)
            {
            }
            void sendMessageNow (const juce::MidiMessage& m) override { service.receive (m); }
            void sendBlockOfMessagesNow (const juce::MidiBuffer&) override { ADD_FAILURE() << "the upload sends one message at a time"; }
            ScriptedLoaderService& service;
        };

        return std::make_unique<Port> (*this);
    }

    void receive (const juce::MidiMessage& m)
    {
        ++received;
        times.push_back (juce::Time::getMillisecondCounterHiRes());
        bytes.push_back ((uint8_t) ((m.getRawData()[1] << 4) | m.getRawData()[2]));
        const auto command = bytes.size() > 14 ? bytes[14] : 0xff;

        if (bytes.size() == (command == 0x01 ? protocol::loader::blockSize : protocol::loader::frameSize))
        {
            bytes.clear();
            const int delay = answerDelayMs != nullptr ? answerDelayMs (command) : 0;

            if (delay == 0)
                answer (command);
            else
                late.emplace_back ([this, command, delay]
                                   {
                                       juce::Thread::sleep (delay);
                                       answer (command); });
        }
    }

    void answer (uint8_t command)
    {
        callback (juce::MidiMessage (0xf8));
        for (auto& m : answerTo (command))
            callback (m);
    }

    /** Waits for the answers that were sent late. */
    void joinLateAnswers()
    {
        for (auto& t : late)
            t.join();
        late.clear();
    }

    juce::StringArray inputs { "Loader" }, outputs { "Loader" };
    std::function<std::vector<juce::MidiMessage> (uint8_t command)> answerTo = [] (uint8_t command)
    { return std::vector<juce::MidiMessage> { juce::MidiMessage (0x90, command, 0) }; };
    std::function<int (uint8_t command)> answerDelayMs;
    std::vector<std::thread> late;
    platform::MidiInputCallback callback;
    std::vector<uint8_t> bytes;
    std::vector<double> times;
    int received = 0;
};

class ScriptedUpload : public testing::Test
{
protected:
    ScriptedUpload() { uploader.loadFirmwareImage (file); }
    ~ScriptedUpload() override { service->joinLateAnswers(); }

    testsupport::TempFolder temp;
    juce::File file = [this]
    {
        auto f = temp.folder.getChildFile ("fw.bin");
        f.replaceWithData (makeImage (1024).data(), 1024);
        return f;
    }();
    std::shared_ptr<ScriptedLoaderService> service = std::make_shared<ScriptedLoaderService>();
    RecordingOwner owner;

    // The answers come inside the sends, so the first poll finds them: a stage without its answer
    // may end after a tenth of a second.
    FirmwareUpload uploader { owner, *service, { 5, 20, 5 } };
};
} // namespace

TEST_F (ScriptedUpload, MissingPortsAreReportedBeforeAnythingIsSent)
{
    service->inputs = {};
    uploader.openDevices ("Loader");
    EXPECT_FALSE (uploader.areDevicesOpen());
    EXPECT_EQ (uploader.upload().getErrorMessage(), "No MIDI Input device is open");

    service->inputs = { "Loader" };
    service->outputs = { "Other", "loader" };
    uploader.openDevices ("Loader");
    EXPECT_FALSE (uploader.areDevicesOpen()) << "names compare exactly";
    EXPECT_EQ (uploader.upload().getErrorMessage(), "No MIDI Output device is open");

    uploader.openDevices ("Nothing");
    EXPECT_EQ (uploader.upload().getErrorMessage(), "No MIDI Input device is open");
    EXPECT_EQ (service->received, 0);
    EXPECT_TRUE (owner.progress.empty());
}

TEST_F (ScriptedUpload, AnyMessageWithTheRightSecondByteIsTheAnswer)
{
    // Status bytes the loader's own answers never have; what counts is the second byte.
    service->answerTo = [] (uint8_t command) -> std::vector<juce::MidiMessage>
    {
        switch (command)
        {
            case 0x7f:
                return { juce::MidiMessage (0x9f, 0x7f, 0x00) };
            case 0x00:
                return { juce::MidiMessage (0xb0, 0x00, 0x05) };
            case 0x01:
                return { juce::MidiMessage (0xc0, 0x01) };
            case 0x02:
                return { juce::MidiMessage (0x80, 0x02, 0x40) };
            default:
                return {};
        }
    };

    uploader.openDevices ("Loader");
    const auto result = uploader.upload();
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (service->received, 3 * 17 + 2 * 530);
}

TEST_F (ScriptedUpload, AnAnswerToAnotherStageDoesNotCount)
{
    struct Case
    {
        uint8_t wrongFor;
        uint8_t answer;
        const char* text;
    };

    // Each stage is answered with another stage's answer (or the unused 0x03) instead of its own.
    const Case cases[] = {
        { 0x7f, 0x00, "Could not connect to hardware" },
        { 0x00, 0x7f, "Could not erase existing firmware" },
        { 0x01, 0x03, "Could not write new firmware" },
        { 0x01, 0x02, "Could not write new firmware" },
        { 0x02, 0x01, "Could not reset the device" },
    };

    for (auto& c : cases)
    {
        service->answerTo = [c] (uint8_t command)
        {
            return std::vector<juce::MidiMessage> { juce::MidiMessage (0x90, command == c.wrongFor ? c.answer : command, 0) };
        };

        uploader.openDevices ("Loader");
        EXPECT_EQ (uploader.upload().getErrorMessage(), c.text) << (int) c.wrongFor;
    }
}

TEST_F (ScriptedUpload, FramesArePaced)
{
    uploader.openDevices ("Loader");
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (uploader.upload().wasOk());

    // The connect and erase frames wait 1 ms before each of their messages, the reset frame
    // 2 ms; the two write blocks in between go without pauses, so only a lower bound is checked.
    const auto& t = service->times;
    ASSERT_EQ (t.size(), 3 * 17 + 2 * 530u);

    auto smallestGap = [&] (size_t first, size_t count, double before)
    {
        double smallest = t[first] - before;
        for (size_t i = first + 1; i < first + count; ++i)
            smallest = std::min (smallest, t[i] - t[i - 1]);
        return smallest;
    };

    const double tolerance = 0.05;
    EXPECT_GE (smallestGap (0, 17, start), 1.0 - tolerance) << "connect";
    EXPECT_GE (smallestGap (17, 17, t[16]), 1.0 - tolerance) << "erase";
    EXPECT_GE (smallestGap (34 + 2 * 530, 17, t[33 + 2 * 530]), 2.0 - tolerance) << "reset";
}

TEST_F (ScriptedUpload, ALateBlockAnswerHasTheFirstWaitAndTheExtraOne)
{
    // In the program's proportions (180 polls, then 30 more for a block's answer): an answer that
    // comes after the extra polls alone would have ended, but within the first wait, counts.
    FirmwareUpload programLike (owner, *service, { 5, 120, 20 });
    programLike.loadFirmwareImage (file);
    service->answerDelayMs = [] (uint8_t command)
    { return command == 0x01 ? 300 : 0; };

    programLike.openDevices ("Loader");
    const auto result = programLike.upload();
    service->joinLateAnswers();
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
}

TEST_F (ScriptedUpload, OnlyABlockAnswerMayComeLate)
{
    // The first wait is over after a few polls; a block's second wait lasts hundreds of polls.
    // An answer 300 ms late falls between the two.
    FirmwareUpload patient (owner, *service, { 5, 4, 400 });
    patient.loadFirmwareImage (file);

    for (uint8_t lateCommand : { 0x01, 0x7f, 0x00, 0x02 })
    {
        service->answerDelayMs = [lateCommand] (uint8_t command)
        { return command == lateCommand ? 300 : 0; };

        patient.openDevices ("Loader");
        const auto result = patient.upload();
        service->joinLateAnswers();

        if (lateCommand == 0x01)
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        else
            EXPECT_TRUE (result.failed()) << (int) lateCommand;
    }
}

} // namespace firmware
