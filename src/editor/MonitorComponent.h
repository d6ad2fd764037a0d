#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

namespace editor
{

/** The monitor: every message from the connected surface, newest last, as one line each (time,
    bytes, what it is, and the control that sends it under the current map). It keeps the last
    maxLines lines; real-time messages (clock, active sensing, ...) are left out unless asked for.
    Paused, it takes no new lines until resumed. Under a flood it only queues the lines it is given
    and shows them at most 25 times a second, so the editor stays responsive.
*/
class MonitorComponent final : public juce::Component,
                               private juce::ListBoxModel,
                               private juce::Timer
{
public:
    struct Line
    {
        juce::String time, bytes, what, control;
        bool realTime = false;
    };

    static constexpr int maxLines = 2000;

    MonitorComponent();
    ~MonitorComponent() override;

    /** Adds a line unless paused, or real-time and those are hidden. */
    void add (Line line);

    int getNumLines() const { return (int) lines.size(); }
    const Line& getLine (int index) const { return lines[(size_t) index]; }

    /** Every line kept, as text, one per line with its fields separated by two spaces. */
    juce::String getText() const;

    void clear();
    void setPaused (bool shouldPause);
    bool isPaused() const { return paused; }
    void setShowingRealTime (bool shouldShow);
    bool isShowingRealTime() const { return showRealTime; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::deque<Line> lines;
    bool paused = false, showRealTime = false, changed = false;

    juce::ListBox list { "Messages" };
    juce::TextButton pauseButton { "Pause" }, clearButton { "Clear" }, copyButton { "Copy" };
    juce::ToggleButton realTimeButton { "Show real-time messages" };

    int getNumRows() override { return getNumLines(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorComponent)
};

/** The monitor's own window; closing it hides it. */
class MonitorWindow final : public juce::DocumentWindow
{
public:
    MonitorWindow();

    MonitorComponent& getMonitor() { return monitor; }

    void closeButtonPressed() override { setVisible (false); }

    /** Escape and F2 close it, as F2 opens it. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    MonitorComponent monitor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorWindow)
};

} // namespace editor
