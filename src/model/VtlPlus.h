#pragma once

#include "model/ControlMap.h"

#include <juce_events/juce_events.h>

#include <memory>

/** The model: one map per control mode in use, the current mode, the output port's name
    and the settings store. A process-wide singleton, created on first access and never
    re-created after deleteInstance.
*/
class VtlPlus
{
public:
    VtlPlus();
    virtual ~VtlPlus();

    JUCE_DECLARE_SINGLETON (VtlPlus, true)

    catalogue::CtMode getCurrentMode() const;

    /** The current mode of the model, or cubase (as for a missing map) when there is no model. */
    static catalogue::CtMode currentModeOrCubase();

    /** The current map of the model, or an invalid one when there is no model. */
    static ControlMap currentMapOrNone();
    ControlMap getCurrentMap() const;

    /** Makes the map of the mode current; a mode without a map leaves no current map. */
    void setMode (catalogue::CtMode mode);

    void setModelId (int id);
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

    /** The tree that holds every map, with the "current" property. */
    juce::ValueTree getRoot() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VtlPlus)
};
