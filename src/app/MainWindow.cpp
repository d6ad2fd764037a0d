#include "app/MainWindow.h"

#include "editor/ContentComponent.h"

MainApp::MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title,
                      juce::Colour (backgroundArgb),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      false)
{
    // The native window is made once, at its final size and place, and then shown. Made at once,
    // it would be shown at the 128 x 128 a DocumentWindow starts with and sized afterwards; the
    // window manager's answer to that first size can then arrive after the real one, and since
    // the window follows its content's size, the content would shrink to 128 x 128 and take the
    // window with it.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentOwned (new ContentComponent(), true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);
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
        // The same way out as the close button, which a running firmware upgrade holds back.
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
        return true;
    }

    return DocumentWindow::keyPressed (key);
}

void MainApp::MainWindow::paintOverChildren (juce::Graphics&)
{
    firstPaint.painted();
}
