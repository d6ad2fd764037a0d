/*
 * Feeds input lines to the service through a named pipe, which, unlike a plain file, reaches its
 * end whenever the last writer closes it.
 */
#include "SpeakingFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::runUntil;

TEST_F (Speaking, AFollowedFifoHearsOneWriterAfterAnother)
{
    const auto fifo = temp.folder.getChildFile ("input.fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    service->followInput (fifo);

    // Opens, writes and closes on each call, so the follower must go on listening after the first
    // writer has left. The bad "touch 200" line must not stop it either.
    auto writeAsNewWriter = [&] (const char* text)
    {
        int fd = -1;
        // Opening for writing without waiting fails until the reader has opened its end.
        EXPECT_TRUE (runUntil ([&]
                               { return (fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)) >= 0; }));
        EXPECT_EQ (::write (fd, text, strlen (text)), (ssize_t) strlen (text));
        ::close (fd);
    };

    writeAsNewWriter ("90 01 01\n");
    ASSERT_TRUE (runUntil ([&]
                           { return numHeard() == 1; }));
    writeAsNewWriter ("touch 200\n90 02 02\n");
    ASSERT_TRUE (runUntil ([&]
                           { return numHeard() == 2; }));
    EXPECT_EQ (takeHeard(), juce::StringArray ({ "90 01 01", "90 02 02" }));
}
