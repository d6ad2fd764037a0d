#include "editor/ContentComponent.h"

#include "BinaryData.h"
#include "editor/SurfaceLayout.h"
#include "model/MappingTransfer.h"
#include "platform/gui/OwnedWindow.h"
#include "ui/AboutComponent.h"

using namespace catalogue;

ContentComponent::ContentComponent (MappingSession& sessionToUse)
    : session (sessionToUse)
    , tooltipWindow (nullptr, 700)
    , surfaceImageM (BinaryData::surface_m_bmp, BinaryData::surface_m_bmpSize, BinaryData::surface_m2x_png, BinaryData::surface_m2x_pngSize, layout::paintPanelM)
    , surfaceImageX (BinaryData::surface_x_bmp, BinaryData::surface_x_bmpSize, BinaryData::surface_x2x_png, BinaryData::surface_x2x_pngSize, layout::paintPanelX)
    , switchImageM (BinaryData::switch_m_png, BinaryData::switch_m_pngSize, BinaryData::switch_m2x_png, BinaryData::switch_m2x_pngSize)
    , switchImageX (BinaryData::switch_x_png, BinaryData::switch_x_pngSize, BinaryData::switch_x2x_png, BinaryData::switch_x2x_pngSize)
    , mixerSection (session)
    , controlSection (session)
{
    // A new editor shows the jog wheel itself, and the mode of the session.
    session.setJog ({});
    modeBox.showMode (session.getCurrentMode());

    // The pictures of the unit shown are decoded on other threads while the window is made, unless
    // decodePicturesAhead started that already (the unit's own picture is stored unpacked: it needs
    // no decoding).
    (showsX() ? surfaceImageX : surfaceImageM).decodeSoon();
    (showsX() ? switchImageX : switchImageM).decodeSoon();

    logoImage = juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize);

    tooltipWindow.setMillisecondsBeforeTipAppears (0);

    addAndMakeVisible (mixerSection);
    addAndMakeVisible (controlSection);
    addAndMakeVisible (statusLine);
    statusLine.onOpenMonitor = [this]
    { openMonitor(); };

    surface.onStateChange = [this] (SurfaceConnection::State state)
    { statusLine.setSurface (surface.getPortName(), SurfaceConnection::stateText (state)); };
    surface.onMessage = [this] (const juce::MidiMessage& message, juce::Time arrival)
    { surfaceSent (message, arrival); };

    if (session.getOutputDeviceName().isNotEmpty())
        surface.connect (session.getOutputDeviceName());

    session.onUnsavedChangesChanged = [this]
    { updateStatus(); };
    updateStatus();

    const std::pair<juce::Label*, juce::ComboBox*> lists[] = {
        { &modeLabel, &modeBox },
        { &messageLabel, &messageBox },
        { &channelLabel, &channelBox },
        { &msgTypeLabel, &msgTypeBox }
    };
    const char* texts[] = { "Control Mode", "Message", "Channel", "Msg Type" };

    for (size_t i = 0; i < std::size (lists); ++i)
    {
        auto [label, list] = lists[i];
        addAndMakeVisible (*label);
        label->setText (texts[i], juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*list);
        // JUCE gives a list's chosen item as its accessible title; the description names the list.
        list->setDescription (texts[i]);
    }

    for (auto* list : { &messageBox, &channelBox, &msgTypeBox })
        list->setWantsKeyboardFocus (false);

    for (auto* list : std::initializer_list<juce::ComboBox*> { &modeBox, &messageBox, &channelBox, &msgTypeBox })
        list->addListener (this);

    struct ToolbarEntry
    {
        CommandButton* button;
        const char* text;
        const char* description;
    };

    const ToolbarEntry toolbar[] = {
        { &saveButton, "Save File", "Saves the current mapping to a file" },
        { &loadButton, "Load File", "Loads a mapping from a file" },
        { &sendButton, "Send Data", "Sends the current mapping to the surface" },
        { &firmwareButton, "Firmware Upgrade", "Upgrades the firmware of a device" },
        { &connectButton, "Connect", "Chooses the MIDI port of the surface" }
    };

    for (auto [button, text, description] : toolbar)
    {
        addAndMakeVisible (*button);
        button->setButtonText (text);
        button->setTitle (text);
        button->setDescription (description);
    }

    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*> (child))
            command->addListener (this);

    for (auto* panel : std::initializer_list<juce::Component*> { &mixerSection, &controlSection })
        for (auto* child : panel->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->addListener (this);

    for (int id = 1; id <= numControls; ++id)
        if (auto* control = getControl (id))
            control->onMenu = [this, control]
            { openControlMenu (*control); };

    // Its keys (M, X, R, F1, F2, Ctrl+Z...) work before anything in it has been clicked: the window
    // hands it the focus it gets.
    setWantsKeyboardFocus (true);

    // The editor paints all of its area: the window need not paint its background underneath.
    setOpaque (true);
    setSize (layout::editorWidthM, 576);
}

