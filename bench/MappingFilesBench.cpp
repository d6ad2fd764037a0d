/*
 * Saves one full mapping file and loads it again, 200 times in a temporary folder, then repeats
 * each save as four steps timed on their own. The load reads what the save just wrote, compares it
 * with the map and copies it into the tables that map was built from. One failed write, comparison
 * or rename fails the whole benchmark, but only the save and load medians are held to a target.
 */
#include "Bench.h"

#include "model/MappingFiles.h"
#include "model/MappingSession.h"

#include <functional>
#include <iostream>

namespace
{
constexpr int runs = 200;
constexpr double budgetMs = 1.0;

double timeOf (const std::function<void()>& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

bool benchMappingFiles()
{
    const auto folder = juce::File::createTempFile ("kelo-files");
    folder.createDirectory();
    const auto file = folder.getChildFile ("map.kelo");

    // A full map: the user-defined mode's, with all 85 controls.
    model::RecordTables records;
    const model::catalogue::JogFunction jog;
    const model::ControlMap map (model::catalogue::CtMode::userDefined, records, jog);
    std::vector<double> saves, loads, steps[4];
    bool ok = true;

    for (int run = 0; run < runs; ++run)
    {
        // The call stands left of && so that it still runs after an earlier failure; the other way
        // round, later rounds would time nothing.
        saves.push_back (timeOf ([&]
                                 { ok = model::mappingfiles::write (map.getTree(), file) && ok; }));

        loads.push_back (timeOf ([&]
                                 {
                                     // The comparison and the copy are part of the timed work, so
                                     // the load figure covers more than the read.
                                     const auto tree = model::mappingfiles::read (file);
                                     ok = tree.isEquivalentTo (map.getTree()) && ok;
                                     model::mappingfiles::copyIntoUserDefinedTable (model::ControlMap (tree), records, jog); }));

        // The same save again, step by step as the XML writer takes it: the text; a temporary file
        // beside the target, written; its flush to the disk; its rename over the target.
        juce::MemoryOutputStream text;
        steps[0].push_back (timeOf ([&]
                                    {
                                        juce::XmlElement::TextFormat format;
                                        format.lineWrapLength = 60;
                                        map.getTree().createXml()->writeTo (text, format); }));
        {
            std::unique_ptr<juce::TemporaryFile> temp;
            std::unique_ptr<juce::FileOutputStream> out;
            steps[1].push_back (timeOf ([&]
                                        {
                                            temp = std::make_unique<juce::TemporaryFile> (file);
                                            out = std::make_unique<juce::FileOutputStream> (temp->getFile());
                                            out->write (text.getData(), text.getDataSize()); }));
            // JUCE's stream buffers small writes, so text it still holds in memory goes out here,
            // ahead of the sync.
            steps[2].push_back (timeOf ([&]
                                        { out->flush(); }));
            out = nullptr;
            steps[3].push_back (timeOf ([&]
                                        { ok = temp->overwriteTargetFileWithTemporary() && ok; }));
        }
    }

    // Taken before the folder is deleted, as a missing file has size 0.
    const auto size = file.getSize();
    folder.deleteRecursively();

    if (! ok)
    {
        std::cout << "mapping files: a file did not read back as the map written" << std::endl;
        return false;
    }

    const juce::String what = " a mapping file of " + juce::String (size) + " bytes (median of " + juce::String (runs) + ")";
    bool met = reportTarget ("save" + what + ", against 1 ms", median (saves), "ms", budgetMs, 1.0);
    const char* stepNames[] = { "the XML text, built in memory",
                                "a temporary file created and written",
                                "its flush to the disk (fsync)",
                                "its rename over the target" };
    std::cout << "  the same save step by step (medians):" << std::endl;
    for (size_t i = 0; i < std::size (stepNames); ++i)
        report (juce::String ("    ") + stepNames[i], median (steps[i]), "ms", budgetMs);
    // The call comes before && met, so the load is reported even when the save missed its target.
    met = reportTarget ("load" + what + ", into the user-defined table, against 1 ms", median (loads), "ms", budgetMs, 1.0) && met;
    return met;
}
