/*
 * Runs a modal file dialog and returns the chosen path, or nothing on cancel or failure, which
 * callers can't tell apart. On Windows it drives the shell's COM dialog: create it, set options,
 * filter, folder and name, show it, then read the result, with small guards releasing the COM
 * objects on every return. Other systems go through JUCE's chooser.
 */
#include "platform/gui/SystemFileDialog.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <shobjidl.h>
#endif

namespace platform
{
#if JUCE_WINDOWS
namespace
{
/** Releases a COM object when it goes. */
template <typename Interface>
struct Releasing
{
    // The pointer stays null when the call that should fill it fails, so there may be nothing to
    // release.
    ~Releasing()
    {
        if (object != nullptr)
            object->Release();
    }

    Interface* object = nullptr;
};
} // namespace

std::optional<juce::File> chooseWithSystemDialog (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& start, bool forSaving)
{
    // The save and open interfaces both derive from IFileDialog, so one pointer type serves either
    // and the code below is shared.
    Releasing<IFileDialog> dialog;
    const auto created = forSaving ? CoCreateInstance (CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, reinterpret_cast<void**> (&dialog.object))
                                   : CoCreateInstance (CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, reinterpret_cast<void**> (&dialog.object));

    if (FAILED (created) || dialog.object == nullptr)
        return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    dialog.object->GetOptions (&options);
    // Only items with a real file system path can be chosen, as the result is read back as a path.
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
    // Windows sets the overwrite prompt by default for saving, so it has to be cleared for the
    // caller to be the one who asks.
    options &= ~(FILEOPENDIALOGOPTIONS) FOS_OVERWRITEPROMPT;

    if (! forSaving)
        options |= FOS_FILEMUSTEXIST;

    dialog.object->SetOptions (options);
    dialog.object->SetTitle (title.toWideCharPointer());

    // "*.kelo;*.xml" offered as one type, named by its patterns.
    const auto types = patterns.replaceCharacter (',', ';').removeCharacters (" ");
    const COMDLG_FILTERSPEC filter { types.toWideCharPointer(), types.toWideCharPointer() };
    dialog.object->SetFileTypes (1, &filter);

    // "*.kelo;*.xml" gives "kelo". "*.*" gives "*", which the character check refuses, so no
    // default extension is set.
    if (const auto firstExtension = types.upToFirstOccurrenceOf (";", false, false).fromLastOccurrenceOf ("*.", false, false);
        firstExtension.isNotEmpty() && firstExtension.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        dialog.object->SetDefaultExtension (firstExtension.toWideCharPointer());

    // A start of "C:\songs\a.kelo" opens in "C:\songs" with "a.kelo" typed in; a start that is a
    // folder opens there with no name.
    const auto folder = start.isDirectory() ? start : start.getParentDirectory();
    Releasing<IShellItem> folderItem;

    if (folder.isDirectory()
        && SUCCEEDED (SHCreateItemFromParsingName (folder.getFullPathName().toWideCharPointer(), nullptr, IID_IShellItem, reinterpret_cast<void**> (&folderItem.object))))
        dialog.object->SetFolder (folderItem.object);

    if (! start.isDirectory() && start.getFileName().isNotEmpty())
        dialog.object->SetFileName (start.getFileName().toWideCharPointer());

    auto* window = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
    const auto ownerWindow = window != nullptr ? static_cast<HWND> (window->getWindowHandle()) : nullptr;

    // Modal to the owner's window, which Windows disables meanwhile; JUCE's messages go on.
    if (FAILED (dialog.object->Show (ownerWindow)))
        return std::nullopt;

    Releasing<IShellItem> result;

    if (FAILED (dialog.object->GetResult (&result.object)) || result.object == nullptr)
        return std::nullopt;

    PWSTR path = nullptr;

    if (FAILED (result.object->GetDisplayName (SIGDN_FILESYSPATH, &path)) || path == nullptr)
        return std::nullopt;

    // The string copies the characters, so the shell's buffer can be freed straight after; it
    // comes from COM's allocator and needs CoTaskMemFree.
    const juce::File chosen (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (path))));
    CoTaskMemFree (path);
    return chosen;
}
#else
std::optional<juce::File> chooseWithSystemDialog (juce::Component* owner, const juce::String& title, const juce::String& patterns, const juce::File& start, bool forSaving)
{
    juce::FileChooser chooser (title, start, patterns, true, false, owner);
    // Without warnAboutOverwriting among the flags, the chooser is not asked to warn, which leaves
    // that question to the caller here too.
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (forSaving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);

    if (! chooser.showDialog (flags, nullptr))
        return std::nullopt;

    return chooser.getResult();
}
#endif
} // namespace platform
