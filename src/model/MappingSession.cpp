#include "model/MappingSession.h"

#include "model/Identifiers.h"
#include "model/MappingFiles.h"
#include "model/SettingsStore.h"
#include "platform/SafeXml.h"

namespace model
{

namespace
{
/** The settings key of the folder of the mapping file last saved or loaded. */
constexpr const char* lastFolderKey = "lastFolder";
constexpr const char* recentFilesKey = "recentFiles"; // absolute paths, one per line

/** The settings key of the maps and the current mode: the "modes" tree as one line of XML. */
constexpr const char* modesKey = "modes";
} // namespace

MappingSession::MappingSession (Settings settingsIn)
    : settings (settingsIn)
    , properties (std::make_unique<SettingsStore>())
{
    history.onUnsavedChangesChanged = [this]
    {
        if (onUnsavedChangesChanged != nullptr)
            onUnsavedChangesChanged();
    };
}

MappingSession::~MappingSession()
{
    saveSettings();
}

/** Writes the maps as they were last saved, loaded or sent into the settings store; runs when the
    session goes, and restoreFromSettings reads them at the next start.
*/
void MappingSession::saveSettings()
{
    if (settings == Settings::untouched)
        return;

    auto& common = properties->getCommonSettings();

    // One line of XML with its declaration (the framework's own Xml setter would drop it).
    if (const auto xml = history.savedRoot().createXml())
        common.setValue (modesKey, xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

void MappingSession::restoreFromSettings()
{
    if (settings == Settings::untouched)
        return;

    // The settings file comes from outside: it goes through the same guard as a mapping file, and
    // each map it holds is taken only as a mapping file's would be.
    const auto xml = platform::parseUntrustedXml (properties->getCommonSettings().getValue (modesKey));

    if (xml == nullptr || ! xml->hasTagName (ids::modes.toString()))
        return;

    for (auto* element : xml->getChildIterator())
    {
        const ControlMap map (mappingfiles::mapFromXml (*element));

        if (map.isValid())
            document.useLoadedMap (map);
    }

    const auto current = xml->getStringAttribute (ids::current.toString());
    const auto mode = catalogue::modeFromId (current);
    document.setMode (catalogue::modeIdString (mode) == current && document.findMap (mode).isValid() ? mode : catalogue::CtMode::nuendo);

    history.forgetChanges();
}

void MappingSession::resetMaps()
{
    document.createDefaultMaps();
    sender.setOutputDeviceName ({});
    history.forgetChanges();
}

juce::Result MappingSession::saveToFile (const juce::File& file)
{
    const auto map = getCurrentMap();

    if (! map.isValid())
        return juce::Result::fail ("Could not save current mapping to disk");

    if (! mappingfiles::write (map.getTree(), file))
        return juce::Result::fail ("Failed to write mapping file");

    history.markSaved (map.getMode());
    return juce::Result::ok();
}

juce::Result MappingSession::loadFromFile (const juce::File& file)
{
    juce::String whyNot;
    const ControlMap map (mappingfiles::read (file, whyNot));

    if (! map.isValid())
        return juce::Result::fail ("Could not load mapping data\n" + whyNot);

    {
        const Change change (*this, "Load " + file.getFileName());
        document.useLoadedMap (map, getUndoManager());
    }

    history.markSaved (map.getMode());
    return juce::Result::ok();
}

juce::Result MappingSession::sendToDevice (platform::MidiService& midi)
{
    const auto map = getCurrentMap();
    const auto sent = sender.send (midi, buildTransfer());

    if (sent.wasOk())
        history.markSaved (map.getMode());

    return sent;
}

juce::File MappingSession::getLastFolder() const
{
    const auto path = properties->getCommonSettings().getValue (lastFolderKey);

    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File folder (path);
    return folder.isDirectory() ? folder : juce::File();
}

void MappingSession::setLastFolder (const juce::File& folder)
{
    if (settings == Settings::untouched || folder == juce::File())
        return;

    properties->getCommonSettings().setValue (lastFolderKey, folder.getFullPathName());
}

juce::Array<juce::File> MappingSession::getRecentFiles() const
{
    juce::Array<juce::File> files;

    for (const auto& path : juce::StringArray::fromLines (properties->getCommonSettings().getValue (recentFilesKey)))
        if (juce::File::isAbsolutePath (path) && files.size() < maxRecentFiles)
            files.addIfNotAlreadyThere (juce::File (path));

    return files;
}

void MappingSession::addRecentFile (const juce::File& file)
{
    if (settings == Settings::untouched || file == juce::File())
        return;

    auto files = getRecentFiles();
    files.removeAllInstancesOf (file);
    files.insert (0, file);
    files.resize (juce::jmin (files.size(), maxRecentFiles));
    storeRecentFiles (files);
}

void MappingSession::removeRecentFile (const juce::File& file)
{
    if (settings == Settings::untouched)
        return;

    auto files = getRecentFiles();

    if (file == juce::File())
        files.clear();
    else
        files.removeAllInstancesOf (file);

    storeRecentFiles (files);
}

void MappingSession::storeRecentFiles (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;

    for (const auto& f : files)
        paths.add (f.getFullPathName());

    properties->getCommonSettings().setValue (recentFilesKey, paths.joinIntoString ("\n"));
}

} // namespace model
