// A bare JUCE window of the size of Kelo's main window, built from the same JUCE code: the floor
// for Kelo's start-up time and memory. With KELO_EXIT_AFTER_FIRST_PAINT set it prints the
// monotonic clock at its first paint and quits, as Kelo's main window does.

#include "app/FirstPaintProbe.h"
#include "platform/gui/Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class BareWindow final : public juce::DocumentWindow
{
public:
    BareWindow()
        : DocumentWindow ("Bare window", juce::Colour (0xffeeeeee), DocumentWindow::minimiseButton | DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (true);
        auto* content = new juce::Component();
        content->setSize (1000, 576);
        setContentOwned (content, true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
        setResizable (false, false);
    }

    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }

    void paintOverChildren (juce::Graphics&) override
    {
        firstPaint.painted ([this]
                            { return getPeer() != nullptr && platform::isOnScreen (*getPeer()); });
    }

private:
    app::FirstPaintProbe firstPaint;
};

class BareApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "KeloBareWindow"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override { window = std::make_unique<BareWindow>(); }
    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<BareWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareApp)
