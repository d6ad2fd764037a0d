#include "editor/PanelLabels.h"

namespace editor
{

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

    // A Label also follows its text as a Value, so each setText posts it a message, which it then
    // ignores: 80 messages each time the editor is made or switches mode. These labels take their
    // text only through setText, so they need not follow it. (The listener is a private base of
    // Label; a C-style cast is the conversion the language allows to it.)
    label->getTextValue().removeListener ((juce::Value::Listener*) label.get());

    return label;
}

void useClearEditorColours (juce::Label& label)
{
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace panels

} // namespace editor
