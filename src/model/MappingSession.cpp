#include "model/MappingSession.h"

#include "model/Identifiers.h"
#include "model/MappingFiles.h"
#include "model/MappingTransfer.h"
#include "model/SettingsStore.h"
#include "platform/MidiService.h"
#include "platform/SafeXml.h"

#include "protocol/Products.h"

#include <chrono>
#include <thread>

using namespace catalogue;

namespace
{
/** The settings key of the folder of the mapping file last saved or loaded. */
constexpr const char* lastFolderKey = "lastFolder";

/** The settings key of the maps and the current mode: the "modes" tree as one line of XML. */
constexpr const char* modesKey = "modes";
} // namespace

/** What a change leaves behind besides its tree writes: the record tables, the current mode, and
    the version of each mode's map (which says whether it is saved).
*/
struct MappingSession::State
{
    RecordTables records;
    int mode = nuendo;
    std::array<int, numModes> versions {};
};

class MappingSession::Impl
{
public:
    explicit Impl (Settings settingsIn)
        : settings (settingsIn)
    {
        properties = std::make_unique<SettingsStore>();
        root = juce::ValueTree (ids::modes);
    }

    virtual ~Impl() = default;

    /** Building each map resets the record tables of its mode: those of HUI, or those of every
        other mode at once. The user-defined map, built last, leaves every table at its defaults.
    */
    void createDefaultMaps (RecordTables& records, JogFunction jog)
    {
        root.removeAllChildren (nullptr);

        for (auto mode : { nuendo, logic, proTools, userDefined })
            root.appendChild (ControlMap (mode, records, jog).getTree(), nullptr);

        setMode (nuendo);
    }

    /** The first map whose "mode" reads as that mode, the way getMode reads it, so that a loaded
        map with blanks round its mode, or with none, is found again under the mode it stands for.
    */
    juce::ValueTree findMap (CtMode mode) const
    {
        for (const auto& child : root)
            if (ControlMap (child).getMode() == mode)
                return child;

        return {};
    }

    void setMode (CtMode mode)
    {
        currentModeIndex = mode;
        currentMap = findMap (mode);
        root.setProperty (ids::current, modeIdString (mode), nullptr);
    }

    /** Writes the maps as they were last saved, loaded or sent into the settings store; runs when
        the model is destroyed, and restoreFromSettings reads them at the next start.
    */
    void saveSettings()
    {
        if (settings == Settings::untouched)
            return;

        auto& common = properties->getCommonSettings();

        // One line of XML with its declaration (the framework's own Xml setter would drop it).
        if (const auto xml = savedRoot().createXml())
            common.setValue (modesKey, xml->toString (juce::XmlElement::TextFormat().singleLine()));
    }

    /** The maps as the user last kept them (saved, loaded or sent), with the current mode: what
        the quit question's Discard leaves behind.
    */
    juce::ValueTree savedRoot() const
    {
        juce::ValueTree saved (ids::modes);
        saved.copyPropertiesFrom (root, nullptr);

        for (const auto& map : root)
        {
            const auto mode = (size_t) ControlMap (map).getMode();

            if (versions[mode] == savedVersions[mode])
                saved.appendChild (map.createCopy(), nullptr);
            else if (savedMaps[mode].isValid())
                saved.appendChild (savedMaps[mode].createCopy(), nullptr);
        }

        return saved;
    }

    /** Puts the map in place of any map of its mode, or adds it, and makes it current. */
    void replaceMap (const ControlMap& map, juce::UndoManager* undo = nullptr)
    {
        const auto mode = map.getMode();
        const int position = root.indexOf (findMap (mode));

        if (position >= 0)
            root.removeChild (position, undo);

        root.addChild (map.getTree(), position, undo);
        setMode (mode);
    }

    bool hasUnsavedChanges() const
    {
        for (int m = 0; m < numModes; ++m)
            if (versions[(size_t) m] != savedVersions[(size_t) m] && findMap ((CtMode) m).isValid())
                return true;

        return false;
    }

