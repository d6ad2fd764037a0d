#pragma once

#include "app/FirstPaintProbe.h"
#include "app/MainApp.h"

/** The one window of the program: fixed size, centred, minimise and close buttons only. */
class MainApp::MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& title);

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Only for the start-up benchmark (see FirstPaintProbe). */
    void paintOverChildren (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundArgb = 0xffeeeeee;

    /** A menu bar model with no menus; it is never installed, so the window shows no menu bar. */
    class MenuBar final : public juce::MenuBarModel
    {
    public:
        juce::StringArray getMenuBarNames() override { return {}; }
        juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
        void menuItemSelected (int, int) override {}
    };

private:
    FirstPaintProbe firstPaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
