/*
 * Drives a MappingSession through real files in a temporary folder: maps are saved, loaded back
 * and compared as trees, as record tables and as text. A load either puts one map into the model's
 * root tree and makes its mode current, or fails and leaves both as they were, so the refusal
 * tests compare the root with a deep copy taken beforehand. The UntrustedXml tests call the limits
 * of the XML reader directly, with no model involved. The Settings tests let a model go out of
 * scope, because that is when its settings reach the disk, and then examine the file left behind.
 */
#include "model/MappingFiles.h"
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"
#include "platform/SafeXml.h"

#include <gtest/gtest.h>

namespace model
{

using namespace catalogue;

namespace
{
// GoogleTest constructs this anew for each TEST_F, so those tests get a model and a folder object
// of their own; the plain TEST cases further down have to set up what they need themselves.
class MappingFiles : public testing::Test
{
protected:
    // Only forms a path and creates nothing, so a test can also ask for a file that is meant to be
    // missing.
    juce::File file (const char* name) const { return temp.folder.getChildFile (name); }

    // Replaces whatever the name held before, which lets a loop use one name for several texts.
    juce::File writeFile (const char* name, const juce::String& text) const
    {
        auto f = file (name);
        // The two false arguments ask for UTF-8 rather than UTF-16 and for no byte order mark, and
        // "\n" keeps line ends the same on each platform. The size tests rely on this: for ASCII
        // text the file has as many bytes as the string has characters.
        f.replaceWithText (text, false, false, "\n");
        return f;
    }

    // Builds controls with ids 1 to count, each a note on channel 1 whose value equals its id; a
    // count of 0 gives an empty controls element. The extra text goes in directly after the
    // closing quote of value, so an attribute passed there has to bring its own leading space.
    static juce::String controlsXml (int count, const char* extra = "")
    {
        juce::String xml;
        for (int id = 1; id <= count; ++id)
            xml << "<control id=\"" << id << "\" kind=\"button\" type=\"note\" chan=\"1\" value=\"" << id << "\"" << extra << "/>";
        return "<controls>" + xml + "</controls>";
    }

    // Declared before the model, so it is destroyed after it: the folder object is still there
    // while the model's destructor runs.
    testsupport::TempFolder temp;
    MappingSession model;
};
} // namespace

// No mode is set first, so this also fixes what a model starts with: the nuendo map.
TEST_F (MappingFiles, SavingAfterStartUpWritesTheNuendoMap)
{
    const auto target = file ("start.kelo");
    ASSERT_TRUE (model.saveToFile (target).wasOk());

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 60);
    EXPECT_TRUE (text.contains ("<map mode=\"nuendo\" name=\"MCP\">"));
    EXPECT_TRUE (text.contains ("<control id=\"1\" kind=\"button\" type=\"note\" chan=\"1\" value=\"0\"/>")) << "attributes in their order";
    EXPECT_FALSE (text.contains ("DOCTYPE"));

    // Parsed again with JUCE's own reader, so the count of controls does not depend on the loader
    // that other tests here exercise.
    const auto xml = juce::XmlDocument::parse (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("controls")->getNumChildElements(), 85);
}

TEST_F (MappingFiles, SaveFailures)
{
    // A model that has loaded nothing has no audition map to write. The save has to fail before it
    // touches the disk, which is why the file must not exist afterwards.
    model.setMode (CtMode::audition);
    const auto target = file ("none.kelo");
    EXPECT_EQ (model.saveToFile (target).getErrorMessage(), "Could not save current mapping to disk");
    EXPECT_FALSE (target.exists());

    model.setMode (CtMode::logic);
    // The parent folder is absent, and saving reports that instead of creating it.
    EXPECT_EQ (model.saveToFile (file ("missing-folder/map.kelo")).getErrorMessage(), "Failed to write mapping file");

    const auto folderInTheWay = file ("folder.kelo");
    // create() makes the parent folder too, so folder.kelo becomes a folder with something in it,
    // which cannot be deleted or renamed over as a plain file or an empty folder might be.
    folderInTheWay.getChildFile ("inside").create();
    EXPECT_EQ (model.saveToFile (folderInTheWay).getErrorMessage(), "Failed to write mapping file");
}