    void markSaved (int mode)
    {
        if (juce::isPositiveAndBelow (mode, numModes))
        {
            savedVersions[(size_t) mode] = versions[(size_t) mode];
            savedMaps[(size_t) mode] = findMap ((CtMode) mode).createCopy();
        }
    }

    /** Every map as it stands counts as saved, and there is nothing to undo: as at start. */
    void forgetChanges()
    {
        undoManager.clearUndoHistory();
        versions = {};
        savedVersions = {};

        for (int m = 0; m < numModes; ++m)
            savedMaps[(size_t) m] = findMap ((CtMode) m).createCopy();
    }

    juce::UndoManager undoManager;
    int changeDepth = 0;
    State changeStart;

    /** Each change gives the modes it touched a new version; saving, loading and sending a mode's
        map make its version the saved one.
    */
    std::array<int, numModes> versions {}, savedVersions {};

    /** Each mode's map as it was when its version last became the saved one (invalid for a mode
        that had no map then).
    */
    std::array<juce::ValueTree, numModes> savedMaps;
    int lastVersion = 0;
    bool reportedUnsaved = false;

    const Settings settings;
    int modelId = transfer::modelIdM;
    int currentModeIndex = 1;
    std::unique_ptr<SettingsStore> properties;
    juce::ValueTree root;
    juce::ValueTree currentMap;
    juce::String outputDeviceName;
};

//==============================================================================
MappingSession::MappingSession (Settings settings)
    : impl (std::make_unique<Impl> (settings))
{
    impl->createDefaultMaps (records, jog);
    impl->forgetChanges();
}

MappingSession::~MappingSession()
{
    impl->saveSettings();
}

void MappingSession::restoreFromSettings()
{
    if (impl->settings == Settings::untouched)
        return;

    // The settings file comes from outside: it goes through the same guard as a mapping file, and
    // each map it holds is taken only as a mapping file's would be.
    const auto xml = platform::parseUntrustedXml (impl->properties->getCommonSettings().getValue (modesKey));

    if (xml == nullptr || ! xml->hasTagName (ids::modes.toString()))
        return;

    for (auto* element : xml->getChildIterator())
    {
        const ControlMap map (mappingfiles::mapFromXml (*element));

        if (! map.isValid())
            continue;

        impl->replaceMap (map);

        if (map.getMode() == userDefined)
            mappingfiles::copyIntoUserDefinedTable (map, records, jog);
    }

    const auto current = xml->getStringAttribute (ids::current.toString());
    const auto mode = modeFromId (current);
    impl->setMode (modeIdString (mode) == current && impl->findMap (mode).isValid() ? mode : nuendo);

    impl->forgetChanges();
    reportUnsavedChanges();
}

void MappingSession::useDefaultMap (CtMode mode)
{
    impl->replaceMap (ControlMap (mode, records, jog));
}

void MappingSession::resetMaps()
{
    impl->createDefaultMaps (records, jog);
    impl->outputDeviceName.clear();
    impl->forgetChanges();
    reportUnsavedChanges();
}

CtMode MappingSession::getCurrentMode() const
{
    return getCurrentMap().getMode();
}

void MappingSession::setUnit (Unit newUnit)
{
    unit = newUnit;
    impl->modelId = unit == Unit::x ? orvel::productIds::vantelXPlus : orvel::productIds::vantelMPlus;
}

ControlMap MappingSession::getCurrentMap() const
{
    return ControlMap (impl->currentMap);
}

void MappingSession::setMode (CtMode mode)
{
    impl->setMode (mode);
}

void MappingSession::setModelId (int id)
{
    impl->modelId = id;
}

int MappingSession::getModelId() const
{
    return impl->modelId;
}

void MappingSession::setOutputDeviceName (const juce::String& name)
{
    impl->outputDeviceName = name;
}

juce::String MappingSession::getOutputDeviceName() const
{
    return impl->outputDeviceName;
}

