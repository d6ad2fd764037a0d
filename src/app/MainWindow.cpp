#include "app/MainWindow.h"

namespace
{
/** The window's content until the editor takes its place. */
class PlainContent final : public juce::Component
{
public:
    PlainContent() { setSize (1000, 576); }
};
} // namespace

MainApp::MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title,
                      juce::Colour (backgroundArgb),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new PlainContent(), true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    setResizable (false, false);
}

void MainApp::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

bool MainApp::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplication::quit();
        return true;
    }

    return DocumentWindow::keyPressed (key);
}
