#include "model/MappingFiles.h"

#include "model/Identifiers.h"
#include "platform/SafeFile.h"
#include "platform/SafeXml.h"

using namespace catalogue;

namespace mappingfiles
{
bool write (const juce::ValueTree& map, const juce::File& file)
{
    const auto xml = map.createXml();

    if (xml == nullptr)
        return false;

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto text = xml->toString (format);

    return platform::replaceFileWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::ValueTree read (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileSize)
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxFileSize)
        return {};

    const auto text = platform::textFromBytes (bytes);

    const auto xml = platform::parseUntrustedXml (text);

    // Well-formed XML of another kind would load as a map of blank controls, and be sent as one.
    if (xml == nullptr || ! xml->hasTagName (ids::map.toString()) || xml->getChildByName (ids::controls) == nullptr)
        return {};

    return juce::ValueTree::fromXml (*xml);
}

void copyIntoUserDefinedTable (const ControlMap& map, RecordTables& records, JogFunction jog)
{
    auto& table = records.table (userDefined);

    for (int id = 1; id <= numControls; ++id)
    {
        // Controls 75 and 76 switch the jog pages: their rows are fixed, and the value they hold in
        // the map is the jog wheel's. Copying it would change what those buttons send.
        if (id == 75 || id == 76)
            continue;

        const auto control = map.getControlById (id);
        const int code = typeCodeOfIndex (msgTypeFromName (control[ids::type].toString()));
        const auto chanText = control[ids::chan].toString();
        const int channel = chanText.isEmpty() ? 1 : chanText.getIntValue();
        const int value = control[ids::value].toString().getIntValue();

        // Whatever a hand-edited file holds, the channel stays in its nibble and the data byte below 0x80.
        // The channel counts down in unsigned arithmetic, where even the lowest int cannot overflow.
        auto& record = table[(size_t) recordRowOf (id, jog)];
        record[0] = (uint8_t) code;
        record[1] = (uint8_t) ((code << 4) | (int) (((unsigned) channel - 1u) & 0x0fu));
        record[2] = (uint8_t) (value & 0x7f);
    }
}
} // namespace mappingfiles