juce::Result MappingSession::saveToFile (const juce::File& file)
{
    if (! impl->currentMap.isValid())
        return juce::Result::fail ("Could not save current mapping to disk");

    if (! mappingfiles::write (impl->currentMap, file))
        return juce::Result::fail ("Failed to write mapping file");

    impl->markSaved (ControlMap (impl->currentMap).getMode());
    reportUnsavedChanges();
    return juce::Result::ok();
}

juce::Result MappingSession::loadFromFile (const juce::File& file)
{
    juce::String whyNot;
    const ControlMap map (mappingfiles::read (file, whyNot));

    if (! map.isValid())
        return juce::Result::fail ("Could not load mapping data\n" + whyNot);

    const auto mode = map.getMode();

    {
        const Change change (*this, "Load " + file.getFileName());
        impl->replaceMap (map, getUndoManager());

        if (mode == userDefined)
            mappingfiles::copyIntoUserDefinedTable (map, records, jog);
    }

    impl->markSaved (mode);
    reportUnsavedChanges();
    return juce::Result::ok();
}

juce::Result MappingSession::sendToDevice()
{
    const auto map = getCurrentMap();
    const auto& name = impl->outputDeviceName;

    if (name.isEmpty())
        return juce::Result::fail ("No device selected");

    auto& midi = platform::MidiService::get();
    const int index = midi.getOutputNames().indexOf (name);

    if (index < 0)
        return juce::Result::fail (name + ": device does not exist");

    auto port = midi.openOutput (index);

    if (port == nullptr)
        return juce::Result::fail (name + ": could not open device");

    impl->modelId = unit == Unit::x ? transfer::modelIdX : transfer::modelIdM;
    const auto bytes = buildTransfer();

    // The system takes messages for a port that has gone without complaint, so the transfer looks
    // for the port after every block and at the end: a surface unplugged midway is no success.
    auto portIsPresent = [&]
    { return midi.getOutputNames().contains (name); };

    const auto disconnected = juce::Result::fail (name + ": device was disconnected during the transfer");

    port->sendMessageNow (transfer::headerMessage (bytes.header));

    for (const auto& payload : bytes.payloads)
    {
        port->sendBlockOfMessagesNow (transfer::blockMessages (payload));
        const auto pauseEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds (transfer::blockPauseMs);

        // The look for the port takes its time out of the pause, which still lasts its whole
        // length: through the system's sequencer it asks after every client, which may take a
        // good part of a millisecond.
        if (! portIsPresent())
            return disconnected;

        // A sleep may end early where the system counts it in whole milliseconds (Windows' does):
        // the pause ends by the clock, not by the sleep.
        while (std::chrono::steady_clock::now() < pauseEnds)
            std::this_thread::sleep_until (pauseEnds);
    }

    port->sendMessageNow (transfer::closingMessage());

    if (! portIsPresent())
        return disconnected;

    impl->markSaved (map.getMode());
    reportUnsavedChanges();
    return juce::Result::ok();
}

transfer::Transfer MappingSession::buildTransfer() const
{
    return transfer::build (getCurrentMap(), unit == Unit::x ? transfer::modelIdX : transfer::modelIdM, records, jog);
}

juce::ValueTree MappingSession::getRoot() const
{
    return impl->root;
}

//==============================================================================
/** The ends of a change in the undo history: the first puts back the state before the change when
    it is undone, the last the state after it when it is redone. Each runs after the tree writes
    between them (undo goes backwards), so the mode they make current finds its map in place.
*/
class MappingSession::StateMark final : public juce::UndoableAction
{
public:
    enum class End
    {
        start,
        finish
    };

    StateMark (MappingSession& sessionIn, State stateIn, End endIn)
        : session (sessionIn)
        , state (std::move (stateIn))
        , end (endIn)
    {
    }

    bool perform() override
    {
        // The first perform comes as the change is recorded, when this state is the one in place.
        if (end == End::finish && std::exchange (recorded, true))
            session.restoreState (state);

        return true;
    }