// A user-defined map lives in two places, the tree and the record table, and loading has to
// restore both from the one file. The test therefore changes both, saves, spoils the table, loads
// and compares each with its copy.
TEST_F (MappingFiles, UserDefinedMapRoundTripsTreeAndRecords)
{
    model.setMode (CtMode::userDefined);
    auto map = model.getCurrentMap();

    // Control 1 (row 25) becomes controller 20 on channel 3; control 85 (row 98) a note on channel 16.
    model.getRecords().setType (CtMode::userDefined, 1, model.getJog(), 11);
    // The table and the tree are set separately and have to agree: loading rebuilds the records
    // from the controls in the file, so a value set on one side only would make the comparison
    // after the load fail.
    model.getRecords().setChannel (CtMode::userDefined, 1, model.getJog(), 3);
    model.getRecords().setData (CtMode::userDefined, 1, model.getJog(), 20);
    map.getControlById (1).setProperty (ids::type, "cc", nullptr);
    map.getControlById (1).setProperty (ids::chan, 3, nullptr);
    map.getControlById (1).setProperty (ids::value, 20, nullptr);
    model.getRecords().setType (CtMode::userDefined, 85, model.getJog(), 9);
    model.getRecords().setChannel (CtMode::userDefined, 85, model.getJog(), 16);
    model.getRecords().setData (CtMode::userDefined, 85, model.getJog(), 64);
    map.getControlById (85).setProperty (ids::type, "note", nullptr);
    map.getControlById (85).setProperty (ids::chan, 16, nullptr);
    map.getControlById (85).setProperty (ids::value, 64, nullptr);

    // A ValueTree is a handle to shared data, so without createCopy() this would follow later
    // edits of the map instead of keeping the state that was saved.
    const auto saved = map.getTree().createCopy();
    const auto records = model.getRecords().getTables()[(size_t) TableId::userDefined];
    ASSERT_TRUE (model.saveToFile (file ("user.kelo")).wasOk());

    ControlMap (model.getRoot().getChild (1)).applyModeDefaults (model.getRecords(), model.getJog()); // wipes every MCP table
    model.setMode (CtMode::nuendo);
    // Makes sure the wipe really altered the table; otherwise finding the old records after the
    // load would prove nothing.
    ASSERT_NE (model.getRecords().getTables()[(size_t) TableId::userDefined], records);

    ASSERT_TRUE (model.loadFromFile (file ("user.kelo")).wasOk());
    EXPECT_EQ (model.getCurrentMode(), CtMode::userDefined);
    // indexOf looks for this very node and not for an equal one, so it shows that the loaded map
    // itself sits at index 3.
    EXPECT_EQ (model.getRoot().indexOf (model.getCurrentMap().getTree()), 3) << "replaces the map at its place";
    EXPECT_EQ (model.getRecords().getTables()[(size_t) TableId::userDefined], records);
    // A record is type, status byte and data byte. Type 11 in the upper four bits and channel 3,
    // counted from 0, in the lower four give 0xb0 + 2 = 0xb2; in the next line type 9 on channel
    // 16 gives 0x90 + 15 = 0x9f.
    EXPECT_EQ (model.getRecords().getTables()[(size_t) TableId::userDefined][25], (Record { 11, 0xb2, 20 }));
    EXPECT_EQ (model.getRecords().getTables()[(size_t) TableId::userDefined][98], (Record { 9, 0x9f, 64 }));

    // Read back from XML every property is text, but it is the same tree.
    EXPECT_EQ (model.getCurrentMap().getTree().toXmlString(), saved.toXmlString());
}

// The root starts with four maps and reaper is not among them, so the first load appends a fifth
// at index 4 and the second has to reuse that place.
TEST_F (MappingFiles, OtherModesAreAppendedOnceThenReplaced)
{
    const auto reaperFile = writeFile ("r1.kelo", "<map mode=\"reaper\" name=\"Reaper\">" + controlsXml (85) + "</map>");
    const auto records = model.getRecords().getTables();

    ASSERT_TRUE (model.loadFromFile (reaperFile).wasOk());
    EXPECT_EQ (model.getRoot().getNumChildren(), 5);
    EXPECT_EQ (model.getCurrentMode(), CtMode::reaper);
    EXPECT_EQ (model.getRoot()["current"].toString(), "reaper");
    EXPECT_EQ (model.getRecords().getTables(), records) << "only user-defined files write records";

    // The blanks around the mode have to be ignored: if " reaper " were not recognised as reaper,
    // the load would not find the map it should replace.
    const auto second = writeFile ("r2.kelo", "<map mode=\" reaper \" name=\"Second\">" + controlsXml (3) + "</map>");
    // Moves away from reaper first, so that the second load has to find the earlier map by its
    // mode and not merely replace the current one.
    model.setMode (CtMode::nuendo);
    ASSERT_TRUE (model.loadFromFile (second).wasOk());
    EXPECT_EQ (model.getRoot().getNumChildren(), 5);
    EXPECT_EQ (model.getRoot().getChild (4)["name"].toString(), "Second");
    // Comparing two ValueTrees with == asks whether they are the same node, so the current map
    // must be the child in the root and not a copy of it.
    EXPECT_EQ (model.getCurrentMap().getTree(), model.getRoot().getChild (4));
    // The number of controls stays 85 although this file holds only three. Asking for one that is
    // absent, such as 50, gives an invalid tree, which callers have to expect.
    EXPECT_EQ (model.getCurrentMap().getNumControls(), 85);
    EXPECT_FALSE (model.getCurrentMap().getControlById (50).isValid());
}

