/*
 * Checks what an editing session brings back after a restart and what it does when the stored
 * settings are damaged. The restart tests edit a map, save, send or load it, end that session
 * inside a scope, then start another and compare snapshots (Kept) taken from both. The damage
 * tests build settings bytes by hand with packed() and pairsBytes(), put them where the settings
 * file belongs and start a session on them. Sessions opened as untouched serve as references,
 * since they neither read nor write the settings. The last test feeds bytes straight to
 * SettingsStore::parse without a session.
 */
#include "SettingsRestoreFixture.h"
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "model/SettingsStore.h"
#include "platform/MidiService.h"
#include "sim/SimulatedMidi.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace model
{

using namespace catalogue;

namespace
{
/** Gives a control of the current map a message as the editor's lists do: the record table and
    the map's tree, as one change.
*/
void editControl (MappingSession& session, int id, int typeCode, int channel, int data)
{
    // Lives until the function returns, so the record writes and the tree properties both fall
    // inside it. A later test relies on this: one undo() must take back a whole call.
    const MappingSession::Change change (session, "Edit");
    const auto mode = session.getCurrentMode();
    auto& records = session.getRecords();
    records.setType (mode, id, session.getJog(), typeCode);
    records.setChannel (mode, id, session.getJog(), channel);
    records.setData (mode, id, session.getJog(), data);

    // The tree holds the type as a name while the record table holds its code, so the two must be
    // given matching values here.
    auto control = session.getCurrentMap().getControlById (id);
    control.setProperty (ids::type, typeNameOfCode (typeCode), session.getUndoManager());
    control.setProperty (ids::chan, channel, session.getUndoManager());
    control.setProperty (ids::value, data, session.getUndoManager());
}

/** Bytes in the form the settings are written in: "CPRP", then the zlib stream of what is given. */
juce::MemoryBlock packed (const juce::MemoryBlock& unpacked)
{
    // makeInt puts its first letter in the lowest byte and writeInt writes the lowest byte first,
    // so the file starts with the letters in reading order.
    juce::MemoryOutputStream out;
    out.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
    {
        // The inner scope matters: the compressor writes the end of its stream when destroyed, so
        // reading the block before that would give cut data.
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.write (unpacked.getData(), unpacked.getSize());
    }
    return out.getMemoryBlock();
}

/** The unpacked form of these pairs: a count (theirs unless given), then each key and value as
    UTF-8 ending in a zero byte.
*/
juce::MemoryBlock pairsBytes (const std::vector<std::pair<juce::String, juce::String>>& pairs, std::optional<int> count = {})
{
    juce::MemoryOutputStream out;
    // The count is written without checking it against the pairs, which lets a case announce
    // 1000000000 pairs and supply one.
    out.writeInt (count.value_or ((int) pairs.size()));
    for (auto& [key, value] : pairs)
    {
        out.writeString (key);
        out.writeString (value);
    }
    return out.getMemoryBlock();
}

// The text's UTF-8 bytes without an ending zero, for the cases whose file is plain text rather
// than packed pairs.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

} // namespace

TEST_F (SettingsRestore, AMapSavedLoadedOrSentComesBackWithTheModeAndSendsTheSameBytes)
{
    // A user-defined map with strip 1's select (stream position 1) on controller 30, channel 5,
    // written to a file by a session that leaves the settings alone.
    const auto file = temp.folder.getChildFile ("mine.kelo");
    {
        MappingSession other (MappingSession::Settings::untouched);
        other.setMode (CtMode::userDefined);
        editControl (other, 25, controllerCode, 5, 30);
        ASSERT_TRUE (other.saveToFile (file).wasOk());
    }

    // Each way must end with the same edit in the map and nothing unsaved. Loading needs no edit
    // of its own because the file already carries it, so one expected payload serves all three.
    const std::pair<const char*, std::function<juce::Result (MappingSession&)>> ways[] = {
        { "saved", [&] (MappingSession& s)
          {
              editControl (s, 25, controllerCode, 5, 30);
              return s.saveToFile (temp.folder.getChildFile ("saved.kelo"));
          } },
        { "sent", [this] (MappingSession& s)
          {
              editControl (s, 25, controllerCode, 5, 30);
              s.setOutputDeviceName ("Vantel M");
              return s.sendToDevice (*midi);
          } },
        { "loaded", [&] (MappingSession& s)
          { return s.loadFromFile (file); } },
    };

    for (auto& [how, keep] : ways)
    {
        // Clears what the previous way left behind; otherwise a way that stored nothing could pass
        // on its predecessor's settings.
        forgetSettings();
        std::optional<Kept> before;
        {
            auto session = start();
            session->setMode (CtMode::userDefined);
            ASSERT_TRUE (keep (*session).wasOk()) << how;
            ASSERT_FALSE (session->hasUnsavedChanges()) << how;
            // The snapshot is taken while the session lives and kept outside the scope, because
            // the session must be gone before the next one starts.
            before.emplace (*session);
        }

        auto session = start();
        const Kept after (*session);
        after.expectSameAs (*before, how);
        // Channel 5 appears as the low half of 0xB4, counted from 0, and controller 30 as 0x1E.
        EXPECT_EQ (after.bytes.payloads[0], (transfer::Payload { 0x0B, 0xB4, 0x1E, 0x7F, 0x00, 0x00 })) << how;
        EXPECT_FALSE (session->hasUnsavedChanges()) << how;
        EXPECT_FALSE (session->canUndo()) << how << ": a restart is no change to take back";

        // What the surface receives differs from the defaults it would have had without the settings.
        auto defaultMap = defaults();
        // Put in the same mode as the restored session, so a difference in the payloads comes from
        // the maps and not from the mode.
        MappingSession fresh (MappingSession::Settings::untouched);
        fresh.setMode (CtMode::userDefined);
        EXPECT_NE (fresh.buildTransfer().payloads, after.bytes.payloads) << how;

        // The command line's session leaves the editor's settings alone, reading them too.
        MappingSession commandLine (MappingSession::Settings::untouched);
        commandLine.restoreFromSettings();
        Kept (commandLine).expectSameAs (defaultMap, juce::String (how) + ", command line");
    }
}

TEST_F (SettingsRestore, AChangeNeitherSavedNorSentIsNotRestoredButTheModeIs)
{
    std::optional<Kept> sent;
    {
        auto session = start();
        session->setMode (CtMode::userDefined);
        editControl (*session, 25, controllerCode, 5, 30);
        session->setOutputDeviceName ("Vantel M");
        ASSERT_TRUE (session->sendToDevice (*midi).wasOk());
        // Taken after the send and before the next edits, so it is the state the restart has to
        // return to.
        sent.emplace (*session);

        // Changed again, and then quit with Discard: the session goes with the change.
        editControl (*session, 25, controllerCode, 6, 31);
        editControl (*session, 26, noteCode, 2, 40);
        ASSERT_TRUE (session->hasUnsavedChanges());
        session->setMode (CtMode::logic);
    }

    auto session = start();
    EXPECT_EQ (session->getCurrentMode(), CtMode::logic) << "the mode at quit comes back";
    EXPECT_FALSE (session->hasUnsavedChanges());

    // The snapshot was taken in the user-defined mode, so the session has to be back in it before
    // the two can be compared.
    session->setMode (CtMode::userDefined);
    Kept (*session).expectSameAs (*sent, "the map as it was sent");

    // Undone back to what was sent, a change counts as none: the map as it stands is kept then.
    {
        session->setMode (CtMode::userDefined);
        editControl (*session, 25, noteCode, 3, 10);
        editControl (*session, 26, noteCode, 3, 11);
        session->setOutputDeviceName ("Vantel M");
        ASSERT_TRUE (session->sendToDevice (*midi).wasOk());
        editControl (*session, 27, noteCode, 3, 12);
        ASSERT_TRUE (session->undo());
        ASSERT_FALSE (session->hasUnsavedChanges());
        sent.emplace (*session);
        // Ends the session before start() runs. With the assignment below alone, the new session
        // would be created first and the old one destroyed only afterwards.
        session = nullptr;
    }

    session = start();
    Kept (*session).expectSameAs (*sent, "after the undo");
}

TEST_F (SettingsRestore, DamagedForeignOrHostileSettingsFallBackToTheDefaults)
{
    // The settings of a user-defined map with an edit, in every form this test damages.
    juce::String modes;
    {
        MappingSession session (MappingSession::Settings::untouched);
        session.setMode (CtMode::userDefined);
        editControl (session, 25, controllerCode, 5, 30);
        modes = session.getRoot().createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    const auto good = packed (pairsBytes ({ { "lastFolder", "/" }, { "modes", modes } }));
    auto cut = good;
    // The leading tag survives, but the zlib stream stops halfway.
    cut.setSize (good.getSize() / 2);
    auto padded = good;
    // One byte over the limit, filled up with zeros. The good settings still stand at the front,
    // so it is the size that sets this case apart.
    padded.setSize ((size_t) SettingsStore::maxFileBytes + 1, true);

    // Drops the XML declaration, which may stand only at the start of a document, so that the maps
    // can be placed inside other XML below.
    const auto xmlBody = modes.fromFirstOccurrenceOf ("?>", false, false);
    const auto payload = [] (const juce::String& value)
    { return packed (pairsBytes ({ { "modes", value } })); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // False unless a case says otherwise, so a case naming only its bytes expects the
        // defaults.
        bool restored = false;
    };

    // The first case is the control: it shows that hand-built bytes are accepted when undamaged,
    // so the packed cases after it fail for their damage and not for the way they were built.
    const Case cases[] = {
        { "the settings as Kelo writes them", good, true },
        { "an empty file", {} },
        { "text", bytesOf ("lastFolder=/\nmodes=nuendo\n") },
        { "cut short", cut },
        { "larger than a settings file", padded },
        { "JUCE's XML form", bytesOf ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"modes\">" + xmlBody + "</VALUE></PROPERTIES>") },
        { "JUCE's uncompressed form", [&]
          {
              // The same pairs without compression, behind a different tag. The lambda is called
              // on the spot because the table needs a value here.
              juce::MemoryOutputStream out;
              out.writeInt ((int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));
              out << pairsBytes ({ { "modes", modes } });
              return out.getMemoryBlock();
          }() },
        { "a count of pairs far past the end", packed (pairsBytes ({ { "lastFolder", "/" } }, 1000000000)) },
        { "a negative count", packed (pairsBytes ({ { "modes", modes } }, std::numeric_limits<int>::min())) },
        { "more than the limit once unpacked", payload (modes + juce::String::repeatedString (" ", (int) SettingsStore::maxUnpackedBytes)) },
        { "maps that are not XML", payload ("modes") },
        { "maps with a document type", payload ("<!DOCTYPE modes [<!ENTITY e \"x\">]>" + xmlBody) },
        { "maps nested without end", payload (juce::String::repeatedString ("<modes>", 100000)) },
        { "another root", payload (xmlBody.replace ("<modes ", "<maps ").replace ("</modes>", "</maps>")) },
        { "maps without controls", payload ("<modes current=\"nuendo\"><map mode=\"user-defined\"/><map mode=\"nuendo\"><control id=\"1\"/></map></modes>") },
    };

    const auto fallback = defaults();

    for (auto& c : cases)
    {
        forgetSettings();
        // The only session so far left the settings alone, so the folder may not exist yet, and
        // the file could not be written without it.
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.what;

        const auto session = start();
        const Kept kept (*session);

        if (c.restored)
        {
            EXPECT_EQ (kept.mode, CtMode::userDefined) << c.what;
            EXPECT_NE (kept.maps, fallback.maps) << c.what;
        }
        else
        {
            kept.expectSameAs (fallback, c.what);
        }
    }
}

TEST_F (SettingsRestore, AFolderInPlaceOfTheSettingsIsNotRead)
{
    // The lambda is given a path, makes a folder there and reports whether that worked.
    expectNotReadInPlaceOfTheSettings ("a folder", [] (const juce::File& f)
                                       { return f.createDirectory().wasOk(); });
}

TEST_F (SettingsRestore, AModeThatCannotBeReadFallsBackToTheFirstAndTheMapsStay)
{
    {
        auto session = start();
        session->setMode (CtMode::userDefined);
        editControl (*session, 25, controllerCode, 5, 30);
        ASSERT_TRUE (session->saveToFile (temp.folder.getChildFile ("mine.kelo")).wasOk());
    }

    // The same settings with the mode's name changed by hand.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // Read through JUCE's own class rather than SettingsStore, which also shows that the file a
    // session writes is in a form JUCE reads.
    const auto text = juce::PropertiesFile (settingsFile(), options).getValue ("modes");
    // Without this text the replacement below would change nothing, and the loop would test intact
    // settings.
    ASSERT_TRUE (text.contains ("current=\"user-defined\""));

    for (const auto* current : { "no-such-mode", "reaper", "" })
    {
        // Built from the original text on each pass, so one pass's name does not carry over into
        // the next.
        const auto bytes = packed (pairsBytes ({ { "modes", text.replace ("current=\"user-defined\"", "current=\"" + juce::String (current) + "\"") } }));
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));

        const auto session = start();
        EXPECT_EQ (session->getCurrentMode(), CtMode::nuendo) << current;
        session->setMode (CtMode::userDefined);
        // The edit is still there once the mode is chosen by hand: an unreadable mode name must
        // not cost the user the maps.
        EXPECT_EQ (session->buildTransfer().payloads[0], (transfer::Payload { 0x0B, 0xB4, 0x1E, 0x7F, 0x00, 0x00 })) << current;
    }
}

