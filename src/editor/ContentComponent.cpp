#include "editor/ContentComponent.h"

#include "BinaryData.h"
#include "editor/SurfaceLayout.h"
#include "editor/SurfacePicture.h"
#include "model/ControlMap.h"
#include "model/Identifiers.h"
#include "model/MappingTransfer.h"
#include "platform/gui/OwnedWindow.h"
#include "ui/AboutComponent.h"

namespace editor
{

namespace catalogue = model::catalogue;

namespace layout
{
namespace
{
constexpr int editorHeight = 576;

/** The logo and the M/X switch (centred on switchCentreX) stand at the top. */
constexpr int logoX = 34, logoY = 24, switchCentreX = 416, switchY = 24;

/** The mixer lies under the switch; the control panel right of it reaches above and below it. */
constexpr int mixerWidth = 786, mixerHeight = 500, controlPanelY = 22, controlPanelWidth = 450;

/** The lists, and below them the toolbar, lie above the editor's bottom edge by these. */
constexpr int listsX = 45, listsAboveBottom = 85, toolbarX = 65, toolbarAboveBottom = 33;

/** The status line lies right of the four lists on the M; the X, narrower, has room for it only
    beside the firmware button, under the first two lists.
*/
constexpr int statusXOnM = 770, statusAboveBottomOnM = 81, statusWidthOnM = 220, statusHeightOnM = 60;
constexpr int statusXOnX = 163, statusAboveBottomOnX = 41, statusWidthOnX = 176, statusHeightOnX = 41;

/** The buttons of the comparison and the picture stand one above the other at the right end of
    the strip at the top.
*/
constexpr int documentButtonWidth = 124, documentButtonHeight = 20, documentButtonGap = 2, documentButtonsInset = 10;

/** The hover box stands right of the mouse, its middle at the mouse's height. */
constexpr float hoverBoxRise = 10.0f, hoverBoxHeight = 20.0f, hoverBoxCorner = 5.0f;
constexpr float hoverBoxWidthOnSwitch = 185.0f, hoverBoxWidthOnLogo = 51.8f;
} // namespace
} // namespace layout

ContentComponent::ContentComponent (model::MappingSession& sessionToUse, platform::MidiService& midi, platform::Prompts& promptsToUse, PictureDecoder* decodedAhead)
    : session (sessionToUse)
    , prompts (promptsToUse)
    , tooltipWindow (nullptr, 700)
    , surfaceImageM (BinaryData::surface_m_bmp, BinaryData::surface_m_bmpSize, BinaryData::surface_m2x_png, BinaryData::surface_m2x_pngSize, layout::paintPanelM)
    , surfaceImageX (BinaryData::surface_x_bmp, BinaryData::surface_x_bmpSize, BinaryData::surface_x2x_png, BinaryData::surface_x2x_pngSize, layout::paintPanelX)
    , switchImageM (BinaryData::switch_m_png, BinaryData::switch_m_pngSize, BinaryData::switch_m2x_png, BinaryData::switch_m2x_pngSize)
    , switchImageX (BinaryData::switch_x_png, BinaryData::switch_x_pngSize, BinaryData::switch_x2x_png, BinaryData::switch_x2x_pngSize)
    , mixerSection (session)
    , controlSection (session)
    , toolbar (session, *this, midi, prompts)
    , surfaceRouter (session, selection, midi)
{
    // A new editor shows the jog wheel itself, and the mode of the session.
    session.setJog ({});
    lists.showMode (session.getCurrentMode());

    // The pictures of the unit shown are decoded on other threads while the window is made, unless
    // decodePicturesAhead started that already (the unit's own picture is stored unpacked: it needs
    // no decoding).
    if (decodedAhead != nullptr)
        for (auto* picture : { &surfaceImageM, &surfaceImageX, &switchImageM, &switchImageX })
            picture->takeDecodeFrom (*decodedAhead);

    (showsX() ? surfaceImageX : surfaceImageM).decodeSoon();
    (showsX() ? switchImageX : switchImageM).decodeSoon();

    logoImage = juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize);

    tooltipWindow.setMillisecondsBeforeTipAppears (0);

    addAndMakeVisible (mixerSection);
    addAndMakeVisible (controlSection);
    addAndMakeVisible (statusLine);
    statusLine.onOpenMonitor = [this]
    { openMonitor(); };

    auto& surface = surfaceRouter.getConnection();
    surface.onStateChange = [this] (model::SurfaceConnection::State)
    { showSurface(); };

    if (session.getOutputDeviceName().isNotEmpty())
        surface.connect (session.getOutputDeviceName());

    session.onUnsavedChangesChanged = [this]
    { updateStatus(); };
    updateStatus();

