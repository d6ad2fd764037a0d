#include "app/MainWindow.h"

#include "editor/ContentComponent.h"
#include "firmware/CatalogueTrust.h"
#include "model/SettingsStore.h"
#include "platform/gui/Display.h"
#include "wizard/FirmwareUpgradeComponent.h"

namespace app
{

MainApp::MainWindow::MainWindow (const juce::String& title, model::MappingSession& session, const Services& services)
    : DocumentWindow (title,
                      juce::Colour (backgroundArgb),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      false)
    , firmwareServices { services.midi, services.prompts, services.transfers }
{
    // The native window is made once, at its final size and place, and then shown. A DocumentWindow
    // put on the desktop as it is constructed gets a native window at its first size, 128 x 128, and
    // a new one for each change of style; shown before it is sized, it is framed at 128 x 128 by the
    // window manager, and the real size becomes a second request, which on a busy machine now and
    // then does not take.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    auto* editor = new editor::ContentComponent (session, services.midi, services.prompts, &services.pictures);
    editor->onFirmwareUpgrade = [this, editor] (int presetProductId)
    {
        // Read at each opening, so that a key the user has just added counts.
        firmwareMemory.trustedKeys = model::SettingsStore().readValue (firmware::trustedKeysSetting);
        wizard::launchFirmwareUpgrade (presetProductId, editor, true, true, firmwareMemory, firmwareServices);
    };
    setContentOwned (editor, true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);

    // The framework paints a new window at the next tick of its display timer, which comes up to
    // a frame after the window manager has put the window on the screen, and now and then before
    // it, into a window nobody sees yet, which is then painted again. So the window asks the
    // window system every millisecond whether it is on the screen yet, and paints as soon as it is
    // and the pictures are decoded (on other threads, as the program started: painting before
    // would wait for them, holding their decoding's buffers and the window's image at once).
    // While the window manager takes the window in, the framework can for a moment read the size
    // the native window was created with (1 x 1) and take it for the window's; its first paint
    // then sets that size for good. So the window paints early only at the size it was made with,
    // and with the window system agreeing; otherwise the framework paints it as it always does.
    madeBounds = getBounds();
    shownAt = juce::Time::getMillisecondCounter();
    startTimer (1);
}

void MainApp::MainWindow::timerCallback()
{
    auto* peer = getPeer();

    // Past a few seconds the framework's own painting will have done it long before.
    if (peer == nullptr || juce::Time::getMillisecondCounter() - shownAt > 5000)
    {
        stopTimer();
        return;
    }

    if (getWidth() != madeBounds.getWidth() || getHeight() != madeBounds.getHeight())
        return;

    if (auto* editor = dynamic_cast<editor::ContentComponent*> (getContentComponent()); editor != nullptr && ! editor->arePicturesReady())
        return;

    if (! platform::isOnScreen (*peer))
        return;

    stopTimer();
    repaint();
    peer->performAnyPendingRepaintsNow();
}

void MainApp::MainWindow::closeButtonPressed()
{
    requestQuit();
}

void MainApp::MainWindow::requestQuit()
{
    // The editor asks first about changes that would be lost; the system's own requests to quit
    // go straight to systemRequestedQuit, which asks nothing.
    auto quit = []
    {
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
    };

    if (auto* editor = dynamic_cast<editor::ContentComponent*> (getContentComponent()))
        editor->askToQuit (quit);
    else
        quit();
}

bool MainApp::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // The same way out as the close button, which a running firmware upgrade holds back.
        requestQuit();
        return true;
    }

    return DocumentWindow::keyPressed (key);
}

void MainApp::MainWindow::focusGained (FocusChangeType)
{
    // The window system gives its focus to the window only once the window manager has taken the
    // window in and made it active, well after it was made; the framework then gives the keyboard
    // focus back to whatever in the window had it last, or, at the first time, to the window
    // itself, whose keys (but Escape) would never reach the editor. So the window passes it on.
    if (auto* editor = getContentComponent(); editor != nullptr && editor->getWantsKeyboardFocus())
        editor->grabKeyboardFocus();
}

void MainApp::MainWindow::paintOverChildren (juce::Graphics&)
{
    firstPaint.painted ([this]
                        { return getPeer() != nullptr && platform::isOnScreen (*getPeer()); });
}

} // namespace app
