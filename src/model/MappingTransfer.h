#pragma once

#include "model/ControlMap.h"
#include "protocol/Products.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace model
{

/** The bytes of a mapping transfer to the surface, built without any port.

    A transfer is a 9-byte System Exclusive header, 98 row blocks of six payload bytes (each byte
    travelling as a note-on on channel 16 carrying its two nibbles), and a closing note-on.
*/
namespace transfer
{
constexpr int numBlocks = 98;
constexpr int blockPauseMs = 3;

using Header = std::array<uint8_t, 9>;
using Payload = std::array<uint8_t, 6>;

struct Transfer
{
    Header header;
    std::array<Payload, numBlocks> payloads;
};

constexpr int modelIdM = protocol::productIds::vantelM;
constexpr int modelIdX = protocol::productIds::vantelX;

Header buildHeader (int modelId, catalogue::CtMode mode);

/** The payload of stream position 1 to 98 for a map, from the record tables of its mode; the jog
    controls send the rows of the jog page shown.
*/
Payload buildPayload (const ControlMap& map, catalogue::CtMode mode, int position, const RecordTables& records, catalogue::JogFunction jog);

Transfer build (const ControlMap& map, int modelId, const RecordTables& records, catalogue::JogFunction jog);

juce::MidiMessage headerMessage (const Header& header);
juce::MidiBuffer blockMessages (const Payload& payload);
juce::MidiMessage closingMessage();

} // namespace transfer

} // namespace model
