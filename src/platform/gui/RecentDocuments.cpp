/*
 * Hands the file's full path to the Windows shell, or the file to JUCE's native registration on
 * macOS; elsewhere it does nothing.
 */
#include "platform/gui/RecentDocuments.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <shlobj.h>
#elif JUCE_MAC
#include <juce_gui_extra/juce_gui_extra.h>
#endif

namespace platform
{
void noteRecentDocument ([[maybe_unused]] const juce::File& file)
{
#if JUCE_WINDOWS
    SHAddToRecentDocs (SHARD_PATHW, file.getFullPathName().toWideCharPointer());
#elif JUCE_MAC
    juce::RecentlyOpenedFilesList::registerRecentFileNatively (file);
#endif
}
} // namespace platform
