#include "editor/PanelLabels.h"

namespace panels
{
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float fontHeight, bool legendBackground)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain).withTypefaceStyle ("Regular"));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);

    if (legendBackground)
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x0affffff));

    return label;
}

void useClearEditorColours (juce::Label& label)
{
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace panels