    // What one part does, the others show.
    selection.onChange = [this]
    {
        lists.show (selection.getSelected());
        updateStatus();
    };

    lists.onModeChosen = [this] (model::catalogue::CtMode mode)
    {
        session.setMode (mode);
        refreshBindings();
    };
    lists.onEdited = [this]
    { updateStatus(); };

    toolbar.onStatusChanged = [this]
    { updateStatus(); };
    toolbar.onMapsReplaced = [this] (model::catalogue::CtMode modeShown)
    {
        lists.showMode (modeShown);
        refreshBindings();
    };
    toolbar.onPortChosen = [this]
    {
        auto& connection = surfaceRouter.getConnection();
        connection.connect (session.getOutputDeviceName());
        showSurface();

        // A port another program holds (a DAW, on Windows) is the usual cause; the user can act on
        // it. A device that only receives takes maps all the same: nothing to warn of.
        const auto chosen = toolbar.getDirectory().findBySelector (session.getOutputDeviceName());

        if (const auto problem = connection.getProblem(); problem.isNotEmpty() && chosen.has_value() && chosen->input.has_value())
            prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Select your device", problem);
    };
    toolbar.onFirmwareUpgrade = [this]
    { openFirmwareUpgrade(); };

    addAndMakeVisible (lists);
    addAndMakeVisible (toolbar);

    const std::pair<CommandButton*, const char*> documentButtons[] = {
        { &compareButton, "Marks the controls whose message differs from a mapping file's" },
        { &exportButton, "Saves the surface's picture with every control's text, to print or share" },
    };