TEST (SettingsStore, ParseKeepsThePairsWholeBeforeTheDamage)
{
    const auto unpacked = pairsBytes ({ { "lastFolder", "/home/someone" }, { "modes", "<modes/>" } });

    // Joins the pairs in the order parse keeps them, so one comparison covers keys, values, order
    // and number.
    auto pairsOf = [] (const juce::MemoryBlock& bytes)
    {
        const auto pairs = SettingsStore::parse (bytes);
        juce::StringArray lines;
        for (int i = 0; i < pairs.size(); ++i)
            lines.add (pairs.getAllKeys()[i] + "=" + pairs.getAllValues()[i]);
        return lines.joinIntoString (";");
    };

    EXPECT_EQ (pairsOf (packed (unpacked)), "lastFolder=/home/someone;modes=<modes/>");

    // Cut inside the second value: the stream of the first pair is whole.
    auto cut = unpacked;
    // Takes off the ending zero and the last two characters, leaving "<modes" unended while the
    // count still says 2. The cut comes before packing, so the zlib stream itself is whole and the
    // damage lies in the pairs.
    cut.setSize (unpacked.getSize() - 3);
    EXPECT_EQ (pairsOf (packed (cut)), "lastFolder=/home/someone");

    // Keys differ in case and stay apart; an empty key is dropped.
    EXPECT_EQ (pairsOf (packed (pairsBytes ({ { "Key", "1" }, { "key", "2" }, { "", "3" } }))), "Key=1;key=2");
}

} // namespace model
