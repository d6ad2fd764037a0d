// The toolbar: save, load and send the mapping, and choose the output port.

#include "editor/Toolbar.h"

#include "editor/SurfacePorts.h"
#include "platform/gui/Prompts.h"
#include "platform/gui/RecentDocuments.h"
#include "protocol/Products.h"

namespace editor
{

namespace
{
enum class Unit
{
    none,
    m,
    x
};

/** The unit whose map a device of this product takes; none for products of other kinds. */
Unit unitOfProduct (int productId)
{
    switch (productId)
    {
        case protocol::productIds::vantelM:
        case protocol::productIds::vantelMPlus:
            return Unit::m;
        case protocol::productIds::vantelX:
        case protocol::productIds::vantelXPlus:
            return Unit::x;
        default:
            return Unit::none;
    }
}
} // namespace

bool Toolbar::saveFile()
{
    const FileDialogOpen open (*this);
    const auto file = prompts.chooseFileToSave (&dialogOwner, "Save Mapping", "*.kelo", session.getLastFolder());

    if (! file.has_value())
        return false;

    session.setLastFolder (file->getParentDirectory());
    const auto result = session.saveToFile (*file);

    if (result.wasOk())
        rememberFile (*file);

    if (onStatusChanged != nullptr)
        onStatusChanged();

    if (result.failed())
        prompts.showMessage (&dialogOwner, juce::MessageBoxIconType::WarningIcon, "Save Mapping", result.getErrorMessage());

    return result.wasOk();
}

void Toolbar::loadFile()
{
    std::optional<juce::File> file;

    {
        const FileDialogOpen open (*this);
        file = prompts.chooseFileToOpen (&dialogOwner, "Load Mapping", "*.kelo", session.getLastFolder());
    }

    if (file.has_value())
        loadMapping (*file);
}

void Toolbar::loadMapping (const juce::File& file)
{
    session.setLastFolder (file.getParentDirectory());
    const auto result = session.loadFromFile (file);

    if (onMapsReplaced != nullptr)
        onMapsReplaced (session.getCurrentMap().getMode());

    if (result.failed())
        prompts.showMessage (&dialogOwner, juce::MessageBoxIconType::WarningIcon, "Load Mapping", result.getErrorMessage());
    else
        rememberFile (file);
}

void Toolbar::rememberFile (const juce::File& file)
{
    session.addRecentFile (file);
    platform::noteRecentDocument (file);
}

juce::PopupMenu Toolbar::makeRecentFilesMenu()
{
    juce::PopupMenu menu;
    const auto files = session.getRecentFiles();

    if (files.isEmpty())
    {
        menu.addItem (juce::PopupMenu::Item ("No recent files yet").setEnabled (false));
        return menu;
    }

    menu.addSectionHeader ("Recent Files");

    // The name first, for it is what the user looks for; the folder after it tells files of one name apart.
    for (const auto& file : files)
        menu.addItem (file.getFileName() + "  (" + file.getParentDirectory().getFullPathName() + ")", [this, file]
                      { openRecentFile (file); });

    menu.addSeparator();
    menu.addItem ("Clear Recent Files", [this]
                  { session.removeRecentFile ({}); });
    return menu;
}

void Toolbar::openRecentFile (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        session.removeRecentFile (file);
        prompts.showMessage (&dialogOwner,
                             juce::MessageBoxIconType::WarningIcon,
                             "Load Mapping",
                             file.getFullPathName().quoted() + " is no longer there (moved, renamed or deleted), so it has been taken off the recent files.");
        return;
    }

    loadMapping (file);
}

void Toolbar::openFile (const juce::File& file)
{
    // A question already open keeps its answer's meaning, and a file dialog the map it was opened
    // for (a save would write the file's map under the name typed for the other): another file
    // waits until they close (the last one given), then comes as if given then.
    if (isBusy())
    {
        if (file != fileAskedAbout)
        {
            waitingFile = file;
            startTimer (waitingCheckMs);
        }

        return;
    }

    const auto current = session.getCurrentMode();

    // The load replaces the map shown only when it is of the file's mode, and undo takes it back;
    // but a file given from outside comes unasked for, so the map shown is not left unsaved silently.
    if (! session.getUnsavedModes().contains (current))
    {
        loadMapping (file);
        return;
    }

    auto load = [this, file]
    { loadMapping (file); };
    fileAskedAbout = file;
    askToSave ("Load Mapping", "loading " + file.getFileName().quoted(), { current }, load, load);
}

bool Toolbar::isBusy() const
{
    return asking || fileDialogsOpen > 0 || juce::Component::getCurrentlyModalComponent() != nullptr;
}

void Toolbar::timerCallback()
{
    // After a question's answer has done its work: a quit ends the message loop first, and the
    // waiting file with it.
    if (isBusy())
        return;

    stopTimer();

    if (waitingFile.has_value())
        openFile (*std::exchange (waitingFile, std::nullopt));
}

