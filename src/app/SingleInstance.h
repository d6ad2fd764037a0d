#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Makes sure only one Kelo runs per user, and lets a second start bring the first one's window forward.

    The first process holds a lock file and listens on a loopback port; it writes the port and a
    random token into a file only the user can read. A later start finds the lock taken, sends the
    token to that port and quits. Connections that do not present the token are ignored.
*/
class SingleInstance final : private juce::InterprocessConnectionServer
{
public:
    /** @param appName  the application name, which keys the lock and the rendezvous file
        @param folder   a per-user folder for both files
    */
    SingleInstance (const juce::String& appName, const juce::File& folder);
    ~SingleInstance() override;

    /** Returns true when this is the only instance; onAnotherInstance then runs on the message
        thread whenever another start presents itself. Returns false when another instance runs;
        it has been told about this start.
    */
    bool claim (std::function<void()> onAnotherInstance);

    /** $XDG_RUNTIME_DIR where there is one, otherwise the user's application-data folder. */
    static juce::File defaultFolder();

private:
    class Connection;
    class Lock;

    juce::InterprocessConnection* createConnectionObject() override;
    bool notifyRunningInstance() const;
    void tokenReceived (const juce::MemoryBlock& message);

    juce::File lockFile, rendezvousFile;
    std::unique_ptr<Lock> lock;
    juce::String token;
    std::function<void()> onAnotherInstance;
    juce::OwnedArray<Connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleInstance)
};
