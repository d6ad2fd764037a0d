/*
 * Keeps a small XML history of firmware upgrades on disk, so that a later run can still find the
 * one that was never finished. No entries are held in memory between calls: each query loads the
 * list afresh, and each change loads it, alters one or more entries and passes the whole list to
 * write(). An upgrade is opened by deviceSentToLoader(), amended by update() and uploadFailed(),
 * and ended by deviceCameBack() or by the next deviceSentToLoader(). List order is age order,
 * because new entries are only appended.
 */
#include "firmware/UpgradeJournal.h"

#include "platform/SafeFile.h"
#include "platform/SafeXml.h"
#include "platform/SettingsLocation.h"

namespace firmware
{
namespace
{
const juce::Identifier rootTag { "upgrades" }, entryTag { "upgrade" };

/** A journal larger than this is no journal of ours: maxEntries entries take a few KB. */
constexpr juce::int64 maxJournalBytes = 256 * 1024;

// An unset time becomes empty text, and timeFrom() turns that back into an unset time. An open
// entry, whose end is unset, therefore stays open across a save and a load.
juce::String timeText (juce::Time time)
{
    return time == juce::Time() ? juce::String() : time.toISO8601 (true);
}

juce::Time timeFrom (const juce::String& text)
{
    return text.isEmpty() ? juce::Time() : juce::Time::fromISO8601 (text);
}

// The attribute names must match those write() sets. A missing attribute reads as 0 or empty text,
// so an entry without a product gets id 0, which readEntries() drops.
JournalEntry entryFrom (const juce::XmlElement& e)
{
    JournalEntry entry;
    entry.productId = e.getIntAttribute ("product");
    entry.port = e.getStringAttribute ("port");
    entry.firmwareFile = e.getStringAttribute ("file");
    entry.version = e.getStringAttribute ("version");
    entry.started = timeFrom (e.getStringAttribute ("started"));
    entry.ended = timeFrom (e.getStringAttribute ("ended"));
    entry.outcome = e.getStringAttribute ("outcome");
    entry.failure = e.getStringAttribute ("failure");
    return entry;
}

/** The journal's entries as the file holds them; none when it is missing or cannot be read. A
    journal that cannot be read is as good as none: Kelo then says it cannot tell the product.
*/
juce::Array<JournalEntry> readEntries (const juce::File& file)
{
    juce::Array<JournalEntry> entries;

    // Only an ordinary file: a named pipe put there would hold the upgrade up for ever.
    const auto bytes = platform::readOrdinaryFile (file, maxJournalBytes);

    if (! bytes.has_value())
        return entries;

    const auto xml = platform::parseUntrustedXml (platform::textFromBytes (*bytes));

    if (xml == nullptr || ! xml->hasTagName (rootTag.toString()))
        return entries;

    for (auto* e : xml->getChildWithTagNameIterator (entryTag.toString()))
    {
        auto entry = entryFrom (*e);

        // An entry without a product or a start was not written by Kelo.
        if (entry.productId > 0 && entry.started != juce::Time())
            entries.add (entry);
    }

    return entries;
}

// Searches from the newest entry back and gives its index, or -1 when every upgrade has ended or
// the list is empty.
int findOpen (const juce::Array<JournalEntry>& entries)
{
    for (int i = entries.size(); --i >= 0;)
        if (entries.getReference (i).isOpen())
            return i;

    return -1;
}
} // namespace

UpgradeJournal::UpgradeJournal (juce::File fileIn)
    : file (std::move (fileIn))
{
}

UpgradeJournal::UpgradeJournal()
    : UpgradeJournal (defaultFile())
{
}

juce::File UpgradeJournal::defaultFile()
{
    return platform::userSettingsFolder().getChildFile ("upgrades.xml");
}

std::optional<JournalEntry> UpgradeJournal::getOpenEntry() const
{
    const auto entries = readEntries (file);
    const int open = findOpen (entries);

    if (open < 0)
        return std::nullopt;

    return entries[open];
}

juce::Array<JournalEntry> UpgradeJournal::getEntries() const
{
    return readEntries (file);
}

// The newest finished upgrade of the product decides. If that one came from a file, the answer is
// empty even when an older entry names a version.
juce::String UpgradeJournal::lastUpgradedVersion (int productId) const
{
    const auto entries = readEntries (file);

    // The outcome is compared as the text stored in the file, so rewording outcomes::upgraded
    // would hide the upgrades already recorded.
    for (int i = entries.size(); --i >= 0;)
        if (const auto& e = entries.getReference (i); e.productId == productId && e.outcome == outcomes::upgraded && ! e.isOpen())
            return e.version;

    return {};
}

bool UpgradeJournal::deviceSentToLoader (int productId, const juce::String& port, const juce::String& firmwareFile, const juce::String& version)
{
    auto entries = readEntries (file);
    const auto now = juce::Time::getCurrentTime();

    // Ends every open entry, not just the newest: findOpen() reports a single one, and write()
    // spares only that one from dropping.
    for (auto& e : entries)
    {
        if (e.isOpen())
        {
            e.ended = now;
            e.outcome = outcomes::replaced;
        }
    }

    JournalEntry entry;
    entry.productId = productId;
    entry.port = port;
    entry.firmwareFile = firmwareFile;
    entry.version = version;
    entry.started = now;
    entry.outcome = outcomes::waiting;
    entries.add (entry);
    return write (entries);
}

// An empty file name leaves both file and version alone, and an empty outcome leaves the last
// outcome. A file given without a version clears the earlier version, so the two always describe
// the same firmware.
bool UpgradeJournal::update (const juce::String& firmwareFile, const juce::String& version, const juce::String& outcome)
{
    auto entries = readEntries (file);
    const int open = findOpen (entries);

    if (open < 0)
        return false;

    auto& entry = entries.getReference (open);

    if (firmwareFile.isNotEmpty())
    {
        entry.firmwareFile = firmwareFile;
        entry.version = version;
    }

    if (outcome.isNotEmpty())
        entry.outcome = outcome;

    return write (entries);
}

// The end time stays unset, so the upgrade remains open for another try. A later outcome
// overwrites the first copy of the reason, while the failure field keeps it.
bool UpgradeJournal::uploadFailed (const juce::String& why)
{
    auto entries = readEntries (file);
    const int open = findOpen (entries);

    if (open < 0)
        return false;

    auto& entry = entries.getReference (open);
    entry.outcome = why;
    entry.failure = why;
    return write (entries);
}

bool UpgradeJournal::deviceCameBack (int productId, bool upgraded)
{
    auto entries = readEntries (file);
    const int open = findOpen (entries);

    // The index is tested first, since -1 names no entry. Another product's return leaves the open
    // upgrade and the file untouched.
    if (open < 0 || entries[open].productId != productId)
        return false;

    auto& entry = entries.getReference (open);
    entry.ended = juce::Time::getCurrentTime();
    entry.outcome = upgraded ? outcomes::upgraded : outcomes::cameBack;
    return write (entries);
}

bool UpgradeJournal::write (const juce::Array<JournalEntry>& entries) const
{
    juce::XmlElement root (rootTag);

    // The oldest ended entries go first; an open one is always kept.
    const int open = findOpen (entries);
    // The open entry does not count towards the limit: with 22 entries, one of them open, 22 - 1 -
    // 20 = 1, so the oldest ended entry is skipped below.
    int endedToDrop = juce::jmax (0, entries.size() - (open >= 0 ? 1 : 0) - maxEntries);

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);

        if (i != open && endedToDrop > 0)
        {
            --endedToDrop;
            continue;
        }

        auto* e = root.createNewChildElement (entryTag);
        e->setAttribute ("product", entry.productId);
        e->setAttribute ("port", entry.port);
        e->setAttribute ("file", entry.firmwareFile);
        e->setAttribute ("version", entry.version);
        e->setAttribute ("started", timeText (entry.started));
        e->setAttribute ("ended", timeText (entry.ended));
        e->setAttribute ("outcome", entry.outcome);

        if (entry.failure.isNotEmpty())
            e->setAttribute ("failure", entry.failure);
    }

    if (! file.getParentDirectory().createDirectory())
        return false;

    // The text needs a variable of its own, because toRawUTF8() points into the string's storage,
    // which must outlive the call.
    const auto text = root.toString();
    return platform::replaceFileWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String describeTime (juce::Time time)
{
    return time.formatted ("%d %b %Y %H:%M");
}
} // namespace firmware
