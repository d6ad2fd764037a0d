#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace firmware
{
/** One upgrade as the journal keeps it: from the request that sent the device into its firmware
    loader until the device came back under its own name.
*/
struct JournalEntry
{
    int productId = 0;

    /** The port the device was asked on, under its own name. */
    juce::String port;

    /** The firmware chosen for it: a file's name, and the catalogue's version when it came from
        there; empty until a firmware was chosen.
    */
    juce::String firmwareFile, version;

    juce::Time started, ended;

    /** For an upgrade still waiting: what happened last ("waiting", or why the upload failed). For
        an ended one: how it ended (see JournalEntry::outcomes).
    */
    juce::String outcome;

    /** Why an upload into the loader failed during this upgrade, when one did: kept when the
        upgrade is finished later, so that the history does not show it as a plain upgrade.
    */
    juce::String failure;

    bool isOpen() const { return ended == juce::Time(); }
};

namespace outcomes
{
constexpr const char* waiting = "waiting in its loader";
constexpr const char* uploaded = "uploaded; waiting for the device to come back";
constexpr const char* upgraded = "upgraded";
constexpr const char* cameBack = "came back without an upgrade";
constexpr const char* replaced = "unknown: another upgrade began before it ended";
} // namespace outcomes

/** What Kelo remembers of the devices it asked into their firmware loader. A loader does not say
    which product it belongs to, and its port carries the same name for every product: only this
    record tells, after an upgrade was cut short, which firmware the device waiting there takes.

    The journal lives in a file of its own in the settings folder, read anew by every call, so that
    the wizard and the command line see each other's upgrades. Every change replaces the whole file
    at once, so a crash or a full disk leaves the earlier journal, never half of one. At most one
    upgrade is open at a time; ended ones are kept, the newest maxEntries of them.
*/
class UpgradeJournal final
{
public:
    /** Ended upgrades kept for the history; older ones are dropped. */
    static constexpr int maxEntries = 20;

    /** The journal in that file. */
    explicit UpgradeJournal (juce::File file);

    /** The journal in the settings folder of the current user. */
    UpgradeJournal();

    /** The file beside the user's settings. */
    static juce::File defaultFile();

    const juce::File& getFile() const { return file; }

    /** The upgrade whose device still waits in its loader, when there is one. */
    std::optional<JournalEntry> getOpenEntry() const;

    /** Every upgrade the journal holds, the oldest first; the open one (if any) last. */
    juce::Array<JournalEntry> getEntries() const;

    /** The catalogue version the product was last upgraded to; empty when the journal knows of
        none (an upgrade from a file names no version).
    */
    juce::String lastUpgradedVersion (int productId) const;

    /** The device on the port was asked into its loader for the product's firmware: opens an
        upgrade. One still open is ended as replaced. False when the journal could not be written.
    */
    bool deviceSentToLoader (int productId, const juce::String& port, const juce::String& firmwareFile, const juce::String& version);

    /** The firmware chosen for the open upgrade, and whatever happened to it last (a failed upload's
        text, say); nothing without an open upgrade.
    */
    bool update (const juce::String& firmwareFile, const juce::String& version, const juce::String& outcome);

    /** An upload into the open upgrade's loader failed, for that reason (its outcome until another
        comes).
    */
    bool uploadFailed (const juce::String& why);

    /** The product came back under its own name: ends the open upgrade if it is that product's,
        as upgraded or not.
    */
    bool deviceCameBack (int productId, bool upgraded);

private:
    bool write (const juce::Array<JournalEntry>& entries) const;

    juce::File file;
};

/** A date and time as the journal's texts give it to the user, such as "17 Dec 2026 14:33". */
juce::String describeTime (juce::Time time);

} // namespace firmware
