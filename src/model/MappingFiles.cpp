#include "model/MappingFiles.h"

#include "model/Identifiers.h"
#include "platform/SafeFile.h"
#include "platform/SafeXml.h"

#include <filesystem>

namespace model
{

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
    juce::String whyNot;
    return read (file, whyNot);
}

juce::ValueTree read (const juce::File& file, juce::String& whyNot)
{
    const auto tooLarge = "The file is too large for a mapping file (more than 1 MB).";

    if (! file.existsAsFile())
    {
        whyNot = file.exists() ? "That is a folder, not a file." : "The file does not exist.";
        return {};
    }

    // Opening a named pipe or a device to read it waits for a writer, maybe for ever.
    std::error_code error;
    if (! std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error))
    {
        whyNot = "That is no ordinary file.";
        return {};
    }

    if (file.getSize() > maxFileSize)
    {
        whyNot = tooLarge;
        return {};
    }

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        whyNot = "The file could not be read.";
        return {};
    }

    if ((juce::int64) bytes.getSize() > maxFileSize)
    {
        whyNot = tooLarge;
        return {};
    }

    const auto text = platform::textFromBytes (bytes);

    const auto xml = platform::parseUntrustedXml (text);

    if (xml == nullptr)
    {
        whyNot = "The file is not XML, or XML of a kind that mapping files do not use.";
        return {};
    }

    auto map = mapFromXml (*xml);

    if (! map.isValid())
        whyNot = "The file holds no mapping.";

    return map;
}

juce::ValueTree mapFromXml (const juce::XmlElement& xml)
{
    // Well-formed XML of another kind would load as a map of blank controls, and be sent as one.
    if (! xml.hasTagName (ids::map.toString()) || xml.getChildByName (ids::controls) == nullptr)
        return {};

    return juce::ValueTree::fromXml (xml);
}

void copyIntoUserDefinedTable (const ControlMap& map, RecordTables& records, catalogue::JogFunction jog)
{
    auto& table = records.table (catalogue::CtMode::userDefined);

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        // The jog page switches: their rows are fixed, and the value they hold in
        // the map is the jog wheel's. Copying it would change what those buttons send.
        if (catalogue::isJogPageSwitch (id))
            continue;

        const auto control = map.getControlById (id);
        const int code = catalogue::typeCodeOfIndex (catalogue::msgTypeFromName (control[ids::type].toString()));
        const auto chanText = control[ids::chan].toString();
        const int channel = chanText.isEmpty() ? 1 : chanText.getIntValue();
        const int value = control[ids::value].toString().getIntValue();

        // Whatever a hand-edited file holds, the channel stays in its nibble and the data byte below 0x80.
        // The channel counts down in unsigned arithmetic, where even the lowest int cannot overflow.
        auto& record = table[(size_t) catalogue::recordRowOf (id, jog)];
        record[0] = (uint8_t) code;
        record[1] = (uint8_t) ((code << 4) | (int) (((unsigned) channel - 1u) & 0x0fu));
        record[2] = (uint8_t) (value & 0x7f);
    }
}
} // namespace mappingfiles

} // namespace model
