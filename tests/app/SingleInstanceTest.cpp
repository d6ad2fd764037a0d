#include "app/SingleInstance.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace app
{

namespace
{
constexpr juce::uint32 magicHeader = 0x4b454c4f;

/** A first instance in a temp folder, counting the later starts it hears of. */
struct FirstInstance
{
    FirstInstance()
    {
        EXPECT_TRUE (instance.claim ([this] (const juce::String& file)
                                     {
                                         ++heard;
                                         files.add (file); }));
        EXPECT_NE (instance.getPort(), 0);
    }

    /** Runs the message loop until a later start was heard of, or the time is up. */
    bool hears (int count, int withinMs = 5000)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) withinMs;
        while (heard < count && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return heard >= count;
    }

    juce::String token() const
    {
        return juce::StringArray::fromTokens (temp.folder.getChildFile ("Kelo.instance").loadFileAsString().trim(), " ", {})[1];
    }

    testsupport::TempFolder temp;
    SingleInstance instance { "Kelo", temp.folder };
    int heard = 0;
    juce::StringArray files; // what each later start handed over, in order
};

juce::MemoryBlock message (juce::uint32 magic, juce::uint32 announcedSize, const juce::String& body)
{
    juce::MemoryBlock m;
    juce::MemoryOutputStream out (m, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) announcedSize);
    out.write (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return m;
}

/** True once the other side has closed the connection within the time given: the read sees its
    end, or the socket its reset (a close with bytes left unread).
*/
bool closedByPeer (juce::StreamingSocket& socket, int withinMs)
{
    char byte;
    const int ready = socket.waitUntilReady (true, withinMs);
    return ready < 0 || (ready == 1 && socket.read (&byte, 1, false) <= 0);
}
} // namespace

TEST (SingleInstance, ALaterStartIsHeardOfAndTheTokenIsChecked)
{
    FirstInstance first;
    SingleInstance second ("Kelo", first.temp.folder);
    EXPECT_FALSE (second.claim ({}));
    EXPECT_TRUE (first.hears (1));

    // A peer that knows the port but not the token, or sends it otherwise, is not heard of.
    const auto token = first.token();
    ASSERT_EQ (token.length(), 32);
    auto wrong = token.replaceSection (31, 1, token.endsWith ("0") ? "1" : "0");

    for (const auto& m : { message (magicHeader, 32, wrong), message (magicHeader + 1, 32, token), message (magicHeader, 31, token.dropLastCharacters (1)), message (magicHeader, 33, token + "0") })
    {
        juce::StreamingSocket peer;
        ASSERT_TRUE (peer.connect ("127.0.0.1", first.instance.getPort(), 1000));
        peer.write (m.getData(), (int) m.getSize());
        EXPECT_TRUE (closedByPeer (peer, 5000));
    }

    EXPECT_FALSE (first.hears (2, 300));

    // The right token in small pieces is heard.
    juce::StreamingSocket peer;
    ASSERT_TRUE (peer.connect ("127.0.0.1", first.instance.getPort(), 1000));
    const auto right = message (magicHeader, 32, token);
    for (size_t i = 0; i < right.getSize(); i += 5)
    {
        peer.write (static_cast<const char*> (right.getData()) + i, (int) juce::jmin ((size_t) 5, right.getSize() - i));
        juce::Thread::sleep (10);
    }
    EXPECT_TRUE (first.hears (2));
}

TEST (SingleInstance, PeersThatAnnounceMuchOrSayNothingAreDropped)
{
    FirstInstance first;

    // A peer announcing a message of 2 GiB is dropped after the header, however much it goes on to send.
    juce::StreamingSocket greedy;
    ASSERT_TRUE (greedy.connect ("127.0.0.1", first.instance.getPort(), 1000));
    const auto header = message (magicHeader, 0x7fffffff, {});
    greedy.write (header.getData(), (int) header.getSize());
    EXPECT_TRUE (closedByPeer (greedy, 5000));

    // A peer that connects and says nothing is dropped after a second, and a later start is heard.
    juce::StreamingSocket silent;
    ASSERT_TRUE (silent.connect ("127.0.0.1", first.instance.getPort(), 1000));
    const auto connected = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (closedByPeer (silent, 10 * SingleInstance::tokenTimeoutMs));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - connected, SingleInstance::tokenTimeoutMs - 50);

    SingleInstance second ("Kelo", first.temp.folder);
    EXPECT_FALSE (second.claim ({}));
    EXPECT_TRUE (first.hears (1));
}

TEST (SingleInstance, InstancesOfTwoFoldersAreApartAndEachHearsItsOwnLaterStart)
{
    // The folder is where an instance is looked for, on every system: one in another folder (the
    // tests' own, side by side) is neither found nor in the way.
    FirstInstance one, two;
    ASSERT_NE (one.instance.getPort(), two.instance.getPort());

    SingleInstance later ("Kelo", two.temp.folder);
    EXPECT_FALSE (later.claim ({}));
    EXPECT_TRUE (two.hears (1));
    EXPECT_EQ (one.heard, 0);
}

TEST (SingleInstance, ALaterStartHandsOverItsFileAsAnAbsolutePathAlone)
{
    FirstInstance first;
    const auto path = first.temp.folder.getChildFile ("my maps/Übung \"2\"; $(x).kelo").getFullPathName();

    SingleInstance second ("Kelo", first.temp.folder);
    EXPECT_FALSE (second.claim ({}, path));
    ASSERT_TRUE (first.hears (1));
    EXPECT_EQ (first.files, juce::StringArray (path)) << "the path arrives as it was, quotes and all";

    // Without a file it is only heard of; a path that is no absolute one is not handed over.
    for (const auto& given : { juce::String(), juce::String ("relative.kelo") })
    {
        SingleInstance later ("Kelo", first.temp.folder);
        EXPECT_FALSE (later.claim ({}, given));
    }
    ASSERT_TRUE (first.hears (3));
    EXPECT_EQ (first.files, juce::StringArray (path, "", ""));

    // A peer with the token and a path that is not one is not heard of at all.
    const auto token = first.token();
    const auto over = juce::String::repeatedString ("a", SingleInstance::maxPathBytes);
    for (const auto& body : { token + "\n", token + "\nrelative.kelo", token + "/abs.kelo", token + "\n/a\tb.kelo", token + "\n/" + over })
    {
        juce::StreamingSocket peer;
        ASSERT_TRUE (peer.connect ("127.0.0.1", first.instance.getPort(), 1000));
        const auto m = message (magicHeader, (juce::uint32) body.getNumBytesAsUTF8(), body);
        peer.write (m.getData(), (int) m.getSize());
        EXPECT_TRUE (closedByPeer (peer, 5000)) << body.substring (32, 60);
    }

    // Bytes that are no UTF-8 are not a path either.
    {
        juce::StreamingSocket peer;
        ASSERT_TRUE (peer.connect ("127.0.0.1", first.instance.getPort(), 1000));
        auto m = message (magicHeader, 32 + 4, token + "\n/");
        m.append ("\xff\xfe", 2);
        peer.write (m.getData(), (int) m.getSize());
        EXPECT_TRUE (closedByPeer (peer, 5000));
    }

    // An absolute path of this system's kind (a Windows one starts with its drive).
    const auto lastPath = first.temp.folder.getChildFile ("last.kelo").getFullPathName();
    SingleInstance last ("Kelo", first.temp.folder);
    EXPECT_FALSE (last.claim ({}, lastPath));
    ASSERT_TRUE (first.hears (4));
    EXPECT_EQ (first.files, juce::StringArray (path, "", "", lastPath)) << "none of the bad peers was heard of in between";
}

} // namespace app