ContentComponent::~ContentComponent()
{
    session.onUnsavedChangesChanged = nullptr;
}

void ContentComponent::decodePicturesAhead()
{
    // A new session shows the Vantel M; its surface is stored unpacked, its switch decoded here.
    ScaledPicture::decodeAhead (BinaryData::switch_m_png, BinaryData::switch_m_pngSize);
}

bool ContentComponent::arePicturesReady() const
{
    return (showsX() ? surfaceImageX : surfaceImageM).isReady() && (showsX() ? switchImageX : switchImageM).isReady();
}

//==============================================================================
juce::Rectangle<int> ContentComponent::variantSwitchBounds() const
{
    const auto& image = showsX() ? switchImageX : switchImageM;
    return { 416 - image.getWidth() / 2, 24, image.getWidth(), image.getHeight() };
}

juce::Rectangle<int> ContentComponent::logoBounds() const
{
    return { 34, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2 };
}

void ContentComponent::resized()
{
    const int h = getHeight();

    modeBox.setBounds (45, h - 65, 200, 22);
    msgTypeBox.setBounds (modeBox.getRight() + 30, h - 65, 110, 22);
    channelBox.setBounds (msgTypeBox.getRight() + 30, h - 65, 110, 22);
    messageBox.setBounds (channelBox.getRight() + 30, h - 65, 200, 22);

    for (auto [label, list] : { std::pair<juce::Label*, juce::ComboBox*> { &modeLabel, &modeBox }, { &msgTypeLabel, &msgTypeBox }, { &channelLabel, &channelBox }, { &messageLabel, &messageBox } })
        label->setBounds (list->getX(), h - 85, list->getWidth(), 22);

    firmwareButton.setBounds (65, h - 33, 94, 23);
    connectButton.setBounds (65 + 94 + 184, h - 33, 94, 23);
    sendButton.setBounds (connectButton.getX() + 106, h - 33, 94, 23);
    loadButton.setBounds (sendButton.getX() + 106, h - 33, 94, 23);
    saveButton.setBounds (loadButton.getX() + 106, h - 33, 94, 23);

    const auto switchArea = variantSwitchBounds();
    mixerSection.setBounds (0, switchArea.getBottom(), 786, 500);

    if (! showsX())
        controlSection.setBounds (mixerSection.getRight(), 22, 450, h);

    // Right of the four lists on the M; the X, narrower, has room for it only beside the
    // firmware button, under the first two lists.
    statusLine.setCompact (showsX());
    statusLine.setBounds (showsX() ? juce::Rectangle<int> (163, h - 41, 176, 41) : juce::Rectangle<int> (770, h - 81, 220, 60));
}

void ContentComponent::paint (juce::Graphics& g)
{
    // The unit's picture comes with the background and the panel under it (paintPanel), and covers
    // the whole editor.
    auto& picture = showsX() ? surfaceImageX : surfaceImageM;
    jassert (juce::Rectangle<int> (picture.getWidth(), picture.getHeight()).contains (getLocalBounds()));
    picture.drawAt (g, {});

    g.drawImage (logoImage, logoBounds().toFloat());
    (showsX() ? switchImageX : switchImageM).drawAt (g, variantSwitchBounds().getPosition());

    const auto text = getHoverText();

    if (text.isNotEmpty())
    {
        const juce::Rectangle<float> box (mousePosition.x, mousePosition.y - 10.0f, hoverSwitch ? 185.0f : 51.8f, 20.0f);
        g.setColour (juce::Colour (0xdfffffff));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (juce::Colours::black);
        const juce::Rectangle<int> textArea ((int) box.getX(), (int) box.getY(), (int) box.getWidth(), (int) box.getHeight());
        g.drawText (text, textArea, juce::Justification::centred, true);
    }
}

juce::String ContentComponent::getHoverText() const
{
    if (hoverSwitch)
        return "Vantel M <=> Vantel X";

    if (hoverAbout)
        return "About..";

    return {};
}

