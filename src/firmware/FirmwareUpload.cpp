/*
 * Checks a firmware file and carries its image over MIDI to a device's loader. openDevices and
 * loadFirmwareImage must come before upload, which sends connect, erase, the write blocks and
 * reset in that order and stops at the first answer that does not come. The input callback sets
 * the answer flags, while upload clears them and polls them through waitFor. Polling runs the
 * message loop, so other message-thread code can run in the middle of an upload and must not close
 * the ports or load another image until upload returns.
 */
#include "firmware/FirmwareUpload.h"

#include "devices/SurfaceDirectory.h"
#include "protocol/Products.h"

#include <juce_events/juce_events.h>

namespace firmware
{
namespace loader = protocol::loader;

// The name is judged before the disk is touched, so a wrongly named file gets the naming text even
// when it does not exist.
juce::Result checkFirmwareFile (const juce::File& file, int productId, bool checkName)
{
    const auto name = file.getFileName();

    if (checkName && ! protocol::isMatchingFirmwareFile (name.toLowerCase().trim(), productId))
        return juce::Result::fail ("Not the matching firmware ! The " + protocol::getProductName (productId) + " takes " + protocol::describeFirmwareFileName (productId) + "; this one is named " + name.quoted() + ".");

    if (! file.existsAsFile())
        return juce::Result::fail ("The firmware file " + name.quoted() + " cannot be read.");

    const auto size = file.getSize();

    if (size < (juce::int64) loader::minImageSize || size > (juce::int64) loader::maxImageSize)
        return juce::Result::fail ("Wrong file size: a firmware file has between " + juce::String ((int) loader::minImageSize) + " and " + juce::String ((int) loader::maxImageSize)
                                   + " bytes, this one has " + juce::String (size) + ".");

    return juce::Result::ok();
}

FirmwareUpload::FirmwareUpload (UploadOwner& ownerIn, platform::MidiService& midiIn, UploadTiming timingIn)
    : owner (ownerIn)
    , midi (midiIn)
    , timing (timingIn)
{
}

FirmwareUpload::~FirmwareUpload()
{
    closeDevices();
}

juce::Result FirmwareUpload::openDevices (const juce::String& selector)
{
    // The old ports go first, so a selector that is not found leaves nothing open.
    closeDevices();

    const devices::SurfaceDirectory directory (midi);
    const auto surface = directory.findBySelector (selector);

    if (! surface.has_value())
        return juce::Result::fail (selector + ": device does not exist");

    auto in = directory.openInput (*surface, [this] (const juce::MidiMessage& m)
                                   { handleIncomingMidiMessage (m); });
    auto out = directory.openOutput (*surface);
    input = std::move (in.port);
    output = std::move (out.port);

    if (input != nullptr)
        input->start();

    // When both ports fail, the input's text is the one reported. An output that opened stays open
    // beside a failed input, and areDevicesOpen is then false.
    return in.result.failed() ? in.result : out.result;
}

void FirmwareUpload::closeDevices()
{
    if (input != nullptr)
    {
        // The input's callback holds a pointer to this object, so delivery is stopped before the
        // port is released.
        input->stop();
        input.reset();
    }

    // An output whose input was missing is released too, so no port stays open behind the wizard.
    output.reset();
}

bool FirmwareUpload::areDevicesOpen() const
{
    return input != nullptr && output != nullptr;
}

void FirmwareUpload::loadFirmwareImage (const juce::File& file)
{
    // Emptied before reading, so a file that will not open leaves size 0, which upload refuses,
    // instead of the previous image.
    imageSize = 0;
    image.free();
    firmwareFile = file;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return;

    // One byte more than the largest image is enough to tell that a file is too large.
    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, (ssize_t) loader::maxImageSize + 2);

    imageSize = data.getSize();
    image.calloc (imageSize + 1);
    data.copyTo (image.get(), 0, imageSize);
}

void FirmwareUpload::clearAnswers()
{
    for (auto& flag : answers)
        flag = false;
}

int FirmwareUpload::getProductId() const
{
    return owner.getProductId();
}