    for (auto [button, description] : documentButtons)
    {
        button->setDescription (description);
        button->setTooltip (description);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    exportButton.setButtonText ("Export Picture...");
    exportButton.setTitle ("Export Picture...");
    exportButton.onClick = [this]
    { exportPicture(); };
    compareButton.onClick = [this]
    { compareWithFile(); };

    for (auto* panel : std::initializer_list<SurfacePanel*> { &mixerSection, &controlSection })
    {
        for (auto* control : panel->getButtons())
        {
            control->addListener (this);
            control->onMenu = [this, control]
            { openControlMenu (*control); };
        }
    }

    // Its keys (M, X, R, F1, F2, Ctrl+Z...) work before anything in it has been clicked: the window
    // hands it the focus it gets.
    setWantsKeyboardFocus (true);

    // The editor paints all of its area: the window need not paint its background underneath.
    setOpaque (true);
    setSize (layout::editorWidthM, layout::editorHeight);
}

ContentComponent::~ContentComponent()
{
    session.onUnsavedChangesChanged = nullptr;
}

void ContentComponent::decodePicturesAhead (PictureDecoder& decoder)
{
    // A new session shows the Vantel M; its surface is stored unpacked, its switch decoded here.
    decoder.decodeAhead (BinaryData::switch_m_png, BinaryData::switch_m_pngSize);
}

bool ContentComponent::arePicturesReady() const
{
    return (showsX() ? surfaceImageX : surfaceImageM).isReady() && (showsX() ? switchImageX : switchImageM).isReady();
}

//==============================================================================
juce::Rectangle<int> ContentComponent::variantSwitchBounds() const
{
    const auto& image = showsX() ? switchImageX : switchImageM;
    return { layout::switchCentreX - image.getWidth() / 2, layout::switchY, image.getWidth(), image.getHeight() };
}

juce::Rectangle<int> ContentComponent::documentButtonsBounds() const
{
    const int right = (showsX() ? layout::editorWidthX : layout::editorWidthM) - layout::bodyMargin - layout::documentButtonsInset;
    const int height = 2 * layout::documentButtonHeight + layout::documentButtonGap;
    return { right - layout::documentButtonWidth, layout::topStripY + (layout::topStripHeight - height) / 2, layout::documentButtonWidth, height };
}

juce::Rectangle<int> ContentComponent::logoBounds() const
{
    return { layout::logoX, layout::logoY, logoImage.getWidth() / 2, logoImage.getHeight() / 2 };
}

void ContentComponent::resized()
{
    const int h = getHeight();

    lists.setBounds (layout::listsX, h - layout::listsAboveBottom, MessageLists::width, MessageLists::height);
    toolbar.setBounds (layout::toolbarX, h - layout::toolbarAboveBottom, Toolbar::width, Toolbar::height);

    const auto switchArea = variantSwitchBounds();
    mixerSection.setBounds (0, switchArea.getBottom(), layout::mixerWidth, layout::mixerHeight);

    if (! showsX())
        controlSection.setBounds (mixerSection.getRight(), layout::controlPanelY, layout::controlPanelWidth, h);

    const auto buttons = documentButtonsBounds();
    compareButton.setBounds (buttons.withHeight (layout::documentButtonHeight));
    exportButton.setBounds (buttons.withTrimmedTop (layout::documentButtonHeight + layout::documentButtonGap));

    statusLine.setCompact (showsX());
    statusLine.setBounds (showsX() ? juce::Rectangle<int> (layout::statusXOnX, h - layout::statusAboveBottomOnX, layout::statusWidthOnX, layout::statusHeightOnX)
                                   : juce::Rectangle<int> (layout::statusXOnM, h - layout::statusAboveBottomOnM, layout::statusWidthOnM, layout::statusHeightOnM));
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
        const juce::Rectangle<float> box (mousePosition.x,
                                          mousePosition.y - layout::hoverBoxRise,
                                          hoverSwitch ? layout::hoverBoxWidthOnSwitch : layout::hoverBoxWidthOnLogo,
                                          layout::hoverBoxHeight);
        g.setColour (juce::Colour (0xdfffffff));
        g.fillRoundedRectangle (box, layout::hoverBoxCorner);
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

        auto* selected = selection.getSelected();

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
        if (auto* selected = selection.getSelected(); selected != nullptr && selected->getParentComponent() == &controlSection)
            selection.clear();

    session.setUnit (x ? model::MappingSession::Unit::x : model::MappingSession::Unit::m);
    controlSection.setVisible (! x);

    setSize (x ? layout::editorWidthX : layout::editorWidthM, getHeight());
    updateStatus();
}

void ContentComponent::openMonitor()
{
    auto& monitorWindow = surfaceRouter.getMonitorWindow();

    if (! monitorWindow.isOnDesktop())
        platform::showOver (monitorWindow, this);

    monitorWindow.setVisible (true);
    monitorWindow.toFront (true);
}

void ContentComponent::showAbout()
{
    ui::AboutComponent::showAbout (this);
}

void ContentComponent::openFirmwareUpgrade()
{
    if (onFirmwareUpgrade != nullptr)
        onFirmwareUpgrade (showsX() ? model::transfer::modelIdX : model::transfer::modelIdM);
}

//==============================================================================
void ContentComponent::showSurface()
{
    auto& connection = surfaceRouter.getConnection();
    auto state = model::SurfaceConnection::stateText (connection.getState());

    if (connection.getProblem().isNotEmpty())
    {
        const auto chosen = toolbar.getDirectory().findBySelector (session.getOutputDeviceName());
        state = chosen.has_value() && ! chosen->input.has_value() ? "sending only (it has no MIDI input to listen to)"
                                                                  : "could not open it: another program (a DAW?) may be using it";
    }

    statusLine.setSurface (toolbar.describeConnected(), state);
}

void ContentComponent::buttonClicked (juce::Button* button)
{
    // The panels' buttons: the toolbar's and the lists' are their own.
    if (auto* control = dynamic_cast<MappableButton*> (button))
        selection.choose (*control);
}

void ContentComponent::refreshBindings()
{
    mixerSection.bindControls();
    controlSection.bindControls();

    if (auto* selected = selection.getSelected())
        lists.show (selected);

    updateStatus();
}

void ContentComponent::updateStatus()
{
    auto* shownControl = selection.getSelected(); // whose message the lists show

    statusLine.setMapChanged (session.getUnsavedModes().contains (session.getCurrentMode()));

    if (shownControl != nullptr)
        statusLine.setSelection (shownControl->getTitle(), shownControl->getDescription());
    else
        statusLine.setSelection ({}, {});

    // Every change of the map, the mode, the unit or the jog page comes through here.
    const auto duplicates = model::surfaceMessages::findDuplicates (session);

    for (int id = 1; id <= model::catalogue::numControls; ++id)
        if (auto* control = getControl (id))
            control->setSharedWith (model::surfaceMessages::controlNames (duplicates.othersOf (id)));

    statusLine.setAlsoSentBy (shownControl != nullptr ? model::surfaceMessages::controlNames (duplicates.othersOf (shownControl->getControlId())) : juce::String());
    statusLine.setModeOutsideList (lists.getModeBox().offersMode (session.getCurrentMode()) ? juce::String() : model::catalogue::modeDisplayName (session.getCurrentMode()));
    statusLine.setSendNotes (describeWhatIsSent (shownControl != nullptr ? shownControl->getControlId() : 0));
    showComparison (shownControl != nullptr ? shownControl->getControlId() : 0);
}

void ContentComponent::showComparison (int selectedId)
{
    // A change of the map's mode ends the comparison here.
    comparison.update();

    for (int id = 1; id <= model::catalogue::numControls; ++id)
    {
        if (auto* control = getControl (id))
        {
            const auto* difference = comparison.differenceOf (id);
            control->setComparedDifference (difference != nullptr ? difference->theirs : juce::String());
        }
    }

    statusLine.setComparison (comparison.describe (selectedId));

    const juce::String text = comparison.isOpen() ? "Close Comparison" : "Compare with File...";
    compareButton.setButtonText (text);
    compareButton.setTitle (text);
}

void ContentComponent::compareWithFile()
{
    if (comparison.isOpen())
    {
        closeComparison();
        return;
    }

    std::optional<juce::File> file;

    {
        const Toolbar::FileDialogOpen open (toolbar);
        file = prompts.chooseFileToOpen (this, "Compare with File", "*.kelo", session.getLastFolder());
    }

    if (file.has_value())
        compareWith (*file);
}

void ContentComponent::compareWith (const juce::File& file)
{
    if (const auto opened = comparison.open (file); opened.failed())
        prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Compare with File", opened.getErrorMessage());

    updateStatus();
}

void ContentComponent::closeComparison()
{
    comparison.close();
    updateStatus();
}

void ContentComponent::exportPicture()
{
    std::optional<juce::File> file;

    {
        const Toolbar::FileDialogOpen open (toolbar);
        file = prompts.chooseFileToSave (this, "Export Picture", "*.png", session.getLastFolder());
    }

    if (! file.has_value())
        return;

    if (! file->hasFileExtension ("png"))
        file = file->withFileExtension ("png");

    if (const auto written = SurfacePicture::writePng (session, *file); written.failed())
        prompts.showMessage (this, juce::MessageBoxIconType::WarningIcon, "Export Picture", written.getErrorMessage());
}

juce::StringArray ContentComponent::describeWhatIsSent (int selectedId) const
{
    namespace catalogue = model::catalogue;
    const auto mode = session.getCurrentMode();
    const auto map = session.getCurrentMap();
    juce::StringArray notes;

    // The transfer writes any button whose value is 0 as note 0 on channel 1, whatever the lists say.
    const auto& records = session.getRecords();
    const auto jog = session.getJog();
    auto shownAsNoteZero = [&]
    { return records.typeCodeOf (mode, selectedId, jog) == catalogue::noteCode && records.channelOf (mode, selectedId, jog) == 1 && records.dataOf (mode, selectedId, jog) == 0; };

    if (selectedId > 0 && ! catalogue::isHuiMode (mode) && catalogue::controlKindOf (selectedId) == catalogue::ControlKind::button
        && map.getControlById (selectedId).getProperty (model::ids::value).toString().getIntValue() == 0 && ! shownAsNoteZero())
        notes.add ("sent as note 0 on channel 1 (off)");

    // A fixed mode sends its own tables: a file of that mode with other messages shows them, but
    // they are not what the surface receives.
    if (mode != catalogue::CtMode::userDefined && map.isValid())
    {
        auto ownRecords = session.getRecords();
        const model::ControlMap defaults (mode, ownRecords, jog);

        for (int id = 1; id <= catalogue::numControls; ++id)
        {
            const auto own = defaults.getControlById (id), shown = map.getControlById (id);

            if (! own.isValid() || ! shown.isValid())
                continue;

            if (own.getProperty (model::ids::type) != shown.getProperty (model::ids::type) || own.getProperty (model::ids::chan) != shown.getProperty (model::ids::chan) || own.getProperty (model::ids::value) != shown.getProperty (model::ids::value))
            {
                notes.add ("\"" + catalogue::modeDisplayName (mode) + "\" sends its own messages, not those of the file");
                break;
            }
        }
    }

    // The jog page restored at start changes what the jog wheel's and the pages' controls send.
    if (const auto page = session.getJog().page; page != 0)
        notes.add ("jog page " + juce::String (page) + " is sent");

    return notes;
}

//==============================================================================
bool ContentComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

juce::String ContentComponent::dropRefusal (const juce::StringArray& files)
{
    if (files.size() != 1)
        return "Drop one mapping file at a time.";

    // The name is only shown; what is loaded is decided by the file's name ending and its contents.
    const auto name = files[0].fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

    if (! juce::File::isAbsolutePath (files[0]) || ! juce::File (files[0]).hasFileExtension ("kelo"))
        return name.quoted() + " is not a mapping file: Kelo loads mapping files ending in .kelo.";

    return {};
}

void ContentComponent::filesDropped (const juce::StringArray& files, int, int)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ContentComponent> (this), files]
                                     {
                                         if (safe == nullptr)
                                             return;

                                         if (const auto refusal = dropRefusal (files); refusal.isNotEmpty())
                                             safe->prompts.showMessage (safe.getComponent(), juce::MessageBoxIconType::WarningIcon, "Load Mapping", refusal);
                                         else
                                             safe->openFile (juce::File (files[0])); });
}

} // namespace editor
