#pragma once

#include "platform/MidiService.h"
#include "protocol/LoaderProtocol.h"

#include <array>
#include <atomic>
#include <memory>

namespace firmware
{
/** Whether a firmware file can go to the product's loader: a file that can be read, of a size the
    loader takes, and (when checkName) named as the product's files are. Fails with the text to
    show, which says what was expected.
*/
juce::Result checkFirmwareFile (const juce::File& file, int productId, bool checkName);

/** What the upload needs of the upgrade session that owns it. */
class UploadOwner
{
public:
    virtual ~UploadOwner() = default;

    /** The product recognised by the latest Connect step. */
    virtual int getProductId() const = 0;

    /** Moves the progress bar to 0.8 + 0.2 × done ÷ total. */
    virtual void setUploadProgress (int done, int total) = 0;

    virtual void setStatusText (const juce::String& text) = 0;
};

/** How long the upload waits for each answer. The program keeps these values; tests shorten them. */
struct UploadTiming
{
    /** One poll runs the message loop this long. */
    int pollMs = 33;

    /** Polls to wait for any answer (about 6 s). */
    int answerPolls = 180;

    /** Further polls for a write block whose answer is late (about 7 s in all). */
    int extraBlockPolls = 30;
};

/** The firmware loader's side of an upgrade: its two ports, the image, and the upload of the
    image in framed blocks, each waiting for the loader's answer.

    Runs on the message thread, which it keeps running in short polls while it waits, so the
    wizard repaints during an upload. The answers arrive on a thread of the MIDI service and only
    set flags.
*/
class FirmwareUpload final
{
public:
    /** The upload opens its ports among that service's, which must outlive it. */
    FirmwareUpload (UploadOwner& owner, platform::MidiService& midi, UploadTiming timing = {});
    ~FirmwareUpload();

    /** Opens the input and the output of the surface of that selector (see
        devices::SurfaceDirectory: a port's exact name, or "NAME#N"), paired by the directory's
        rules. A port that is missing or will not open stays closed; the result says why.
    */
    juce::Result openDevices (const juce::String& selector);
    void closeDevices();
    bool areDevicesOpen() const;

    /** Reads the image from a file; a file that cannot be read leaves an empty image. Reads no
        more than one byte past the largest image, so a huge file still fails the size check.
    */
    void loadFirmwareImage (const juce::File& file);

    /** Forgets every answer the loader has sent: each stage then waits for an answer of its own. */
    void clearAnswers();
    int getProductId() const;

    /** Connects, erases, writes the image block by block and resets the loader; fails with the
        text to show when a port is missing, the image has the wrong size or an answer is missing.
    */
    juce::Result upload();

    /** The input port's callback, on the MIDI service's thread: sets the answer's flag, nothing more. */
    void handleIncomingMidiMessage (const juce::MidiMessage& message);

    const juce::File& getFirmwareFile() const { return firmwareFile; }
    size_t getImageSize() const { return imageSize; }

    /** The image's bytes (getImageSize of them, then a zero), or nullptr when none is loaded. */
    const uint8_t* getImage() const { return image.get(); }

    /** How many blocks of the image the loader has confirmed, and how many it has in all. */
    int getBlocksWritten() const { return blocksWritten; }
    int getNumBlocks() const { return (int) ((imageSize + protocol::loader::blockPayloadSize - 1) / protocol::loader::blockPayloadSize); }

    /** How many polls the latest upload ran the message loop for. */
    int getNumPolls() const { return numPolls; }

private:
    /** The flag of that answer, set when the loader has sent it since it was last cleared. */
    std::atomic<bool>& flagOf (protocol::loader::Answer answer) { return answers[(size_t) answer]; }

    void sendFrame (const protocol::loader::Frame& frame, int pauseMs);
    bool waitFor (protocol::loader::Answer answer, int polls);
    juce::Result fail (const juce::String& text);

    UploadOwner& owner;
    platform::MidiService& midi;
    const UploadTiming timing;
    std::unique_ptr<platform::MidiInputPort> input;
    std::unique_ptr<platform::MidiOutputPort> output;
    juce::File firmwareFile;

    /** The image followed by one zero byte. */
    juce::HeapBlock<uint8_t> image;
    size_t imageSize = 0;
    /** One flag for each answer. answer3 is recorded too, but no stage waits for it: what the
        loader means by it is not known.
    */
    std::array<std::atomic<bool>, protocol::loader::numAnswers> answers {};
    int numPolls = 0;
    int blocksWritten = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpload)
};
} // namespace firmware