//==============================================================================
void ContentComponent::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.position;
    hoverSwitch = variantSwitchBounds().contains (e.getPosition());
    hoverAbout = logoBounds().contains (e.getPosition());
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    hoverAbout = false;
    hoverSwitch = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
    if (variantSwitchBounds().contains (e.getPosition()))
    {
        setVariant (! showsX());
        repaint();
    }
    else if (logoBounds().contains (e.getPosition()))
    {
        hoverAbout = false;
        repaint();
        showAbout();
    }
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    // Letters arrive upper-case on some systems and as typed on others.
    const int code = key.getKeyCode() < 0x80 ? (int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode())
                                             : key.getKeyCode();

    // With the command key: undo, redo, copy and paste, and no switch of the unit.
    if (key.getModifiers().isCommandDown())
    {
        const bool shift = key.getModifiers().isShiftDown();

        auto* selected = findSelectedControl();

        if (code == 'Z' && ! shift)
            undo();
        else if ((code == 'Z' && shift) || code == 'Y')
            redo();
        else if (code == 'C' && selected != nullptr)
            copyMessage (*selected);
        else if (code == 'V' && selected != nullptr)
            pasteMessage (*selected);
        else
            return Component::keyPressed (key);

        return true;
    }

    switch (code)
    {
        case 'M':
            setVariant (false);
            repaint();
            break;

        case 'X':
            setVariant (true);
            repaint();
            break;

        case 'R':
            resetCurrentMap();
            break;

        default:
            if (code == juce::KeyPress::F1Key)
                showAbout();
            else if (code == juce::KeyPress::F2Key)
                openMonitor();
            break;
    }

    // Every key travels on, so Escape still reaches the window.
    return Component::keyPressed (key);
}

void ContentComponent::setVariant (bool x)
{
    // The X has no control section: a control of it chosen on the M is not there to edit.
    if (x)
        if (auto* selected = findSelectedControl(); selected != nullptr && selected->getParentComponent() == &controlSection)
            clearSelection();

    session.setUnit (x ? MappingSession::Unit::x : MappingSession::Unit::m);
    controlSection.setVisible (! x);

    setSize (x ? layout::editorWidthX : layout::editorWidthM, getHeight());
    updateStatus();
}

void ContentComponent::openMonitor()
{
    if (monitorWindow == nullptr)
        monitorWindow = std::make_unique<MonitorWindow>();

    if (! monitorWindow->isOnDesktop())
        platform::showOver (*monitorWindow, this);

    monitorWindow->setVisible (true);
    monitorWindow->toFront (true);
}

void ContentComponent::surfaceSent (const juce::MidiMessage& message, juce::Time arrival)
{
    // The map, the mode, the jog page or the unit change only between turns of the message loop:
    // one table serves all the messages of a turn.
    if (! messageTableIsFresh)
    {
        messageTable = surfaceMessages::MessageTable (session);
        messageTableIsFresh = true;
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ContentComponent> (this)]
                                         {
                                             if (safe != nullptr)
                                                 safe->messageTableIsFresh = false; });
    }

    const auto line = surfaceMessages::monitorLine (message, arrival, messageTable, previousMessage);
    previousMessage = message;

    if (monitorWindow == nullptr)
        monitorWindow = std::make_unique<MonitorWindow>();

    monitorWindow->getMonitor().add ({ line.time, line.bytes, line.meaning, line.control, surfaceMessages::isRealTime (message) });

    if (line.controlId > 0)
    {
        touchedControl.id = line.controlId;
        touchedControl.triggerAsyncUpdate();
    }
}

void ContentComponent::TouchedControl::handleAsyncUpdate()
{
    auto* control = editor.getControl (id);

    // A control already shown stays as it is: a fader moved sends many messages.
    if (control == nullptr || ! control->isVisible() || ! control->getParentComponent()->isVisible() || control == editor.shownControl)
        return;

    editor.selectControl (*control);
}

void ContentComponent::showAbout()
{
    AboutComponent::showAbout (this);
}

void ContentComponent::openFirmwareUpgrade()
{
    if (onFirmwareUpgrade != nullptr)
        onFirmwareUpgrade (showsX() ? transfer::modelIdX : transfer::modelIdM);
}

//==============================================================================
void ContentComponent::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        saveFile();
    else if (button == &loadButton)
        loadFile();
    else if (button == &sendButton)
        sendData();
    else if (button == &connectButton)
        connect();
    else if (button == &firmwareButton)
        openFirmwareUpgrade();
    else if (auto* control = dynamic_cast<MappableButton*> (button))
        selectControl (*control);
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    editSelectedControl (box);
}

MappableButton* ContentComponent::getControl (int id) const
{
    if (auto* b = mixerSection.getButton (id))
        return b;

    return controlSection.getButton (id);
}
