#pragma once

#include "model/Catalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor
{

/** A button of the toolbar. */
class CommandButton final : public juce::TextButton
{
public:
    CommandButton() = default;
    ~CommandButton() override = default;

    /** When set, a right-click (or Ctrl-click on a Mac) calls it instead of pressing the button. */
    std::function<void()> onPopupMenu;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu() && onPopupMenu != nullptr)
            onPopupMenu();
        else
            juce::TextButton::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! (e.mods.isPopupMenu() && onPopupMenu != nullptr))
            juce::TextButton::mouseUp (e);
    }
};

/** The list of the control modes that the editor offers: "1) MCP" to "4) User Defined (MCP)".
    Item index i stands for mode number i.
*/
class CtModeComboBox final : public juce::ComboBox
{
public:
    CtModeComboBox();
    ~CtModeComboBox() override = default;

    /** The mode of the selected item. Only asked after the user picked one. */
    model::catalogue::CtMode getSelectedMode() const;

    /** Selects, without notification, the item of a mode; no item for a mode the list lacks. */
    void showMode (model::catalogue::CtMode mode);

    /** Whether the list has an item for the mode. */
    bool offersMode (model::catalogue::CtMode mode) const { return juce::isPositiveAndBelow (model::catalogue::modeNumber (mode), getNumItems()); }
};

/** A list that remembers one integer per item, in item order. */
class MapComboBox final : public juce::ComboBox
{
public:
    MapComboBox() = default;
    ~MapComboBox() override = default;

    /** The value of the selected item; 0 when none is selected or it has no value. */
    int getSelectedValue() const;

    juce::Array<int> itemValues;
};

} // namespace editor
