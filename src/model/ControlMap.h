#pragma once

#include "model/RecordTables.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

/** The mapping document of one control mode: a "map" tree holding 85 "control" trees.

    A ControlMap is a handle on its tree (juce::ValueTree cannot be derived from): copies
    share one tree, and it holds nothing but that handle.
*/
class ControlMap
{
public:
    /** A map of the given mode, with its defaults. Rewrites the record tables (see applyModeDefaults). */
    ControlMap (catalogue::CtMode mode, RecordTables& records, catalogue::JogFunction jog);

    /** A handle on an existing tree; nothing is initialised. */
    explicit ControlMap (const juce::ValueTree& tree);

    /** The mode named by the "mode" property; anything unrecognised reads as cubase. */
    catalogue::CtMode getMode() const;

    /** Re-initialises the record tables for this map's mode (for any mode but HUI, that resets the
        tables of every mode but HUI) and copies its default messages into every control; the
        controls' writes go through undoManager when one is given.
    */
    void applyModeDefaults (RecordTables& records, catalogue::JogFunction jog, juce::UndoManager* undoManager = nullptr);

    int getNumControls() const { return catalogue::numControls; }
    juce::ValueTree getControlAt (int position) const;
    juce::ValueTree getControlById (int id) const;

    const juce::ValueTree& getTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }

private:
    void resetControls();

    juce::ValueTree tree;
};

} // namespace model