TEST_F (MappingFiles, OnlyAMapHoldingControlsIsTaken)
{
    // Well-formed, and no map: each would turn every control blank, and a send into junk.
    const char* refused[] = {
        "<playlist><song/></playlist>",
        "<something else=\"1\"/>",
        "<map mode=\"logic\"/>",
        "<map mode=\"logic\"><control id=\"1\"/></map>",
        "<controls/>",
        "<maps><map mode=\"logic\"><controls/></map></maps>",
    };

    model.setMode (CtMode::nuendo);
    // A deep copy, so that the comparisons in the loop notice a change anywhere below the root,
    // not just in the number of maps.
    const auto before = model.getRoot().createCopy();

    for (auto text : refused)
    {
        EXPECT_EQ (model.loadFromFile (writeFile ("other.kelo", text)).getErrorMessage(), "Could not load mapping data\nThe file holds no mapping.") << text;
        EXPECT_TRUE (model.getRoot().isEquivalentTo (before)) << text;
    }

    // A map with a controls element is taken as it is, even empty and without a mode (read as cubase);
    // a second one takes the first one's place, and saving writes what was loaded.
    ASSERT_TRUE (model.loadFromFile (writeFile ("bare.kelo", "<map name=\"x\"><controls/></map>")).wasOk());
    EXPECT_EQ (model.getCurrentMode(), CtMode::cubase);
    EXPECT_EQ (model.getRoot().getNumChildren(), 5);
    ASSERT_TRUE (model.loadFromFile (writeFile ("bare2.kelo", "<map name=\"y\"><controls/></map>")).wasOk());
    EXPECT_EQ (model.getRoot().getNumChildren(), 5);
    // The expected text has name directly after map, so it also shows that no mode attribute was
    // added to a map loaded without one.
    ASSERT_TRUE (model.saveToFile (file ("saved.kelo")).wasOk());
    EXPECT_TRUE (file ("saved.kelo").loadFileAsString().contains ("<map name=\"y\">"));
}

// Channels wrap instead of being clamped: the channel less one is cut to four bits. Channel 0
// becomes 15 and so 0x9f, while channel 17 becomes 0 and so 0xe0. Values keep their low seven
// bits, so 200 turns into 72 and -1 into 127.
TEST_F (MappingFiles, UserDefinedFileRecordsStayValidMessages)
{
    const auto xml = "<map mode=\"user-defined\"><controls>"
                     "<control id=\"1\" type=\"cc\" chan=\"3\" value=\"20\"/>"
                     "<control id=\"2\" type=\"note\" chan=\"0\" value=\"200\"/>"
                     "<control id=\"77\" type=\"pitch\" chan=\"17\" value=\"-1\"/>"
                     "<control id=\"3\" type=\"bogus\"/>"
                     "<control id=\"4\" type=\"note\" chan=\"-2147483648\" value=\"-2147483648\"/>"
                     "</controls></map>";
    // Odd values are no reason to refuse the file; the load succeeds and the records are brought
    // into range.
    ASSERT_TRUE (model.loadFromFile (writeFile ("odd.kelo", xml)).wasOk());

    const auto& table = model.getRecords().getTables()[(size_t) TableId::userDefined];
    EXPECT_EQ (table[25], (Record { 11, 0xb2, 20 }));
    EXPECT_EQ (table[26], (Record { 9, 0x9f, 200 & 0x7f })) << "channel 0 must not turn into a 0xFF status";
    EXPECT_EQ (table[90], (Record { 14, 0xe0, 0x7f })) << "channel 17 must not turn pitch bend into 0xF0";
    EXPECT_EQ (table[27], (Record { 9, 0x90, 0 })) << "unknown type reads as note, missing chan as 1";
    EXPECT_EQ (table[28], (Record { 9, 0x9f, 0 })) << "the lowest int as channel and value still makes a note";
    EXPECT_EQ (table[1], (Record { 9, 0x90, 0 })) << "a control the file lacks gets note 0 on channel 1";

    // Goes over the whole table, so rows the file says nothing about are held to the same rule:
    // the upper half of the status byte equals the type, and the data byte stays below 0x80.
    for (auto& record : table)
    {
        EXPECT_EQ (record[1] >> 4, record[0]);
        EXPECT_LT (record[2], 0x80);
    }
}

