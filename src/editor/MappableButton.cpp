#include "editor/MappableButton.h"

#include "model/ControlTexts.h"
#include "model/Identifiers.h"

namespace editor
{

namespace catalogue = model::catalogue;

MappableButton::MappableButton (model::MappingSession& sessionToUse, const juce::String& buttonName)
    : TextButton (buttonName)
    , session (sessionToUse)
{
    setColour (TextButton::buttonOnColourId, juce::Colour (0xffadff2f));
}

void MappableButton::setControlRecord (juce::ValueTree recordToUse)
{
    record = recordToUse;
    controlId = record[model::ids::id].toString().getIntValue();

    if (record.isValid())
    {
        value.referTo (record.getPropertyAsValue (model::ids::value, nullptr));
        type.referTo (record.getPropertyAsValue (model::ids::type, nullptr));
        chan.referTo (record.getPropertyAsValue (model::ids::chan, nullptr));
    }
    else
    {
        // A loaded map may lack this control: the button then stands for nothing and shows nothing.
        value.referTo (juce::Value (juce::var (0)));
        type.referTo (juce::Value (juce::var (0)));
        chan.referTo (juce::Value());
    }

    refreshText();
}

bool MappableButton::isBound() const
{
    return controlId >= 1 && controlId <= catalogue::numControls;
}

void MappableButton::setMessageType (int code)
{
    if (isBound())
        session.getRecords().setType (session.getCurrentMode(), controlId, session.getJog(), code);

    write (type, model::ids::type, catalogue::typeNameOfCode (code));
    refreshText();
}

void MappableButton::setChannel (int channel)
{
    if (isBound())
        session.getRecords().setChannel (session.getCurrentMode(), controlId, session.getJog(), channel);

    write (chan, model::ids::chan, channel);
    refreshText();
}

void MappableButton::setValue (int newValue)
{
    if (isBound())
        session.getRecords().setData (session.getCurrentMode(), controlId, session.getJog(), newValue);

    write (value, model::ids::value, newValue);
    refreshText();
}

void MappableButton::write (juce::Value& property, const juce::Identifier& name, const juce::var& newValue)
{
    // The Values refer to the record's properties, but a Value cannot take an undo manager per write.
    if (record.isValid())
        record.setProperty (name, newValue, session.getUndoManager());
    else
        property = newValue;
}

void MappableButton::refreshText()
{
    const auto displayText = getDisplayText();

    if (label != nullptr)
        label->setText (displayText, juce::dontSendNotification);
    else
        setButtonText (displayText);

    // What screen readers say: the control's name, and the message it sends.
    setTitle (model::controlTexts::controlName (controlId));
    setDescription (describeMessage (displayText));
}

juce::String MappableButton::describeMessage (const juce::String& displayText) const
{
    if (! isBound())
        return displayText;

    return model::controlTexts::describeMessage (displayText, session.getCurrentMode(), controlId, session.getRecords(), session.getJog());
}

juce::String MappableButton::getDisplayText() const
{
    // A button is bound before it is shown; one bound to no control has nothing to say.
    if (! isBound())
        return {};

    const int v = value.getValue().toString().getIntValue();
    return model::controlTexts::messageLabel (session.getCurrentMode(), kind, controlId, v, session.getRecords(), session.getJog());
}

void MappableButton::setSharedWith (const juce::String& otherNames)
{
    if (otherNames == sharedWith)
        return;

    sharedWith = otherNames;
    updateHelpText();
    repaint();
}

void MappableButton::setComparedDifference (const juce::String& fileMessage)
{
    if (fileMessage == comparedMessage)
        return;

    comparedMessage = fileMessage;
    updateHelpText();
    repaint();
}

void MappableButton::updateHelpText()
{
    juce::StringArray help;

    if (sharedWith.isNotEmpty())
        help.add ("Its message is also sent by " + sharedWith);

    if (comparedMessage.isNotEmpty())
        help.add ("The compared file sends " + comparedMessage);

    setHelpText (help.joinIntoString ("; "));
}

void MappableButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    TextButton::paintButton (g, highlighted, down);

    // Corners, not outlines: the outline is what selection and hovering change, and the corners
    // stay clear of the message that a button of the control panel shows in its middle. The
    // comparison's corner is the left one, so a control can carry both marks.
    if (isMarkedShared())
        paintCorner (g, juce::Colour (sharedMarkColour), true);

    if (isMarkedCompared())
        paintCorner (g, juce::Colour (comparedMarkColour), false);
}

void MappableButton::paintCorner (juce::Graphics& g, juce::Colour colour, bool right)
{
    // The dark edge keeps it apart from the picture's orange, red, yellow and blue buttons.
    const auto size = (float) juce::jlimit (7, 11, juce::jmin (getWidth(), getHeight()) * 2 / 5);
    const auto edge = right ? (float) getWidth() - 1.0f : 1.0f;
    const auto inner = right ? edge - size : edge + size;
    juce::Path corner;
    corner.addTriangle (inner, 1.0f, edge, 1.0f, edge, 1.0f + size);
    g.setColour (colour);
    g.fillPath (corner);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (corner, juce::PathStrokeType (1.0f));
}

void MappableButton::mouseDown (const juce::MouseEvent& e)
{
    // A right click opens the control's menu: it must not click, which would switch a jog page.
    if (e.mods.isPopupMenu())
    {
        if (onMenu != nullptr)
            onMenu();
        return;
    }

    TextButton::mouseDown (e);
}

void MappableButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        TextButton::mouseUp (e);
}

} // namespace editor
