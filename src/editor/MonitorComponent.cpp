/*
 * Keeps a limited queue of message lines and shows it in a list box, with buttons to pause, clear,
 * copy and filter. Adding a line only stores it and sets a flag; a timer sees the flag and
 * refreshes the list, so a burst of lines costs one refresh per tick. The queue has no lock, so
 * lines must be added on the message thread, where the timer and painting read it. The window only
 * hides when closed, which keeps the lines.
 */
#include "editor/MonitorComponent.h"

namespace editor
{

namespace
{
// Where each field of a line starts, from the left of the list.
constexpr int bytesX = 86, whatX = 200, controlX = 470;
constexpr int headerHeight = 20;
} // namespace

MonitorComponent::MonitorComponent()
{
    setName ("Monitor");
    list.setModel (this);
    list.setRowHeight (18);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    addAndMakeVisible (list);

    pauseButton.onClick = [this]
    { setPaused (! paused); };
    clearButton.onClick = [this]
    { clear(); };
    copyButton.onClick = [this]
    { juce::SystemClipboard::copyTextToClipboard (getText()); };
    // A click flips the toggle before onClick runs, so the state read here is already the new one.
    realTimeButton.onClick = [this]
    { setShowingRealTime (realTimeButton.getToggleState()); };

    for (juce::Component* c : { (juce::Component*) &pauseButton, (juce::Component*) &clearButton, (juce::Component*) &copyButton, (juce::Component*) &realTimeButton })
        addAndMakeVisible (*c);

    setSize (720, 420);
    startTimerHz (25);
}

MonitorComponent::~MonitorComponent()
{
    // The list holds a pointer to this object as its model and is destroyed after this body, so
    // the pointer is taken away first.
    list.setModel (nullptr);
}

void MonitorComponent::add (Line line)
{
    // Filtering happens on arrival: a line refused here is not kept, and resuming or showing
    // real-time messages later does not bring it back.
    if (paused || (line.realTime && ! showRealTime))
        return;

    lines.push_back (std::move (line));

    if ((int) lines.size() > maxLines)
        lines.pop_front();

    changed = true;
}

juce::String MonitorComponent::getText() const
{
    juce::String text;

    for (const auto& line : lines)
        text << line.time << "  " << line.bytes << "  " << line.what << "  " << line.control << "\n";

    return text;
}

void MonitorComponent::clear()
{
    lines.clear();
    changed = true;
    // Runs the refresh at once, so the list empties without waiting for the next tick.
    timerCallback();
}

void MonitorComponent::setPaused (bool shouldPause)
{
    paused = shouldPause;
    pauseButton.setButtonText (paused ? "Resume" : "Pause");
}

void MonitorComponent::setShowingRealTime (bool shouldShow)
{
    showRealTime = shouldShow;
    realTimeButton.setToggleState (shouldShow, juce::dontSendNotification);
}

void MonitorComponent::paint (juce::Graphics& g)
{
    // The columns' names over the list.
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // The headings use the rows' column offsets, shifted by the list's position, and lie in the
    // strip that resized leaves above the list.
    const int x = list.getX(), y = list.getY() - headerHeight, w = list.getWidth();
    g.drawText ("Time", x + 4, y, bytesX - 8, headerHeight, juce::Justification::centredLeft, true);
    g.drawText ("Bytes", x + bytesX, y, whatX - bytesX - 4, headerHeight, juce::Justification::centredLeft, true);
    g.drawText ("Message", x + whatX, y, controlX - whatX - 4, headerHeight, juce::Justification::centredLeft, true);
    // The last column takes the remaining width, which would be negative for a list narrower than
    // 474 pixels.
    g.drawText ("Control", x + controlX, y, juce::jmax (0, w - controlX - 4), headerHeight, juce::Justification::centredLeft, true);
}

void MonitorComponent::resized()
{
    // At 720 by 420 the margins leave 704 by 404; buttons, gap and headings take 26 + 6 + 20, so
    // the list is 352 high.
    auto area = getLocalBounds().reduced (8);
    auto buttons = area.removeFromBottom (26);
    area.removeFromBottom (6);
    area.removeFromTop (headerHeight);
    list.setBounds (area);

    for (auto* b : { &pauseButton, &clearButton, &copyButton })
    {
        b->setBounds (buttons.removeFromLeft (80).reduced (0, 1));
        buttons.removeFromLeft (6);
    }

    realTimeButton.setBounds (buttons.removeFromLeft (220));
}

void MonitorComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows beyond the last one, and getLine does not check its index.
    if (row < 0 || row >= getNumLines())
        return;

    if (selected)
        g.fillAll (juce::Colour (0xffd8e4f8));

    const auto& line = getLine (row);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f));
    const int w = width;
    g.drawText (line.time, 4, 0, bytesX - 8, height, juce::Justification::centredLeft, true);
    g.drawText (line.bytes, bytesX, 0, whatX - bytesX - 4, height, juce::Justification::centredLeft, true);
    g.drawText (line.what, whatX, 0, controlX - whatX - 4, height, juce::Justification::centredLeft, true);
    g.drawText (line.control, controlX, 0, juce::jmax (0, w - controlX - 4), height, juce::Justification::centredLeft, true);
}

void MonitorComponent::timerCallback()
{
    if (! changed)
        return;

    changed = false;
    list.updateContent();
    // Once the queue is full the row count stays at 2000 while every line moves up a row, so the
    // rows must be redrawn even though the count is unchanged.
    list.repaint();

    // Each refresh scrolls to the newest line, even if the user had scrolled up; pausing stops new
    // lines from causing this.
    if (getNumLines() > 0)
        list.scrollToEnsureRowIsOnscreen (getNumLines() - 1);
}

MonitorWindow::MonitorWindow()
    : DocumentWindow ("Monitor", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), DocumentWindow::closeButton, false)
{
    // The framework's own title bar, as the about box has: a native one asks the window manager
    // for properties that a display without one lacks.
    setUsingNativeTitleBar (false);
    // The monitor is a member, so the window must not delete it. The true makes the window fit the
    // size set in the monitor's constructor.
    setContentNonOwned (&monitor, true);
    setResizable (true, false);
    setResizeLimits (480, 240, 2000, 1600);
}

bool MonitorWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::F2Key)
    {
        setVisible (false);
        return true;
    }

    return DocumentWindow::keyPressed (key);
}

} // namespace editor
