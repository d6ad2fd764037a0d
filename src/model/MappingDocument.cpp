#include "model/MappingDocument.h"

#include "model/Identifiers.h"
#include "model/MappingFiles.h"

namespace model
{

MappingDocument::MappingDocument()
    : root (ids::modes)
{
    createDefaultMaps();
}

/** Building each map resets the record tables of its mode: those of HUI, or those of every other
    mode at once. The user-defined map, built last, leaves every table at its defaults.
*/
void MappingDocument::createDefaultMaps()
{
    root.removeAllChildren (nullptr);

    for (auto mode : { catalogue::CtMode::nuendo, catalogue::CtMode::logic, catalogue::CtMode::proTools, catalogue::CtMode::userDefined })
        root.appendChild (ControlMap (mode, records, jog).getTree(), nullptr);

    setMode (catalogue::CtMode::nuendo);
}

/** Found the way getMode reads a map's mode, so that a loaded map with blanks round its mode, or
    with none, is found again under the mode it stands for.
*/
juce::ValueTree MappingDocument::findMap (catalogue::CtMode mode) const
{
    for (const auto& child : root)
        if (ControlMap (child).getMode() == mode)
            return child;

    return {};
}

void MappingDocument::setMode (catalogue::CtMode mode)
{
    chosenMode = mode;
    currentMap = findMap (mode);
    root.setProperty (ids::current, catalogue::modeIdString (mode), nullptr);
}

catalogue::CtMode MappingDocument::getCurrentMode() const
{
    return getCurrentMap().getMode();
}

ControlMap MappingDocument::getCurrentMap() const
{
    return ControlMap (currentMap);
}

void MappingDocument::replaceMap (const ControlMap& map, juce::UndoManager* undo)
{
    const auto mode = map.getMode();
    const int position = root.indexOf (findMap (mode));

    if (position >= 0)
        root.removeChild (position, undo);

    root.addChild (map.getTree(), position, undo);
    setMode (mode);
}

void MappingDocument::useLoadedMap (const ControlMap& map, juce::UndoManager* undo)
{
    replaceMap (map, undo);

    if (map.getMode() == catalogue::CtMode::userDefined)
        mappingfiles::copyIntoUserDefinedTable (map, records, jog);
}

void MappingDocument::useDefaultMap (catalogue::CtMode mode)
{
    replaceMap (ControlMap (mode, records, jog));
}

transfer::Transfer MappingDocument::buildTransfer() const
{
    return transfer::build (getCurrentMap(), unit == Unit::x ? transfer::modelIdX : transfer::modelIdM, records, jog);
}

} // namespace model
