#pragma once

#include "model/MappingSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor
{

/** One selectable control of the surface picture, bound to one control record of the current map.

    It shows what the control does: in HUI mode the function's name, in the MCP modes the message
    ("CC16", "PB.1", "C#(4)"), on its Label when it has one, otherwise on itself.
*/
class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton (model::MappingSession& session, const juce::String& buttonName = {});
    ~MappableButton() override = default;

    void setLabel (juce::Label* labelToUse) { label = labelToUse; }
    juce::Label* getLabel() const { return label; }

    void setKind (model::catalogue::ControlKind k) { kind = k; }
    model::catalogue::ControlKind getKind() const { return kind; }

    /** Binds the button to a control record of the current map, then refreshes its text. */
    void setControlRecord (juce::ValueTree record);
    int getControlId() const { return controlId; }

    /** False until bound, and while bound to a control that the current map lacks. */
    bool isBound() const;

    /** These write the current mode's record table (not in HUI mode), then the bound record (as part
        of the session's change under way, if any), and refresh.
    */
    void setMessageType (int code);
    void setChannel (int channel);
    void setValue (int value);

    int getValue() const { return (int) value.getValue(); }

    virtual void refreshText();
    virtual juce::String getDisplayText() const;

    /** Marks the control as one whose message others send too, with a corner in sharedMarkColour;
        otherNames names them ("Strip 1 record, Lock"), and screen readers hear it as the control's
        help. An empty text takes the mark away.
    */
    void setSharedWith (const juce::String& otherNames);
    bool isMarkedShared() const { return sharedWith.isNotEmpty(); }

    static constexpr juce::uint32 sharedMarkColour = 0xffff40c0;

    /** Marks the control as one whose message differs from that of the file the editor compares
        with, with a corner in comparedMarkColour; fileMessage is the file's message in words, which
        screen readers hear as part of the control's help. An empty text takes the mark away.
    */
    void setComparedDifference (const juce::String& fileMessage);
    bool isMarkedCompared() const { return comparedMessage.isNotEmpty(); }

    static constexpr juce::uint32 comparedMarkColour = 0xff20d8ff;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Called by a press of the right mouse button, which does not click the button. */
    std::function<void()> onMenu;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    /** The message in words, for screen readers: "Note C#(4), channel 1", "Controller 74, channel 5". */
    juce::String describeMessage (const juce::String& displayText) const;

    /** The help that screen readers hear: who else sends the message, and what the compared file sends. */
    void updateHelpText();

    /** A corner of the button in a mark's colour, at the right or the left. */
    void paintCorner (juce::Graphics& g, juce::Colour colour, bool right);

    /** Writes a property of the bound record, through the undo manager of the change under way. */
    void write (juce::Value& property, const juce::Identifier& name, const juce::var& newValue);

    model::MappingSession& session;
    juce::Label* label = nullptr;
    int controlId = -1;
    model::catalogue::ControlKind kind = model::catalogue::ControlKind::button;
    juce::ValueTree record;
    juce::Value value { juce::var (0) }, type { juce::var (0) }, chan;
    juce::String sharedWith, comparedMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};

} // namespace editor