// The limit is inclusive: a file of exactly maxFileSize bytes loads, and one byte more is refused
// with a message giving the reason.
TEST_F (MappingFiles, AFileOfTheLargestSizeIsRead)
{
    // A map padded with a comment to exactly the largest size, and to one byte more.
    const auto ofSize = [] (juce::int64 bytes)
    {
        const juce::String start ("<map mode=\"logic\"><controls/><!--"), end ("--></map>");
        // The padding is whatever the two fixed parts leave over. All of it is ASCII, so
        // characters and bytes count the same.
        return start + juce::String::repeatedString ("x", (int) bytes - start.length() - end.length()) + end;
    };

    model.setMode (CtMode::nuendo);
    // Checks the size on disk before the load, so the test is known to stand exactly on the limit.
    ASSERT_EQ (writeFile ("largest.kelo", ofSize (mappingfiles::maxFileSize)).getSize(), mappingfiles::maxFileSize);
    EXPECT_TRUE (model.loadFromFile (file ("largest.kelo")).wasOk());
    EXPECT_EQ (model.getCurrentMode(), CtMode::logic);

    // Returns to nuendo, since both files name logic: were the larger one taken, the mode would
    // show it.
    model.setMode (CtMode::nuendo);
    EXPECT_EQ (model.loadFromFile (writeFile ("larger.kelo", ofSize (mappingfiles::maxFileSize + 1))).getErrorMessage(), "Could not load mapping data\nThe file is too large for a mapping file (more than 1 MB).");
    EXPECT_EQ (model.getCurrentMode(), CtMode::nuendo);
}

TEST_F (MappingFiles, FilesThatAreNoMappingFailAndLeaveTheModelAlone)
{
    juce::MemoryBlock garbage (4096);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    juce::Random random (42);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);
    const auto binary = file ("garbage.kelo");
    binary.replaceWithData (garbage.getData(), garbage.getSize());
    const auto byteOrderMark = file ("bom.kelo");
    // The length is passed explicitly, so the file holds just the three bytes of the UTF-8 byte
    // order mark and no text after them.
    byteOrderMark.replaceWithData ("\xEF\xBB\xBF", 3);

    // 40000 tags of three characters make 120,000 bytes, well below the size limit, so this text
    // gets as far as the XML checks.
    const auto deep = juce::String::repeatedString ("<a>", 40000);
    // Each comment is 72 characters long, so 15000 of them make 1,080,000 bytes, which is more
    // than the loader accepts.
    const auto large = "<map mode=\"logic\">" + juce::String::repeatedString ("<!-- padding padding padding padding padding padding padding padding -->", 15000) + "</map>";
    const auto nested65 = juce::String::repeatedString ("<a>", 65) + juce::String::repeatedString ("</a>", 65);

    // An entity that refers to itself: expanding it would recurse until the stack runs out.
    const auto selfEntity = "<!DOCTYPE map [ <!ENTITY e \"x&e;\"> ]>\n<map mode=\"&e;\"/>";

    const juce::File cases[] = {
        file ("missing.kelo"),
        writeFile ("empty.kelo", ""),
        binary,
        writeFile ("truncated.kelo", "<map mode=\"logic\"><controls>"),
        writeFile ("text.kelo", "just some words"),
        writeFile ("deep.kelo", deep),
        writeFile ("large.kelo", large),
        writeFile ("nested65.kelo", nested65),
        writeFile ("entity.kelo", selfEntity),
        writeFile ("doctype.kelo", "<?xml version=\"1.0\"?>\n<!doctype map>\n<map mode=\"logic\"><controls/></map>"),
        writeFile ("doctype-alone.kelo", "<!DOCTYPE map>\n<map mode=\"logic\"><controls/></map>"), // well-formed, and refused for its DOCTYPE alone
        writeFile ("instruction.kelo", "<?xml version=\"1.0\"?>\n<map mode=\"logic\"><controls/><?x?>text</map>"),
        writeFile ("reference.kelo", "<map mode=\"logic\">&#x4"),
        byteOrderMark,
        temp.folder,
    };

    // Logic is also the mode named in several of the cases, so for those it is the tree comparison
    // that would reveal a load: the full logic map would have given way to an almost empty one.
    model.setMode (CtMode::logic);
    const auto before = model.getRoot().createCopy();

    for (auto& f : cases)
    {
        // Only the first line of the message is compared, because the line after it gives the
        // reason and differs from case to case.
        EXPECT_EQ (model.loadFromFile (f).getErrorMessage().upToFirstOccurrenceOf ("\n", false, false), "Could not load mapping data") << f.getFileName();
        EXPECT_EQ (model.getCurrentMode(), CtMode::logic);
        EXPECT_TRUE (model.getRoot().isEquivalentTo (before)) << f.getFileName();
    }
}

