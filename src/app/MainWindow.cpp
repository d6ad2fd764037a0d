#include "app/MainWindow.h"

#include "editor/ContentComponent.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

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
    if (firstPaintSeen)
        return;

    firstPaintSeen = true;

    if (std::getenv ("KELO_EXIT_AFTER_FIRST_PAINT") == nullptr)
        return;

    // The same clock as the benchmark's, which took it just before starting this process.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::cout << "first-paint " << std::chrono::duration_cast<std::chrono::nanoseconds> (now).count() << std::endl;
    juce::JUCEApplicationBase::quit();
}
