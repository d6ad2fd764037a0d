#include "editor/EditorWidgets.h"

namespace editor
{

using namespace model::catalogue;

CtModeComboBox::CtModeComboBox()
{
    for (int mode = 0; mode <= userDefined; ++mode)
    {
        const auto name = modeDisplayName (mode);

        if (name.isNotEmpty())
            addItem (juce::String (mode + 1) + ") " + name, mode + 1);
    }

    showMode (nuendo);
}

CtMode CtModeComboBox::getSelectedMode() const
{
    const int index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, numModes) ? static_cast<CtMode> (index) : nuendo;
}

void CtModeComboBox::showMode (int mode)
{
    setSelectedItemIndex (mode < getNumItems() ? mode : -1, juce::dontSendNotification);
}

int MapComboBox::getSelectedValue() const
{
    const int index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, itemValues.size()) ? itemValues[index] : 0;
}

} // namespace editor
