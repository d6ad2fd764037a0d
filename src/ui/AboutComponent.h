#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{

/** The contents of the about box: name, version and build, the copyright line and a link to the maker. */
class AboutComponent final : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The width of the copyright Label: five pixels a character. */
    static int copyrightWidth (const juce::String& copyright);

    /** Opens a new about box over the owner's window as an asynchronous modal dialog; returns at once. */
    static void showAbout (juce::Component* owner);

    juce::Label* getTitleLabel() const { return title.get(); }
    juce::Label* getCopyrightLabel() const { return copyright.get(); }
    juce::Label* getVersionLabel() const { return version.get(); }
    juce::HyperlinkButton* getLink() const { return link.get(); }

private:
    std::unique_ptr<juce::Label> title, copyright;
    std::unique_ptr<juce::HyperlinkButton> link;
    std::unique_ptr<juce::Label> version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace ui