    bool undo() override
    {
        if (end == End::start)
            session.restoreState (state);

        return true;
    }

private:
    MappingSession& session;
    const State state;
    const End end;
    bool recorded = false;
};

MappingSession::Change::Change (MappingSession& sessionIn, const juce::String& name)
    : session (sessionIn)
{
    auto& impl = *session.impl;

    if (impl.changeDepth++ > 0)
        return;

    impl.changeStart = session.captureState();
    impl.undoManager.beginNewTransaction (name);
    impl.undoManager.perform (new StateMark (session, impl.changeStart, StateMark::End::start));
}

MappingSession::Change::~Change()
{
    auto& impl = *session.impl;

    if (--impl.changeDepth > 0)
        return;

    auto after = session.captureState();
    const auto& before = impl.changeStart;
    const bool treesChanged = impl.undoManager.getNumActionsInCurrentTransaction() > 1;

    if (! treesChanged && after.records == before.records && after.mode == before.mode)
    {
        impl.undoManager.undoCurrentTransactionOnly();
        return;
    }

    // The map written is the one current after the change: edits, pastes and resets write the map
    // shown, a load puts its map in place and shows it. A reset changes the record tables of other
    // modes too, and with them what their maps send.
    juce::Array<int> touched;

    if (treesChanged)
        touched.add (after.mode);

    for (int m = 0; m < numModes; ++m)
    {
        const bool tableChanged = isHuiMode (m) ? after.records.hui() != before.records.hui()
                                                : after.records.table (m) != before.records.table (m);
        if (tableChanged)
            touched.add (m);
    }

    const int version = ++impl.lastVersion;

    for (auto m : touched)
        if (juce::isPositiveAndBelow (m, numModes))
            after.versions[(size_t) m] = version;

    impl.versions = after.versions;
    impl.undoManager.perform (new StateMark (session, std::move (after), StateMark::End::finish));
    session.reportUnsavedChanges();
}

juce::UndoManager* MappingSession::getUndoManager()
{
    return impl->changeDepth > 0 ? &impl->undoManager : nullptr;
}

bool MappingSession::canUndo() const { return impl->undoManager.canUndo(); }
bool MappingSession::canRedo() const { return impl->undoManager.canRedo(); }

bool MappingSession::undo()
{
    // Not inside a change: its tree writes would join the step being taken back.
    return impl->changeDepth == 0 && impl->undoManager.undo();
}

bool MappingSession::redo()
{
    return impl->changeDepth == 0 && impl->undoManager.redo();
}

bool MappingSession::hasUnsavedChanges() const
{
    return impl->hasUnsavedChanges();
}

juce::Array<CtMode> MappingSession::getUnsavedModes() const
{
    juce::Array<CtMode> modes;

    for (int m = 0; m < numModes; ++m)
        if (impl->versions[(size_t) m] != impl->savedVersions[(size_t) m] && impl->findMap ((CtMode) m).isValid())
            modes.add ((CtMode) m);

    return modes;
}

MappingSession::State MappingSession::captureState() const
{
    return { records, impl->currentModeIndex, impl->versions };
}

void MappingSession::restoreState (const State& state)
{
    records = state.records;
    impl->versions = state.versions;
    impl->setMode ((CtMode) state.mode);
    reportUnsavedChanges();
}

void MappingSession::reportUnsavedChanges()
{
    const bool unsaved = impl->hasUnsavedChanges();

    if (unsaved != impl->reportedUnsaved)
    {
        impl->reportedUnsaved = unsaved;

        if (onUnsavedChangesChanged != nullptr)
            onUnsavedChangesChanged();
    }
}

juce::File MappingSession::getLastFolder() const
{
    const auto path = impl->properties->getCommonSettings().getValue (lastFolderKey);

    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File folder (path);
    return folder.isDirectory() ? folder : juce::File();
}

void MappingSession::setLastFolder (const juce::File& folder)
{
    if (impl->settings == Settings::untouched || folder == juce::File())
        return;

    impl->properties->getCommonSettings().setValue (lastFolderKey, folder.getFullPathName());
}
