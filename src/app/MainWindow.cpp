#include "app/MainWindow.h"

#include "editor/ContentComponent.h"

MainApp::MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title,
                      juce::Colour (backgroundArgb),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new ContentComponent(), true);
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
