#pragma once

#include "platform/InstanceLock.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace app
{

/** Makes sure only one Kelo runs per user, and lets a second start bring the first one's window
    forward and hand it the mapping file it was given.

    The first process holds a lock file and listens on a loopback port; it writes the port and a
    random token into a file only the user can read. A later start finds the lock taken, sends the
    token to that port, followed by a newline and the absolute path of its file when it has one,
    and quits. Any local process may connect to the port, so a connection is read only as far as
    the size its header announces, which must be the token's or at most maxPathBytes more, for at
    most a second, then closed; one that does not present the token, or whose path is not an
    absolute path in UTF-8, is ignored.
*/
class SingleInstance final
{
public:
    /** @param appName  the application name, which keys the lock and the rendezvous file
        @param folder   a per-user folder for both files
    */
    SingleInstance (const juce::String& appName, const juce::File& folder);
    ~SingleInstance();

    /** Returns true when this is the only instance; onAnotherInstance then runs on the message
        thread whenever another start presents itself, with the absolute path of the file that
        start was given, or an empty string. Returns false when another instance runs; it has been
        told about this start and handed fileToHandOver (an absolute path, or empty for none).
    */
    bool claim (std::function<void (const juce::String& file)> onAnotherInstance, const juce::String& fileToHandOver = {});

    /** $XDG_RUNTIME_DIR where there is one, otherwise the user's application-data folder. */
    static juce::File defaultFolder();

    /** The loopback port this instance listens on; 0 when it does not listen. */
    int getPort() const;

    /** How long a connection may take to present the token before it is dropped. */
    static constexpr int tokenTimeoutMs = 1000;

    /** The longest path a later start may hand over, in bytes of UTF-8. */
    static constexpr int maxPathBytes = 4096;

private:
    class Listener;

    bool notifyRunningInstance (const juce::String& fileToHandOver) const;

    juce::File lockFile, rendezvousFile;
    std::unique_ptr<platform::InstanceLock> lock;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleInstance)
};

} // namespace app