TEST (UntrustedXml, LimitsAreTriedOnBothSides)
{
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };

    // The nesting limit is inclusive as well. Both texts are balanced, so depth alone decides
    // between them.
    EXPECT_NE (platform::parseUntrustedXml (nested (platform::maxXmlNesting)), nullptr);
    EXPECT_EQ (platform::parseUntrustedXml (nested (platform::maxXmlNesting + 1)), nullptr);

    // A document of exactly the largest size, and one of a byte more.
    const auto ofSize = [] (int bytes)
    { return "<a><!--" + juce::String::repeatedString ("x", bytes - 14) + "--></a>"; };

    // The markup around the padding is 7 characters before and 7 after, which is the 14 taken off
    // in ofSize; this confirms the sum before the limit is tried.
    ASSERT_EQ (ofSize (platform::maxXmlBytes).getNumBytesAsUTF8(), (size_t) platform::maxXmlBytes);
    EXPECT_NE (platform::parseUntrustedXml (ofSize (platform::maxXmlBytes)), nullptr);
    EXPECT_EQ (platform::parseUntrustedXml (ofSize (platform::maxXmlBytes + 1)), nullptr);
}

// Being plain is not the same as being a complete document: the empty text passes, since it
// contains nothing forbidden. What is tested is which constructs are let through at all.
TEST (UntrustedXml, OnlyThePartOfXmlBothFormatsUseIsRead)
{
    struct Case
    {
        const char* xml;
        // The answer expected from keepsToPlainXml for this text.
        bool plain;
    };

    // The accepted texts come first and mark the edges of what is allowed: both kinds of quotes,
    // the five named entities, numeric references up to U+10FFFF, a bare '>' in text, and
    // forbidden constructs that are harmless because they stand inside a comment.
    const Case cases[] = {
        { "", true },
        { "<a/>", true },
        { "  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<map mode=\"logic\">\n  <controls>\n    <control id=\"1\"\n      type='cc'/>\n  </controls>\n</map>\n", true },
        { "<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#X10FFFF;\">&amp; text &#9; > </a >", true },
        { "<a><!-- <b> & <!DOCTYPE x> <?x?> --></a>", true },
        // White space around '=', as other programs write it: after it, before it, tabs and line ends.
        { "<map mode= \"logic\"/>", true },
        { "<map mode =\"logic\"/>", true },
        { "<map mode\t=\t'logic'\r\n  name\n=\n\"x\"/>", true },
        { "<?xml version=\"1.0\"?", false },            // a declaration that never ends
        { "<a/><?xml version=\"1.0\"?>", false },       // a declaration anywhere but the start
        { "<?xml-stylesheet href=\"s\"?><a/>", false }, // a processing instruction at the start
        { "<a><?x?>text</a>", false },                  // and one inside
        { "<!DOCTYPE a><a/>", false },                  // a document type
        { "<a><![CDATA[x]]></a>", false },              // CDATA
        { "<a>&e;</a>", false },                        // an undeclared entity
        { "<a>&<a>&#x09FFFF;<b>x;</a>", false },
        { "<a x=\"&e;\"/>", false }, // and one in an attribute
        { "<a>&#x4", false },        // a reference that never closes
        { "<a>&#65</a>", false },
        { "<a>&#;</a>", false },
        { "<a>&#0;</a>", false },            // a reference to no character
        { "<a>&#x110000;</a>", false },      // past Unicode
        { "<a>&#x000000041;</a>", false },   // more digits than any character needs
        { "<a x=\"<\"/>", false },           // '<' in an attribute
        { "<a x=1/>", false },               // a value without quotes
        { "<a x/>", false },                 // an attribute without a value
        { "<a x=\"1", false },               // a text that ends in a value
        { "<a", false },                     // in a tag
        { "<a><!-- x", false },              // in a comment
        { "<a><!--></a>", false },           // "<!-->" opens a comment, and ends none
        { "</a><a><b><c/></b></a>", false }, // an end tag with nothing open
        { "a < b", false },                  // a '<' that starts nothing
    };

    for (auto c : cases)
        EXPECT_EQ (platform::keepsToPlainXml (c.xml), c.plain) << c.xml;

    // What is let through is read as written.
    const auto spaced = platform::parseUntrustedXml ("<map mode = \"logic\"/>");
    // An assertion rather than an expectation, as the next line dereferences the pointer.
    ASSERT_NE (spaced, nullptr);
    EXPECT_EQ (spaced->getStringAttribute ("mode"), "logic");

    // A name character past ASCII whose lowest byte is that of '<' (U+013C).
    EXPECT_TRUE (platform::keepsToPlainXml (juce::String (juce::CharPointer_UTF8 ("<a \xc4\xbc=\"1\"/>"))));
}

