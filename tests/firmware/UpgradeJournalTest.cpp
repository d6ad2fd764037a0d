/*
 * Checks the record of upgrades kept in an XML file. An entry opens when a device is sent to its
 * loader, takes firmware and outcome through update, and ends when that product comes back or
 * another upgrade starts. A second object on the same file sees what the first wrote, so the file
 * carries the state between them. The tests also cover the bound on the history and files that
 * cannot be read, which count as an empty journal.
 */
#include "firmware/UpgradeJournal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace firmware
{

namespace
{
class Journal : public testing::Test
{
protected:
    juce::File file() const { return temp.folder.getChildFile ("settings/upgrades.xml"); }

    // Must stay declared before the journal, whose initialiser calls file() and so needs the
    // folder to exist already.
    testsupport::TempFolder temp;
    UpgradeJournal journal { file() };
};
} // namespace

TEST_F (Journal, AnUpgradeIsOpenFromTheLoaderUntilTheDeviceComesBack)
{
    EXPECT_FALSE (journal.getOpenEntry().has_value());
    EXPECT_FALSE (journal.update ("x.bin", {}, {})) << "nothing to update without an open upgrade";

    ASSERT_TRUE (journal.deviceSentToLoader (117, "Vantel M", {}, {}));
    EXPECT_TRUE (file().existsAsFile()) << "the settings folder is made when missing";

    // Another object on the same file, as another run of the program would see it.
    const UpgradeJournal later (file());
    auto open = later.getOpenEntry();
    ASSERT_TRUE (open.has_value());
    EXPECT_EQ (open->productId, 117);
    EXPECT_EQ (open->port, "Vantel M");
    EXPECT_EQ (open->outcome, outcomes::waiting);
    EXPECT_LE (std::abs ((juce::Time::getCurrentTime() - open->started).inSeconds()), 5.0);

    ASSERT_TRUE (journal.update ("vantel_m_v1.10.bin", "1.10", {}));
    ASSERT_TRUE (journal.update ({}, {}, "Upgrade failed at block 4 of 6: Could not write new firmware"));
    open = later.getOpenEntry();
    ASSERT_TRUE (open.has_value());
    EXPECT_EQ (open->firmwareFile, "vantel_m_v1.10.bin") << "an outcome alone keeps the firmware";
    EXPECT_EQ (open->version, "1.10");
    EXPECT_EQ (open->outcome, "Upgrade failed at block 4 of 6: Could not write new firmware");

    // Another product under its own name ends nothing; the product itself does.
    EXPECT_FALSE (journal.deviceCameBack (118, true));
    EXPECT_TRUE (later.getOpenEntry().has_value());
    // The flag chooses the outcome of the ended entry: true records upgraded, as checked below,
    // and false records cameBack, as the next test checks.
    EXPECT_TRUE (journal.deviceCameBack (117, true));
    EXPECT_FALSE (later.getOpenEntry().has_value());

    const auto entries = later.getEntries();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_FALSE (entries[0].isOpen());
    EXPECT_EQ (entries[0].outcome, outcomes::upgraded);
    EXPECT_EQ (entries[0].firmwareFile, "vantel_m_v1.10.bin");
}

TEST_F (Journal, ANewUpgradeEndsTheOpenOneAndTheHistoryStaysBounded)
{
    journal.deviceSentToLoader (117, "Vantel M", {}, {});
    journal.deviceSentToLoader (118, "Vantel X", "vantel_x_v2.bin", "2");

    auto entries = journal.getEntries();
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ (entries[0].outcome, outcomes::replaced);
    EXPECT_FALSE (entries[0].isOpen());
    EXPECT_EQ (journal.getOpenEntry()->productId, 118) << "one upgrade is open at a time";

    // The first round ends the Vantel X as replaced, so with the first Vantel M there are
    // maxEntries + 7 ended entries after the loop. Keeping maxEntries drops seven: those two and
    // rounds 0 to 4, which leaves "Vantel M 5" in front.
    for (int i = 0; i < UpgradeJournal::maxEntries + 5; ++i)
    {
        journal.deviceSentToLoader (117, "Vantel M " + juce::String (i), {}, {});
        journal.deviceCameBack (117, false);
    }

    journal.deviceSentToLoader (156, "Vantel M+", {}, {});
    entries = journal.getEntries();
    ASSERT_EQ (entries.size(), UpgradeJournal::maxEntries + 1) << "the newest ended ones, and the open one";
    EXPECT_EQ (entries[0].port, "Vantel M 5") << "the oldest went first";
    EXPECT_EQ (entries[UpgradeJournal::maxEntries - 1].outcome, outcomes::cameBack);
    EXPECT_EQ (entries.getLast().productId, 156);
    EXPECT_TRUE (entries.getLast().isOpen());
}

TEST_F (Journal, AJournalThatCannotBeReadIsNoneAndIsReplacedWhole)
{
    // Each text fails for a reason of its own: no content, no XML, a document cut off, another
    // root element, entries with product 0 or without a start, and a DOCTYPE. The last one's
    // entity is never used and its entry is complete, so the declaration alone makes it refused.
    const char* spoiled[] = {
        "",
        "not xml at all",
        "<upgrades><upgrade product=\"117\" port=\"Vantel M\" started=\"2026-12-17T14:33:00.000Z\"",
        "<settings><upgrade product=\"117\" started=\"2026-12-17T14:33:00.000Z\" ended=\"\"/></settings>",
        "<upgrades><upgrade product=\"0\" started=\"2026-12-17T14:33:00.000Z\" ended=\"\"/><upgrade product=\"117\" ended=\"\"/></upgrades>",
        "<!DOCTYPE upgrades [<!ENTITY a \"b\">]><upgrades><upgrade product=\"117\" started=\"2026-12-17T14:33:00.000Z\" ended=\"\"/></upgrades>",
    };

    for (auto* text : spoiled)
    {
        file().getParentDirectory().createDirectory();
        ASSERT_TRUE (file().replaceWithText (text));
        EXPECT_FALSE (journal.getOpenEntry().has_value()) << text;
        EXPECT_TRUE (journal.getEntries().isEmpty()) << text;

        ASSERT_TRUE (journal.deviceSentToLoader (118, "Vantel X", {}, {})) << text;
        // Exactly one entry shows that nothing of the spoiled text was carried over into the new
        // file.
        EXPECT_EQ (journal.getEntries().size(), 1) << text;
    }

    // A folder in its place is not read.
    file().deleteFile();
    // The last round left a file under this name, which had to go before a folder could take its
    // place.
    ASSERT_TRUE (file().createDirectory());
    EXPECT_FALSE (journal.getOpenEntry().has_value());
    ASSERT_TRUE (file().deleteRecursively());

    // A journal far larger than Kelo writes is not read.
    ASSERT_TRUE (file().replaceWithText ("<upgrades><upgrade product=\"117\" port=\"Vantel M\" started=\"2026-12-17T14:33:00.000Z\" ended=\"\" outcome=\"\"/>" + juce::String::repeatedString (" ", 300 * 1024) + "</upgrades>"));
    // The entry in that file is complete and open, so only the 307,200 spaces of padding can be
    // the reason that it is not reported.
    EXPECT_FALSE (journal.getOpenEntry().has_value());
}

} // namespace firmware