void FirmwareUpload::handleIncomingMidiMessage (const juce::MidiMessage& message)
{
    const auto answer = loader::judgeAnswer (message);

    if (answer.has_value())
        flagOf (*answer) = true;
}

void FirmwareUpload::sendFrame (const loader::Frame& frame, int pauseMs)
{
    for (auto byte : frame)
    {
        // The pause comes before each byte, the first included, and blocks the message thread: a
        // frame of n bytes holds it for about n × pauseMs.
        juce::Thread::sleep (pauseMs);
        output->sendMessageNow (loader::encodeByte (byte));
    }
}

bool FirmwareUpload::waitFor (loader::Answer answer, int polls)
{
    const auto& flag = flagOf (answer);

    // A flag already set ends the wait without a poll. With the default timing an unanswered wait
    // is 180 × 33 ms, or 5.94 s. The flag stays set afterwards, so a stage that repeats has to
    // clear it first.
    for (int i = 0; i < polls && ! flag; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (timing.pollMs);
        ++numPolls;
    }

    return flag;
}

juce::Result FirmwareUpload::fail (const juce::String& text)
{
    clearAnswers();
    return juce::Result::fail (text);
}

juce::Result FirmwareUpload::upload()
{
    if (input == nullptr)
        return juce::Result::fail ("No MIDI Input device is open");

    if (output == nullptr)
        return juce::Result::fail ("No MIDI Output device is open");

    if (imageSize < loader::minImageSize || imageSize > loader::maxImageSize)
        return fail ("Wrong file size");

    clearAnswers();
    numPolls = 0;
    blocksWritten = 0;
    // The three extra steps stand for connect, erase and reset: an image of n bytes shows 1 and 2
    // of n + 3, then the bytes written, and n + 3 only after the reset answer.
    const int total = (int) imageSize + 3;

    owner.setUploadProgress (0, total);
    owner.setStatusText ("Connecting...");
    sendFrame (loader::buildFrame (loader::Command::connect, 0x00), loader::connectPauseMs);

    if (! waitFor (loader::Answer::connected, timing.answerPolls))
        return fail ("Could not connect to hardware");

    owner.setUploadProgress (1, total);
    owner.setStatusText ("Erasing...");
    sendFrame (loader::buildFrame (loader::Command::erase, protocol::getEraseParameter (getProductId())), loader::erasePauseMs);

    if (! waitFor (loader::Answer::erased, timing.answerPolls))
        return fail ("Could not erase existing firmware");

    owner.setUploadProgress (2, total);
    owner.setStatusText ("Installing...");

    // Eight bits wide, so the 257th block carries 0 again.
    uint8_t sequence = 0;

    for (size_t offset = 0; offset < imageSize;)
    {
        const auto block = loader::buildWriteBlock (sequence, image.get(), imageSize, offset);
        // On the last block this can step past the image's end, hence the jmin in the progress
        // below.
        offset += loader::blockPayloadSize;
        ++sequence;

        // The previous block's answer left this flag set. It is cleared before sending, since the
        // new answer may arrive while the bytes are still going out.
        flagOf (loader::Answer::blockWritten) = false;

        for (auto byte : block)
            output->sendMessageNow (loader::encodeByte (byte));

        // A late block answer gets a little longer than the other stages.
        if (! waitFor (loader::Answer::blockWritten, timing.answerPolls) && ! waitFor (loader::Answer::blockWritten, timing.extraBlockPolls))
            return fail ("Could not write new firmware");

        // The bar moves on once the loader has confirmed the block, not when it was sent.
        ++blocksWritten;
        owner.setUploadProgress ((int) juce::jmin (offset, imageSize), total);
    }

    owner.setUploadProgress ((int) imageSize, total);
    owner.setStatusText ("Resetting...");
    flagOf (loader::Answer::resetDone) = false;
    sendFrame (loader::buildFrame (loader::Command::reset, 0x00), loader::resetPauseMs);

    if (! waitFor (loader::Answer::resetDone, timing.answerPolls))
        return fail ("Could not reset the device");

    owner.setUploadProgress (total, total);

    clearAnswers();
    return juce::Result::ok();
}
} // namespace firmware
