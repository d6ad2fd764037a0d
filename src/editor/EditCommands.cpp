// Undo and redo of the changes to the maps, and copying a control's message to others.

#include "editor/ContentComponent.h"

#include "platform/gui/Prompts.h"

namespace editor
{

namespace catalogue = model::catalogue;

void ContentComponent::undo()
{
    // When the session reports that no step was undone, the display is left alone.
    if (session.undo())
        showChangedMap();
}

void ContentComponent::redo()
{
    if (session.redo())
        showChangedMap();
}

void ContentComponent::showChangedMap()
{
    // The step may have put back another mode, another map of the mode, or only its messages.
    lists.showMode (session.getCurrentMode());
    // The buttons may still be bound to the map shown before the step, so they are bound again and
    // the selected control's lists refilled.
    refreshBindings();
}

void ContentComponent::resetCurrentMap()
{
    {
        // The inner block ends the Change before the display is refreshed.
        const model::MappingSession::Change change (session, "Reset");
        session.getCurrentMap().applyModeDefaults (session.getRecords(), session.getJog(), session.getUndoManager());
    }

    refreshBindings();
}

//==============================================================================
juce::Result ContentComponent::copyMessage (MappableButton& control)
{
    return clipboard.copy (control.getControlId());
}

juce::Result ContentComponent::pasteMessage (MappableButton& control)
{
    const auto result = clipboard.paste (control.getControlId());

    // Only a successful paste needs the buttons and lists refreshed; on failure the caller gets
    // the reason in the result.
    if (result.wasOk())
        refreshBindings();

    return result;
}

juce::Result ContentComponent::pasteToEveryStrip (MappableButton& control)
{
    const auto result = clipboard.pasteToEveryStrip (control.getControlId());

    if (result.wasOk())
        refreshBindings();

    return result;
}

// Builds the menu from three reasons why an action is not possible. An empty reason enables its
// item; any other disables it and is listed below the items.
juce::PopupMenu ContentComponent::makeControlMenu (MappableButton& control)
{
    const int id = control.getControlId();
    const auto copyWhy = clipboard.whyNoCopy (id);
    const auto pasteWhy = clipboard.whyNoPaste (id);
    const auto rowWhy = clipboard.whyNoPasteToEveryStrip (id);

    // The menu opens asynchronously, so the control may be gone when an item is picked. The
    // SafePointer is null by then and the action does nothing.
    juce::Component::SafePointer<MappableButton> target (&control);
    auto showFailure = [this] (const juce::String& title, const juce::Result& result)
    {
        if (result.failed())
            prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, title, result.getErrorMessage());
    };

    juce::PopupMenu menu;
    juce::PopupMenu::Item copyItem ("Copy"), pasteItem ("Paste"), rowItem ("Paste to this control of every strip");
    copyItem.setEnabled (copyWhy.isEmpty()).setAction ([this, target]
                                                       { if (target != nullptr) copyMessage (*target); });
    // This is only text shown beside the item; it does not make the key work.
    copyItem.shortcutKeyDescription = "Ctrl+C";
    pasteItem.setEnabled (pasteWhy.isEmpty()).setAction ([this, target]
                                                         { if (target != nullptr) pasteMessage (*target); });
    pasteItem.shortcutKeyDescription = "Ctrl+V";
    // showFailure is captured by copy, since the action runs after this function has returned.
    rowItem.setEnabled (rowWhy.isEmpty()).setAction ([this, target, showFailure]
                                                     { if (target != nullptr) showFailure ("Paste", pasteToEveryStrip (*target)); });

    // Goes through pointers because the elements of an initializer list are const and could not be
    // moved from.
    for (auto* item : { &copyItem, &pasteItem, &rowItem })
        menu.addItem (std::move (*item));

    juce::StringArray reasons;

    // A reason shared by several actions appears once: if both pastes fail for the same reason,
    // the menu shows one line for them.
    for (const auto& why : { copyWhy, pasteWhy, rowWhy })
        if (why.isNotEmpty())
            reasons.addIfNotAlreadyThere (why);

    if (! reasons.isEmpty())
        menu.addSeparator();

    for (const auto& why : reasons)
        menu.addItem (juce::PopupMenu::Item (why).setEnabled (false));

    return menu;
}

void ContentComponent::openControlMenu (MappableButton& control)
{
    // The menu is about the control under the mouse, which the lists show meanwhile; a jog page
    // button is not chosen, as that would switch the page.
    const int id = control.getControlId();

    if (! catalogue::isJogPageSwitch (id) && control.isEnabled())
        selection.choose (control);

    // Returns at once, before the user has picked anything; the actions run later.
    makeControlMenu (control).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
}

} // namespace editor
