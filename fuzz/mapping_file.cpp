// A mapping file of arbitrary bytes, opened the way the editor's Load button opens one, then the
// whole transfer of whatever map is current afterwards, as Send builds it for either unit.

#include "FuzzSupport.h"

#include "model/Catalogue.h"
#include "model/MappingSession.h"
#include "model/MappingTransfer.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
/** The framework, and one model for the whole run as the program has one. Its settings file goes
    into the temp folder when the run ends.
*/
struct Program
{
    Program()
    {
        setenv ("XDG_CONFIG_HOME", fuzzsupport::tempFolder().getChildFile ("user").getFullPathName().toRawUTF8(), 1);
        setenv ("KELO_COMMON_CONFIG_DIR", fuzzsupport::tempFolder().getChildFile ("common").getFullPathName().toRawUTF8(), 1);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    model::MappingSession model;
};

/** Back to the maps and record tables a fresh start has: the four default maps, nuendo current.
    The maps are made once and copied for each input: making them anew took a third of every run.
*/
void resetModel (model::MappingSession& model)
{
    static const auto defaults = []
    {
        model::RecordTables scratch;
        std::vector<juce::ValueTree> maps;
        for (auto mode : { model::catalogue::CtMode::nuendo, model::catalogue::CtMode::logic, model::catalogue::CtMode::proTools, model::catalogue::CtMode::userDefined })
            maps.push_back (model::ControlMap (mode, scratch, {}).getTree().createCopy());
        return maps;
    }();

    auto root = model.getRoot();
    root.removeAllChildren (nullptr);

    for (const auto& map : defaults)
    {
        // What making the map does to the record tables besides.
        model.getRecords().reset (model::ControlMap (map).getMode());
        root.appendChild (map.createCopy(), nullptr);
    }

    model.setMode (model::catalogue::CtMode::nuendo);
    model.setJog ({});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Program program;
    auto& model = program.model;
    resetModel (model);

    const auto file = fuzzsupport::writeFile ("input.kelo", data, size);
    const bool loaded = model.loadFromFile (file).wasOk();

    const auto map = model.getCurrentMap();
    fuzzsupport::check (! loaded || map.isValid(), "a loaded map is current");

    for (auto modelId : { model::transfer::modelIdM, model::transfer::modelIdX })
    {
        const auto bytes = model::transfer::build (map, modelId, model.getRecords(), model.getJog());
        const auto header = model::transfer::headerMessage (bytes.header);
        fuzzsupport::check (header.isSysEx() && header.getRawDataSize() == (int) bytes.header.size(), "the header is one System Exclusive message");
        fuzzsupport::check (bytes.header[6] == model::catalogue::modeNumber (map.getMode()) + 1, "the header names the map's mode");

        for (const auto& payload : bytes.payloads)
            for (const auto metadata : model::transfer::blockMessages (payload))
            {
                const auto message = metadata.getMessage();
                fuzzsupport::check (message.isNoteOn (true) && message.getChannel() == 16, "a payload byte travels as a note-on on channel 16");
            }
    }

    return 0;
}