TEST (Settings, AllMapsAreWrittenAtDestructionIntoTheAllUsersFile)
{
    const testsupport::TempFolder temp;
    // Points the settings at the temporary folder for as long as it lives, with common and user
    // below it; it has to exist before the model does and outlast it.
    const testsupport::ScopedSettingsFolder settings (temp.folder);
    const auto common = temp.folder.getChildFile ("common/OrvelAudio/Vtl/Vtl.conf");
    const auto user = temp.folder.getChildFile ("user/OrvelAudio/Vtl/Vtl.conf");

    // Lives outside the block because it is needed after the model is gone; the deep copy is taken
    // while the model still exists.
    juce::ValueTree expected;
    {
        MappingSession model;
        model.setMode (CtMode::proTools);
        model.getCurrentMap().getControlById (4).setProperty (ids::value, 99, nullptr);
        expected = model.getRoot().createCopy();
        EXPECT_FALSE (common.exists()) << "nothing is written before the model goes";
    }

    ASSERT_TRUE (common.existsAsFile());
    EXPECT_FALSE (user.exists());

    const auto raw = common.loadFileAsString();
    EXPECT_FALSE (raw.contains ("modes")) << "the file is compressed";

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // A separate PropertiesFile reads from disk, so what is checked is what the model really
    // wrote.
    juce::PropertiesFile readBack (common, options);
    EXPECT_EQ (readBack.getAllProperties().size(), 1);

    const auto text = readBack.getValue ("modes");
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 40);
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";

    const auto xml = readBack.getXmlValue ("modes");
    ASSERT_NE (xml, nullptr);
    // Compared as XML text because values read from XML are strings: the 99 set above as a number
    // comes back as "99".
    EXPECT_EQ (juce::ValueTree::fromXml (*xml).toXmlString(), expected.toXmlString());
    EXPECT_EQ (juce::ValueTree::fromXml (*xml)["current"].toString(), "pro-tools");
}

TEST (Settings, FallBackToTheUsersFileWhenTheAllUsersFileCannotBeWritten)
{
    const testsupport::TempFolder temp;
    const testsupport::ScopedSettingsFolder settings (temp.folder);

    // A plain file where the all-users folder should be: it cannot be created, even by root.
    temp.folder.getChildFile ("common").replaceWithText ("in the way");

    {
        // Construction and destruction are enough: the settings are written even when nothing was
        // edited.
        MappingSession model;
    }

    const auto user = temp.folder.getChildFile ("user/OrvelAudio/Vtl/Vtl.conf");
    ASSERT_TRUE (user.existsAsFile());

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // getXmlValue hands over an element of its own, so the temporary PropertiesFile may go at the
    // end of the statement.
    EXPECT_NE (juce::PropertiesFile (user, options).getXmlValue ("modes"), nullptr);
}

} // namespace model
