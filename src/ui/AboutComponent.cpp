/*
 * Builds a fixed-size box of three labels and a link, and shows it in a modal dialog. The
 * constructor creates and styles the children before it sets the size, which triggers the layout.
 * The dialog owns the content and outlives the call that opens it.
 */
#include "ui/AboutComponent.h"

#include "platform/gui/OwnedWindow.h"

namespace ui
{

namespace
{
const juce::String copyrightText = KELO_COPYRIGHT;
const juce::String websiteUrl = KELO_WEBSITE_URL;

// The labels are read-only; the editor colours match the label's own text on a clear background.
void styleLabel (juce::Label& label, const juce::Font& font, juce::Justification justification)
{
    label.setFont (font);
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffeeeeee));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace

AboutComponent::AboutComponent()
{
    title = std::make_unique<juce::Label> ("new label", TRANS ("Vantel M/X Kelo"));
    addAndMakeVisible (*title);
    styleLabel (*title, juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold"), juce::Justification::centred);

    copyright = std::make_unique<juce::Label> ("CopyrightLabel", TRANS (copyrightText));
    addAndMakeVisible (*copyright);
    styleLabel (*copyright, juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"), juce::Justification::centredLeft);

    link = std::make_unique<juce::HyperlinkButton> (TRANS ("About Us"), juce::URL (websiteUrl));
    addAndMakeVisible (*link);
    link->setTooltip (TRANS (websiteUrl));
    link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffff0000));

    version = std::make_unique<juce::Label> ("VersionLabel", juce::String ("v") + "2.00" + " Build " + "2d");
    addAndMakeVisible (*version);
    styleLabel (*version, juce::Font (18.0f, juce::Font::plain).withTypefaceStyle ("Regular"), juce::Justification::centred);

    // Must stay last: setSize calls resized() at once, which dereferences all four children.
    setSize (500, 278);
}

AboutComponent::~AboutComponent() = default;

int AboutComponent::copyrightWidth (const juce::String& text)
{
    // A third of the 15-point font height per character: 40 characters give 40 * 15 / 3 = 200
    // pixels. The factor lies just above a third, so the cast does not lose a pixel.
    return (int) ((float) text.length() * 15.0f * 0.33333334f);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff222222));
}

void AboutComponent::resized()
{
    // At a width of 500 the title spans x 10 to 490, and the version starts at y 128, where the
    // title ends (72 + 56).
    title->setBounds (getWidth() / 2 - 240, 72, 480, 56);
    // Measured from the label's text, so a translated line gets a width of its own.
    copyright->setBounds (13, 243, copyrightWidth (copyright->getText()), 24);
    link->setBounds (393, getHeight() - 36, 94, 24);
    version->setBounds (getWidth() / 2 - 234, 128, 150, 24);
}

void AboutComponent::showAbout (juce::Component* owner)
{
    juce::DialogWindow::LaunchOptions options;
    // Ownership passes through the options to the dialog, which deletes the content with itself.
    options.content.setOwned (new AboutComponent());
    options.dialogTitle = "About Vantel M/X Kelo";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = owner;

    // Deleted by the framework when the user closes it.
    auto* dialog = options.create();
    platform::showOver (*dialog, owner);
    // The last argument has the dialog deleted when its modal state ends, so the pointer must not
    // be kept.
    dialog->enterModalState (true, nullptr, true);
}

} // namespace ui
