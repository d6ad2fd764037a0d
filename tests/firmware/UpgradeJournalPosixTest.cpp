/*
 * Puts a named pipe where the journal's file belongs and checks that both reads come back empty: a
 * plain open for reading would block until some program opened the pipe for writing.
 */
#include "TestSupport.h"
#include "firmware/UpgradeJournal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace firmware
{

TEST (JournalPosix, ANamedPipeInPlaceOfTheJournalIsNotWaitedOn)
{
    const testsupport::TempFolder temp;
    const auto file = temp.folder.getChildFile ("settings/upgrades.xml");
    const firmware::UpgradeJournal journal (file);

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (journal.getOpenEntry().has_value());
    EXPECT_TRUE (journal.getEntries().isEmpty());
}

} // namespace firmware
