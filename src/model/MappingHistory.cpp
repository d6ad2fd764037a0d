#include "model/MappingHistory.h"

#include "model/Identifiers.h"

namespace model
{

/** The ends of a change in the undo history: the first puts back the state before the change when
    it is undone, the last the state after it when it is redone. Each runs after the tree writes
    between them (undo goes backwards), so the mode they make current finds its map in place.
*/
class MappingHistory::StateMark final : public juce::UndoableAction
{
public:
    enum class End
    {
        start,
        finish
    };

    StateMark (MappingHistory& historyIn, State stateIn, End endIn)
        : history (historyIn)
        , state (std::move (stateIn))
        , end (endIn)
    {
    }

    bool perform() override
    {
        // The first perform comes as the change is recorded, when this state is the one in place.
        if (end == End::finish && std::exchange (recorded, true))
            history.restoreState (state);

        return true;
    }

    bool undo() override
    {
        if (end == End::start)
            history.restoreState (state);

        return true;
    }

private:
    MappingHistory& history;
    const State state;
    const End end;
    bool recorded = false;
};

//==============================================================================
MappingHistory::MappingHistory (MappingDocument& documentIn)
    : document (documentIn)
{
    forgetChanges();
}

MappingHistory::~MappingHistory() = default;

MappingHistory::Change::Change (MappingHistory& historyIn, const juce::String& name)
    : history (historyIn)
{
    history.beginChange (name);
}

MappingHistory::Change::~Change()
{
    history.endChange();
}

void MappingHistory::beginChange (const juce::String& name)
{
    if (changeDepth++ > 0)
        return;

    changeStart = captureState();
    undoManager.beginNewTransaction (name);
    undoManager.perform (new StateMark (*this, changeStart, StateMark::End::start));
}

void MappingHistory::endChange()
{
    if (--changeDepth > 0)
        return;

    auto after = captureState();
    const auto& before = changeStart;
    const bool treesChanged = undoManager.getNumActionsInCurrentTransaction() > 1;

    if (! treesChanged && after.records == before.records && after.mode == before.mode)
    {
        undoManager.undoCurrentTransactionOnly();
        return;
    }

    // The map written is the one current after the change: edits, pastes and resets write the map
    // shown, a load puts its map in place and shows it. A reset changes the record tables of other
    // modes too, and with them what their maps send.
    juce::Array<catalogue::CtMode> touched;

    if (treesChanged)
        touched.add (after.mode);

    for (auto m : catalogue::allModes)
    {
        const bool tableChanged = catalogue::isHuiMode (m) ? after.records.hui() != before.records.hui()
                                                           : after.records.table (m) != before.records.table (m);
        if (tableChanged)
            touched.add (m);
    }

    const int version = ++lastVersion;

    for (auto m : touched)
        if (catalogue::isMode (catalogue::modeNumber (m)))
            after.versions[(size_t) catalogue::modeNumber (m)] = version;

    versions = after.versions;
    undoManager.perform (new StateMark (*this, std::move (after), StateMark::End::finish));
    reportUnsavedChanges();
}

juce::UndoManager* MappingHistory::getUndoManager()
{
    return changeDepth > 0 ? &undoManager : nullptr;
}

bool MappingHistory::canUndo() const { return undoManager.canUndo(); }
bool MappingHistory::canRedo() const { return undoManager.canRedo(); }

bool MappingHistory::undo()
{
    // Not inside a change: its tree writes would join the step being taken back.
    return changeDepth == 0 && undoManager.undo();
}

bool MappingHistory::redo()
{
    return changeDepth == 0 && undoManager.redo();
}

MappingHistory::State MappingHistory::captureState() const
{
    return { document.getRecords(), document.getChosenMode(), versions };
}

void MappingHistory::restoreState (const State& state)
{
    document.getRecords() = state.records;
    versions = state.versions;
    document.setMode (state.mode);
    reportUnsavedChanges();
}

//==============================================================================
void MappingHistory::markSaved (catalogue::CtMode mode)
{
    if (juce::isPositiveAndBelow ((int) mode, catalogue::numModes))
    {
        savedVersions[(size_t) catalogue::modeNumber (mode)] = versions[(size_t) catalogue::modeNumber (mode)];
        savedMaps[(size_t) catalogue::modeNumber (mode)] = document.findMap (mode).createCopy();
    }

    reportUnsavedChanges();
}

void MappingHistory::forgetChanges()
{
    undoManager.clearUndoHistory();
    versions = {};
    savedVersions = {};

    for (int m = 0; m < catalogue::numModes; ++m)
        savedMaps[(size_t) m] = document.findMap ((catalogue::CtMode) m).createCopy();

    reportUnsavedChanges();
}

bool MappingHistory::isUnsaved (catalogue::CtMode mode) const
{
    return versions[(size_t) catalogue::modeNumber (mode)] != savedVersions[(size_t) catalogue::modeNumber (mode)] && document.findMap (mode).isValid();
}

bool MappingHistory::hasUnsavedChanges() const
{
    return ! getUnsavedModes().isEmpty();
}

juce::Array<catalogue::CtMode> MappingHistory::getUnsavedModes() const
{
    juce::Array<catalogue::CtMode> modes;

    for (auto m : catalogue::allModes)
        if (isUnsaved (m))
            modes.add (m);

    return modes;
}

juce::ValueTree MappingHistory::savedRoot() const
{
    const auto root = document.getRoot();
    juce::ValueTree saved (ids::modes);
    saved.copyPropertiesFrom (root, nullptr);

    for (const auto& map : root)
    {
        const auto mode = ControlMap (map).getMode();

        if (! isUnsaved (mode))
            saved.appendChild (map.createCopy(), nullptr);
        else if (savedMaps[(size_t) catalogue::modeNumber (mode)].isValid())
            saved.appendChild (savedMaps[(size_t) catalogue::modeNumber (mode)].createCopy(), nullptr);
    }

    return saved;
}

void MappingHistory::reportUnsavedChanges()
{
    const bool unsaved = hasUnsavedChanges();

    if (unsaved != reportedUnsaved)
    {
        reportedUnsaved = unsaved;

        if (onUnsavedChangesChanged != nullptr)
            onUnsavedChangesChanged();
    }
}

} // namespace model
