// Arbitrary bytes from the loader's port, cut into messages the way a MIDI input delivers them
// (status bytes start messages, data bytes may run on the last status, System Exclusive runs to
// its end byte), each handed to the upload's input callback and to the answer judge.

#include "FuzzSupport.h"
#include "SilentOwner.h"

#include "firmware/FirmwareUpload.h"
#include "protocol/LoaderProtocol.h"

#include <vector>

namespace
{
/** The messages in the bytes; an incomplete last message is dropped, as a port would hold it back. */
std::vector<juce::MidiMessage> cutIntoMessages (const uint8_t* data, size_t size)
{
    std::vector<juce::MidiMessage> messages;
    uint8_t runningStatus = 0;
    size_t i = 0;

    while (i < size)
    {
        uint8_t status = data[i];

        if (status < 0x80)
        {
            if (runningStatus == 0)
            {
                ++i; // a data byte with no status to run on is lost
                continue;
            }

            status = runningStatus;
        }
        else
        {
            ++i;
        }

        if (status == 0xf0)
        {
            std::vector<uint8_t> sysex { status };

            while (i < size && data[i] < 0x80)
                sysex.push_back (data[i++]);

            if (i == size || data[i] != 0xf7)
                break;

            sysex.push_back (data[i++]);
            messages.emplace_back (sysex.data(), (int) sysex.size());
            runningStatus = 0;
            continue;
        }

        const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
        uint8_t bytes[3] = { status, 0, 0 };

        for (int n = 1; n < length; ++n)
        {
            if (i == size || data[i] >= 0x80)
                return messages;

            bytes[n] = data[i++];
        }

        messages.emplace_back (bytes, length);

        if (status < 0xf0)
            runningStatus = status;
        else if (status < 0xf8)
            runningStatus = 0; // system common messages end running status, real-time ones do not
    }

    return messages;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace protocol::loader;

    static fuzzsupport::SilentOwner owner;
    static fuzzsupport::NoPorts ports;
    static firmware::FirmwareUpload uploader (owner, ports);

    uploader.clearAnswers();

    for (const auto& message : cutIntoMessages (data, size))
    {
        uploader.handleIncomingMidiMessage (message);

        if (const auto answer = judgeAnswer (message))
        {
            fuzzsupport::check (message.getRawDataSize() >= 2, "an answer has a second byte");
            fuzzsupport::check (judgeAnswer (answerMessage (*answer)) == answer, "the loader's own message for the answer reads back as it");
            fuzzsupport::check (answerMessage (*answer).getRawData()[1] == message.getRawData()[1], "the answer is told by the second byte");
        }
    }

    return 0;
}
