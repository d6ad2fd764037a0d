#pragma once

#include "editor/EditorWidgets.h"
#include "editor/Selection.h"

namespace editor
{

/** The four lists under the picture, each under its name: the control mode, and the selected
    control's message type, channel and message (or function), which they show and, in the
    user-defined mode, edit.
*/
class MessageLists final : public juce::Component,
                           private juce::ComboBox::Listener
{
public:
    MessageLists (model::MappingSession& session, Selection& selection);
    ~MessageLists() override;

    /** Its size: the lists side by side, the names over them. */
    static constexpr int width = 710, height = 42;

    /** Shows the control's message in the three lists, or empties them for nullptr. */
    void show (MappableButton* control);

    /** Selects the item of the mode, telling no one. */
    void showMode (model::catalogue::CtMode mode) { modeBox.showMode (mode); }

    /** The user chose a mode in the list. */
    std::function<void (model::catalogue::CtMode)> onModeChosen;

    /** The user changed the selected control's message, inside the change that holds the edit. */
    std::function<void()> onEdited;

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    CtModeComboBox& getModeBox() { return modeBox; }
    MapComboBox& getMessageBox() { return messageBox; }
    MapComboBox& getChannelBox() { return channelBox; }
    MapComboBox& getMsgTypeBox() { return msgTypeBox; }
    juce::Label& getMessageLabel() { return messageLabel; }

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void fill (MapComboBox& list, MappableButton& control);
    void editSelectedControl (juce::ComboBox* list);

    model::MappingSession& session;
    Selection& selection;
    juce::Label modeLabel, messageLabel, msgTypeLabel, channelLabel;
    CtModeComboBox modeBox;
    MapComboBox messageBox, channelBox, msgTypeBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageLists)
};

} // namespace editor
