/*
 * Fills the mode list and translates between item indices and the modes or values they stand for.
 * Indices and mode numbers must agree, so the catalogue's modes have to come in number order from
 * 0.
 */
#include "editor/EditorWidgets.h"

namespace editor
{

namespace catalogue = model::catalogue;

CtModeComboBox::CtModeComboBox()
{
    for (auto mode : catalogue::allModes)
    {
        const int number = catalogue::modeNumber (mode);

        if (number <= catalogue::modeNumber (catalogue::CtMode::userDefined))
            addItem (juce::String (number + 1) + ") " + catalogue::modeDisplayName (mode), number + 1);
    }

    showMode (catalogue::CtMode::nuendo);
}

catalogue::CtMode CtModeComboBox::getSelectedMode() const
{
    const int index = getSelectedItemIndex();
    // With nothing selected the index is -1, which falls back to nuendo.
    return juce::isPositiveAndBelow (index, catalogue::numModes) ? catalogue::modeOfNumber (index) : catalogue::CtMode::nuendo;
}

void CtModeComboBox::showMode (catalogue::CtMode mode)
{
    const int number = catalogue::modeNumber (mode);
    // A mode numbered beyond the items deselects the list.
    setSelectedItemIndex (number < getNumItems() ? number : -1, juce::dontSendNotification);
}

int MapComboBox::getSelectedValue() const
{
    const int index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, itemValues.size()) ? itemValues[index] : 0;
}

} // namespace editor