void Toolbar::sendData()
{
    const auto port = session.getOutputDeviceName();
    const auto surface = directory.findBySelector (port);
    const auto portUnit = surface.has_value() ? unitOfProduct (surface->productId) : Unit::none;
    const auto shownUnit = session.getUnit() == model::MappingSession::Unit::x ? Unit::x : Unit::m;

    // The header names the unit shown; a surface of the other unit would take a map of wrong controls.
    if (portUnit != Unit::none && portUnit != shownUnit)
    {
        const juce::String shown = shownUnit == Unit::x ? "Vantel X" : "Vantel M";
        const juce::String other = portUnit == Unit::x ? "Vantel X" : "Vantel M";

        if (! prompts.confirm (&dialogOwner,
                               juce::MessageBoxIconType::WarningIcon,
                               "Send Mapping",
                               "The map shown is for the " + shown + ", but the connected device \"" + port + "\" is a " + other + ".\n\nSend the " + shown + " map to it anyway?",
                               "Send Anyway",
                               "Cancel"))
            return;
    }

    const auto result = session.sendToDevice (midi);

    if (onStatusChanged != nullptr)
        onStatusChanged();
    if (result.failed())
    {
        prompts.showMessage (&dialogOwner, juce::MessageBoxIconType::WarningIcon, "Send Mapping", result.getErrorMessage());
        return;
    }

    // A notice, not a warning: newcomers read the warning symbol over "Done!" as a failure. The jog
    // page restored at start changes what is sent, so it is named when it is not the first.
    const auto page = session.getJog().page;
    prompts.showMessage (&dialogOwner, juce::MessageBoxIconType::InfoIcon, "Send Mapping", page != 0 ? "Done! (jog page " + juce::String (page) + ")" : juce::String ("Done!"));
}

void Toolbar::connect()
{
    ui::PortPicker selector (surfacePorts::pickerOptions (directory, session.getOutputDeviceName()));

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&selector);
    options.dialogTitle = "Select your device";
    options.componentToCentreAround = &dialogOwner;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    if (prompts.runModalDialog (options) <= 0)
        return;

    const auto chosen = selector.getSelectedDeviceName();

    if (const auto surface = directory.findBySelector (chosen); surface.has_value() && ! surfacePorts::isKnownSurface (*surface))
        if (! askUnit (*surface))
            return;

    session.setOutputDeviceName (chosen);

    if (onPortChosen != nullptr)
        onPortChosen();
}

bool Toolbar::askUnit (const devices::Surface& surface)
{
    // The unit shown comes first, chosen, so that Return takes it.
    juce::Array<int> units { protocol::productIds::vantelM, protocol::productIds::vantelX };

    if (session.getUnit() == model::MappingSession::Unit::x)
        units.swap (0, 1);

    juce::StringArray names;
    for (auto id : units)
        names.add (protocol::getProductName (id));

    const auto choice = prompts.chooseFromList (&dialogOwner,
                                                juce::MessageBoxIconType::QuestionIcon,
                                                "Which Unit?",
                                                "Kelo does not know the port " + surface.getName().quoted() + " by its name. Which unit is on it?\n\nKelo remembers your answer for this port.",
                                                names,
                                                "Connect",
                                                "Cancel");

    if (! choice.has_value() || ! juce::isPositiveAndBelow (*choice, units.size()))
        return false;

    products.remember (surface.getName(), units[*choice]);
    return true;
}

juce::String Toolbar::describeConnected() const
{
    const auto selector = session.getOutputDeviceName();

    if (selector.isEmpty())
        return {};

    // Where the name does not say the unit, the user's word for it does.
    const auto surface = directory.findBySelector (selector);
    const auto unit = surface.has_value() && surface->recognition == devices::Recognition::user ? unitOfProduct (surface->productId) : Unit::none;

    if (unit == Unit::none)
        return selector;

    return selector + " (" + (unit == Unit::x ? "Vantel X" : "Vantel M") + ")";
}

void Toolbar::askToQuit (std::function<void()> quit)
{
    // A second close while the question is open adds no second question.
    if (asking)
        return;

    const auto unsaved = session.getUnsavedModes();

    if (unsaved.isEmpty())
    {
        quit();
        return;
    }

    // Once saved, any other map with changes is asked about in turn.
    askToSave ("Quit", "quitting", unsaved, quit, [this, quit]
               { askToQuit (quit); });
}

void Toolbar::askToSave (const juce::String& title,
                         const juce::String& beforeWhat,
                         const juce::Array<model::catalogue::CtMode>& unsaved,
                         std::function<void()> proceed,
                         std::function<void()> afterSaving)
{
    auto quoted = [] (model::catalogue::CtMode m)
    { return "\"" + model::catalogue::modeDisplayName (m) + "\""; };

    juce::StringArray names;
    for (auto m : unsaved)
        names.add (quoted (m));

    // Save keeps the map shown, if it is one of them, or shows the first that is.
    const auto mode = unsaved.contains (session.getCurrentMode()) ? session.getCurrentMode() : unsaved.getFirst();
    const auto changes = unsaved.size() == 1 ? "The map " + names[0] + " has changes"
                                             : "The maps " + names.joinIntoString (", ") + " have changes";
    const auto text = changes + " that were neither saved nor sent.\n\nSave the map " + quoted (mode) + " before " + beforeWhat + "?";

    asking = true;
    prompts.ask (&dialogOwner,
                 juce::MessageBoxIconType::QuestionIcon,
                 title,
                 text,
                 { "Save", "Discard", "Cancel" },
                 [this, proceed, afterSaving, mode] (int answer)
                 {
                     asking = false;
                     fileAskedAbout = juce::File();

                     if (answer == 1)
                         proceed();

                     if (answer != 0)
                         return;

                     if (mode != session.getCurrentMode())
                     {
                         session.setMode (mode);

                         if (onMapsReplaced != nullptr)
                             onMapsReplaced (session.getCurrentMode());
                     }

                     if (saveFile())
                         afterSaving();
                 });
}

} // namespace editor
