#pragma once

#include "model/ControlMap.h"
#include "model/MappingTransfer.h"

#include <juce_events/juce_events.h>

#include <memory>

/** What the user edits and sends: one map per control mode in use and the current mode, the record
    tables a transfer sends, the jog function and the unit (Vantel M or X) shown, the output port's
    name and the settings store.

    The application owns one for its run; the editor and its widgets are handed it, and tests build
    their own. Everything here belongs to the message thread.
*/
class MappingSession
{
public:
    /** The unit whose controls the editor shows; the transfer names its model by it. */
    enum class Unit
    {
        m,
        x
    };

    /** Whether the session writes its maps into the settings store when it goes. */
    enum class Settings
    {
        written,
        untouched
    };

    /** The maps of the four modes in use, with their defaults, and the first of them current. The
        editor's session writes its maps into the settings when it goes; the command line's leaves
        them untouched.
    */
    explicit MappingSession (Settings settings = Settings::written);

    /** Writes every map into the settings store, unless made to leave the settings untouched. */
    ~MappingSession();

    catalogue::CtMode getCurrentMode() const;
    ControlMap getCurrentMap() const;

    /** Makes the map of the mode current; a mode without a map leaves no current map. */
    void setMode (catalogue::CtMode mode);

    /** Puts back the maps of the four modes in use, each with its defaults, the first of them
        current, and forgets the output port: as after start-up.
    */
    void resetMaps();

    /** Makes a map of the mode with its defaults current, in place of any map of that mode, built
        as the session builds the maps of the four modes in use (and refilling the record tables
        that mode uses the same way).
    */
    void useDefaultMap (catalogue::CtMode mode);

    RecordTables& getRecords() { return records; }
    const RecordTables& getRecords() const { return records; }

    catalogue::JogFunction getJog() const { return jog; }
    void setJog (catalogue::JogFunction newJog) { jog = newJog; }

    Unit getUnit() const { return unit; }

    /** Shows the unit; the model id becomes the unit's "plus" product until a transfer sets it. */
    void setUnit (Unit newUnit);

    void setModelId (int id);

    /** The model id of the last transfer, or of the unit last chosen. */
    int getModelId() const;

    void setOutputDeviceName (const juce::String& name);
    juce::String getOutputDeviceName() const;

    /** Reads a mapping file and makes its map current, in place of any map of the same mode. */
    juce::Result loadFromFile (const juce::File& file);

    /** Writes the current map to a file. */
    juce::Result saveToFile (const juce::File& file);

    /** Sends the current map to the surface on the stored output port; fails when the port goes
        during the transfer, which stops after the block under way.
    */
    juce::Result sendToDevice();

    /** The bytes that sendToDevice sends for the current map: its header names the unit shown
        (the Vantel M or X, not their "plus" models).
    */
    transfer::Transfer buildTransfer() const;

    /** The tree that holds every map, with the "current" property. */
    juce::ValueTree getRoot() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    RecordTables records;
    catalogue::JogFunction jog;
    Unit unit = Unit::m;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappingSession)
};
