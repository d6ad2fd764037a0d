#include "editor/StatusLine.h"

StatusLine::StatusLine()
{
    setName ("StatusLine");

    for (auto* label : { &surface, &selection, &change })
    {
        label->setFont (juce::Font (12.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setBorderSize ({ 0, 2, 0, 2 });
        label->setMinimumHorizontalScale (0.7f);
        addAndMakeVisible (*label);
    }

    monitorButton.setTooltip ("What the surface sends (F2)");
    monitorButton.setWantsKeyboardFocus (false);
    monitorButton.onClick = [this]
    {
        if (onOpenMonitor != nullptr)
            onOpenMonitor();
    };
    addAndMakeVisible (monitorButton);

    setSurface ({}, {});
    setSelection ({}, {});
    setMapChanged (false);
}

void StatusLine::setSurface (const juce::String& portName, const juce::String& state)
{
    surface.setText (portName.isEmpty() ? juce::String ("No surface connected") : portName + ": " + state, juce::dontSendNotification);
}

void StatusLine::setSelection (const juce::String& controlName, const juce::String& message)
{
    juce::String text ("No control selected");

    if (controlName.isNotEmpty())
        text = message.isNotEmpty() ? controlName + ": " + message : controlName;

    selection.setText (text, juce::dontSendNotification);
}

void StatusLine::setMapChanged (bool changed)
{
    change.setText (changed ? "Map changed since saved, loaded or sent" : "Map unchanged since saved, loaded or sent", juce::dontSendNotification);
}

void StatusLine::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;

    for (auto* label : { &surface, &selection, &change })
        label->setFont (juce::Font (compact ? 11.0f : 12.0f));

    resized();
}

void StatusLine::resized()
{
    auto area = getLocalBounds();
    const int rowHeight = area.getHeight() / 3;
    auto top = area.removeFromTop (rowHeight);
    monitorButton.setBounds (top.removeFromRight (compact ? 46 : 54));
    surface.setBounds (top);
    selection.setBounds (area.removeFromTop (rowHeight));
    change.setBounds (area);
}
