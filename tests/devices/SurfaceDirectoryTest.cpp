/*
 * Checks how SurfaceDirectory turns a system's lists of MIDI inputs and outputs into surfaces,
 * finds them again by name, selector or identifier, and explains why one cannot be opened. The
 * tests put port lists into a fake service that the directory reads through a reference, so a test
 * changes the lists between calls and expects the next answer to follow them. Surfaces and ports
 * taken from an earlier answer are copies, which is how the tests imitate units being unplugged,
 * moved or replugged. Products the user names for a port come from a file-backed store that is
 * passed in only where it matters.
 */
#include "devices/SurfaceDirectory.h"
#include "devices/PortPairing.h"
#include "protocol/Products.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace devices
{
namespace
{
/** Ports as a system lists them, names and identifiers; none opens. */
class ListedPorts final : public platform::MidiService
{
public:
    juce::StringArray getInputNames() override { return namesOf (inputs); }
    juce::StringArray getOutputNames() override { return namesOf (outputs); }
    std::vector<platform::PortInfo> getInputs() override { return inputs; }
    std::vector<platform::PortInfo> getOutputs() override { return outputs; }
    // Opening gives null whatever the index, which the directory has to report as a port it could
    // not open; the last test relies on this.
    std::unique_ptr<platform::MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<platform::MidiInputPort> openInput (int, platform::MidiInputCallback) override { return nullptr; }

    // Public so that a test can swap the lists under a directory that already exists.
    std::vector<platform::PortInfo> inputs, outputs;

private:
    static juce::StringArray namesOf (const std::vector<platform::PortInfo>& ports)
    {
        juce::StringArray names;
        for (const auto& p : ports)
            names.add (p.name);
        return names;
    }
};

// The identifiers stay empty, so ports of one name can be told apart only by their order. Tests
// that need identifiers write the ports out themselves.
std::vector<platform::PortInfo> named (std::initializer_list<const char*> names)
{
    std::vector<platform::PortInfo> ports;
    for (auto* n : names)
        ports.push_back ({ n, {} });
    return ports;
}

/** One surface as a line: "selector | input | output | product | loader". */
juce::String describe (const Surface& s)
{
    // A dash marks the missing direction, so an output without an input reads "nanoKEY2 | - |
    // nanoKEY2 | 2000". The loader part appears only when it is set.
    return s.getSelector() + " | " + (s.input.has_value() ? s.input->name : "-") + " | " + (s.output.has_value() ? s.output->name : "-") + " | "
           + juce::String (s.productId) + (s.loader ? " | loader" : "");
}

// Keeps the directory's order, so comparing with an expected list checks the order of the surfaces
// as well as their content.
juce::StringArray describeAll (const std::vector<Surface>& surfaces)
{
    juce::StringArray lines;
    for (const auto& s : surfaces)
        lines.add (describe (s));
    return lines;
}
} // namespace

// The forms Windows gives its ports (classic names, a second unit's, a class-compliant device
// without a name, names cut at 31 characters, new-style names per direction) and Linux's.
TEST (SurfaceDirectory, PairsAndRecognisesThePortsAsSystemsNameThem)
{
    struct Case
    {
        std::vector<platform::PortInfo> inputs, outputs;
        juce::StringArray expected;
    };

    // The expected lines put surfaces that have an input first, in the order of the inputs, and
    // outputs left without a partner after them. The selector is the input's name where there is
    // one, with #1 and #2 added only when a name occurs twice. Product 117 goes with Vantel M and
    // 118 with Vantel X; names containing neither give 2000.
    const Case cases[] = {
        { named ({ "Vantel M" }), named ({ "Vantel M" }), { "Vantel M | Vantel M | Vantel M | 117" } },
        { named ({ "Vantel X", "2- Vantel X" }), named ({ "Vantel X", "2- Vantel X" }), { "Vantel X | Vantel X | Vantel X | 118", "2- Vantel X | 2- Vantel X | 2- Vantel X | 118" } },
        { named ({ "2 - Vantel M" }), named ({ "2 - Vantel M" }), { "2 - Vantel M | 2 - Vantel M | 2 - Vantel M | 117" } },
        { named ({ "Vantel M (2)" }), named ({ "Vantel M (2)" }), { "Vantel M (2) | Vantel M (2) | Vantel M (2) | 117" } },
        { named ({ "MIDIIN2 (Vantel M)" }), named ({ "MIDIOUT2 (Vantel M)" }), { "MIDIIN2 (Vantel M) | MIDIIN2 (Vantel M) | MIDIOUT2 (Vantel M) | 117" } },
        { named ({ "USB Audio Device" }), named ({ "USB Audio Device" }), { "USB Audio Device | USB Audio Device | USB Audio Device | 2000" } },
        { named ({ "MIDIIN2 (USB Audio Device)" }), named ({ "MIDIOUT2 (USB Audio Device)" }), { "MIDIIN2 (USB Audio Device) | MIDIIN2 (USB Audio Device) | MIDIOUT2 (USB Audio Device) | 2000" } },
        // Cut at 31 characters, the output one character shorter of the loader's name.
        { named ({ "MIDIIN2 (Orvel firmware upgrade" }), named ({ "MIDIOUT2 (Orvel firmware upgrad" }), { "MIDIIN2 (Orvel firmware upgrade | MIDIIN2 (Orvel firmware upgrade | MIDIOUT2 (Orvel firmware upgrad | 2000 | loader" } },
        { {}, named ({ "MIDIOUT2 (Orvel firmware upgrad" }), { "MIDIOUT2 (Orvel firmware upgrad | - | MIDIOUT2 (Orvel firmware upgrad | 2000 | loader" } },
        { named ({ "Vantel M MIDI In" }), named ({ "Vantel M MIDI Out" }), { "Vantel M MIDI In | Vantel M MIDI In | Vantel M MIDI Out | 117" } },
        { named ({ "Vantel X INPUT" }), named ({ "Vantel X output" }), { "Vantel X INPUT | Vantel X INPUT | Vantel X output | 118" } },
        // A direction word on one side only.
        { named ({ "USB Audio Device In" }), named ({ "USB Audio Device" }), { "USB Audio Device In | USB Audio Device In | USB Audio Device | 2000" } },
        // New-style names that differ by more than a direction stand alone.
        { named ({ "nanoKEY2 _ KEYBOARD" }), named ({ "nanoKEY2" }), { "nanoKEY2 _ KEYBOARD | nanoKEY2 _ KEYBOARD | - | 2000", "nanoKEY2 | - | nanoKEY2 | 2000" } },
        // The same name first: an input of the name meets its own output, not one a rule would pair.
        { named ({ "Vantel M" }), named ({ "Vantel M Out", "Vantel M" }), { "Vantel M | Vantel M | Vantel M | 117", "Vantel M Out | - | Vantel M Out | 117" } },
        // Linux names two units of one model alike: the Nth input meets the Nth output.
        { named ({ "Midi Through Port-0", "Vantel X MIDI 1", "Vantel X MIDI 1" }),
          { { "Midi Through Port-0", "14:0" }, { "Vantel X MIDI 1", "20:0" }, { "Vantel X MIDI 1", "24:0" } },
          { "Midi Through Port-0 | Midi Through Port-0 | Midi Through Port-0 | 2000", "Vantel X MIDI 1#1 | Vantel X MIDI 1 | Vantel X MIDI 1 | 118", "Vantel X MIDI 1#2 | Vantel X MIDI 1 | Vantel X MIDI 1 | 118" } },
        // Blank names are no ports to choose.
        { named ({ " ", "Vantel M" }), named ({ "Vantel M", "" }), { "Vantel M | Vantel M | Vantel M | 117" } },
    };

    ListedPorts ports;
    // Built once, while the lists are still empty: the cases pass only if getSurfaces reads the
    // ports anew at every call.
    const SurfaceDirectory directory (ports);

    for (const auto& c : cases)
    {
        ports.inputs = c.inputs;
        ports.outputs = c.outputs;
        const auto surfaces = directory.getSurfaces();
        // The label for a failure is the last input's name, or the first output's where a case has
        // no inputs. A case without any port would make front() invalid, so a new row needs at
        // least one.
        EXPECT_EQ (describeAll (surfaces), c.expected) << (c.inputs.empty() ? c.outputs.front().name : c.inputs.back().name);

        // The second of two of one name is its own surface, through both of its ports.
        for (const auto& s : surfaces)
            if (s.output.has_value() && s.output->occurrence == 2)
                EXPECT_EQ (s.output->index, 2);
    }
}

TEST (SurfaceDirectory, PairingKeysAndLoaderNames)
{
    // Both directions come down to the same key, which is what lets them pair. The 12 stays in it,
    // so port 2 cannot meet port 3.
    EXPECT_EQ (pairingKey ("MIDIIN12 (Vantel M)"), "MIDI12 (Vantel M)");
    EXPECT_EQ (pairingKey ("MIDIOUT12 (Vantel M)"), "MIDI12 (Vantel M)");
    // The direction word goes together with one of the spaces around it, leaving a single space
    // before the 1.
    EXPECT_EQ (pairingKey ("Vantel M MIDI Input 1"), "Vantel M MIDI 1");
    EXPECT_EQ (pairingKey ("MIDIINSTRUMENT (X)"), "MIDIINSTRUMENT (X)") << "not Windows' form";
    EXPECT_EQ (pairingKey ("Inside Out"), "Inside") << "whole words only";

    EXPECT_FALSE (namesPair ("Vantel M", "Vantel X"));
    // Each name consists of nothing but its direction word, so both keys are empty. Equal keys are
    // therefore not enough: an empty one must not pair.
    EXPECT_FALSE (namesPair ("In", "Out")) << "nothing is left to compare";
    EXPECT_FALSE (namesPair ("MIDIIN2 (Vantel M)", "MIDIOUT3 (Vantel M)")) << "the number is part of the name";
    EXPECT_FALSE (namesPair ("Short", "Shorter")) << "only a name cut at 31 characters may be a part of the other";

    EXPECT_TRUE (isLoaderPortName ("Orvel firmware upgrade"));
    // This name has exactly 31 characters, so its missing last letter can be put down to the cut.
    // The same words alone, tested next, have only 21 and get no such allowance.
    EXPECT_TRUE (isLoaderPortName ("MIDIOUT2 (Orvel firmware upgrad"));
    EXPECT_FALSE (isLoaderPortName ("Orvel firmware upgrad")) << "not cut: not a loader's name";
    EXPECT_FALSE (isLoaderPortName ("Vantel M"));
}

TEST (SurfaceDirectory, FindsWhatTheUserNamesAndRefusesWhatFitsSeveral)
{
    ListedPorts ports;
    ports.inputs = named ({ "Midi Through Port-0", "Vantel X MIDI 1", "Vantel X MIDI 1", "MIDIIN2 (Vantel M)" });
    // "Device#2" is a port's whole name here, although it looks like a selector for the second
    // port called Device.
    ports.outputs = named ({ "Midi Through Port-0", "Vantel X MIDI 1", "Vantel X MIDI 1", "MIDIOUT2 (Vantel M)", "Device#2" });
    const SurfaceDirectory directory (ports);

    struct Case
    {
        const char* words;
        juce::StringArray found;
    };

    // Words that fit several surfaces bring back all of them, in the directory's order, instead of
    // a silent first choice. Case does not matter, part of a name is enough, and #N narrows the
    // result to one unit; an N beyond the units present, such as #3, finds nothing. Empty words
    // find nothing either, rather than fitting every name.
    const Case cases[] = {
        { "Vantel X MIDI 1", { "Vantel X MIDI 1#1", "Vantel X MIDI 1#2" } },
        { "Vantel X MIDI 1#2", { "Vantel X MIDI 1#2" } },
        { "vantel x midi 1#1", { "Vantel X MIDI 1#1" } },
        { "Vantel X MIDI 1#3", {} },
        { "through", { "Midi Through Port-0" } },
        { "Vantel", { "Vantel X MIDI 1#1", "Vantel X MIDI 1#2", "MIDIIN2 (Vantel M)" } },
        // Either direction's name reaches the pair.
        { "MIDIOUT2 (Vantel M)", { "MIDIIN2 (Vantel M)" } },
        { "midiout2", { "MIDIIN2 (Vantel M)" } },
        // A name of its own wins over the Nth of another.
        { "Device#2", { "Device#2" } },
        { "Nothing", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray found;
        for (const auto& s : directory.find (c.words).surfaces)
            found.add (s.getSelector());

        EXPECT_EQ (found, c.found) << c.words;
    }

    // Indexes count from 0 over the whole list: Midi Through is 0 and the two Vantel X ports are 1
    // and 2. Number 2 by name is at index 2 only because another port comes first.
    EXPECT_EQ (directory.find ("Vantel X MIDI 1#2").surfaces.front().output->index, 2);
    // Unlike find, which returns both units for this name, findBySelector settles on one.
    EXPECT_EQ (directory.findBySelector ("Vantel X MIDI 1")->input->index, 1) << "a bare name is the first of its name";
    EXPECT_EQ (directory.findBySelector ("Vantel X MIDI 1#2")->input->index, 2);
    EXPECT_FALSE (directory.findBySelector ("vantel x midi 1").has_value()) << "a stored selector is exact";
}

TEST (SurfaceDirectory, FollowsAPortByItsIdentifierWhereTheSystemGivesOne)
{
    ListedPorts ports;
    ports.inputs = { { "Vantel X MIDI 1", "20:0" }, { "Vantel X MIDI 1", "24:0" } };
    const SurfaceDirectory directory (ports);
    // A copy taken while both units are present. It keeps identifier 24:0 and its place as the
    // second of its name after the lists change.
    const auto second = *directory.findBySelector ("Vantel X MIDI 1#2")->input;

    // The first unit unplugged: the second is now the only one of its name, still itself.
    ports.inputs = { { "Vantel X MIDI 1", "24:0" } };
    // Position alone would fail here, as there is no second port of the name any more; identifier
    // 24:0 leads to index 0.
    EXPECT_EQ (directory.locate (second, Direction::input), 0);

    // The second unplugged instead: the one left is not it.
    ports.inputs = { { "Vantel X MIDI 1", "20:0" } };
    // The name still matches, but falling back on it would send this unit's messages to the other
    // one, so the answer is -1.
    EXPECT_EQ (directory.locate (second, Direction::input), -1);

    // Without identifiers only the order of the names tells them apart.
    ports.inputs = named ({ "Vantel X MIDI 1", "Vantel X MIDI 1" });
    const auto unnamed = *directory.findBySelector ("Vantel X MIDI 1#2")->input;
    ports.inputs = named ({ "Other", "Vantel X MIDI 1", "Vantel X MIDI 1" });
    // The second of its name was at index 1 and is now at 2, because "Other" was put in front. A
    // stored index would have led to the first unit.
    EXPECT_EQ (directory.locate (unnamed, Direction::input), 2);
    ports.inputs = named ({ "Vantel X MIDI 1" });
    // One port of the name is left and there is nothing to tell which unit it is, so the second
    // counts as gone.
    EXPECT_EQ (directory.locate (unnamed, Direction::input), -1);

    // A lone port that comes back with another identifier (replugged) is still the one.
    ports.inputs = { { "Vantel M", "20:0" } };
    const auto lone = *directory.findBySelector ("Vantel M")->input;
    ports.inputs = { { "Vantel M", "28:0" } };
    // Identifier 28:0 differs from the stored 20:0, as in the case that gave -1 above. The
    // difference is that this port had no namesake when it was taken, so its name is enough.
    EXPECT_EQ (directory.locate (lone, Direction::input), 0);
}

TEST (SurfaceDirectory, TheUsersWordForAPortIsRememberedAndKeptApartFromNames)
{
    const testsupport::TempFolder folder;
    const auto file = folder.folder.getChildFile ("ports.xml");
    RememberedProducts remembered (file);

    ListedPorts ports;
    ports.inputs = named ({ "USB Audio Device", "Vantel M" });
    // The same names on both sides, so each input pairs with its own output and the test is left
    // with two surfaces, in this order.
    ports.outputs = ports.inputs;
    // The store is optional and handed over as a pointer, so it has to outlive the directory.
    // Answers remembered later still reach this directory.
    const SurfaceDirectory directory (ports, &remembered);

    EXPECT_EQ (directory.getSurfaces()[0].recognition, Recognition::unknown);
    // Second in the system's list, but moved ahead of the port whose product is unknown.
    EXPECT_EQ (directory.getSurfacesRecognisedFirst()[0].getName(), "Vantel M");

    ASSERT_TRUE (remembered.remember ("USB Audio Device", 118));
    ASSERT_TRUE (remembered.remember ("Vantel M", 94)) << "a name's own product wins over a word for it";

    // Asked again after the two answers. The unknown port takes the user's 118, while Vantel M
    // keeps the 117 its name gives and the stored 94 has no effect.
    const auto surfaces = directory.getSurfaces();
    EXPECT_EQ (surfaces[0].recognition, Recognition::user);
    EXPECT_EQ (surfaces[0].productId, 118);
    EXPECT_EQ (surfaces[1].recognition, Recognition::name);
    EXPECT_EQ (surfaces[1].productId, 117);

    // Another answer replaces the first; another reader of the file sees it.
    ASSERT_TRUE (remembered.remember ("USB Audio Device", 117));
    // A new object built on the same file can know the answer only if remember wrote it out.
    EXPECT_EQ (RememberedProducts (file).productOf ("USB Audio Device"), std::optional<int> (117));

    // A damaged file is as good as none.
    ASSERT_TRUE (file.replaceWithText ("<ports><port name=\"USB Audio Device\" product=\"x\"/><port"));
    // The same object gave its answers from a good file before, so it must go back to the file
    // instead of relying on what it once read. The entry before the break is not used either.
    EXPECT_FALSE (remembered.productOf ("USB Audio Device").has_value());

    // Starts from the damaged file, which must not stop new answers from being stored. The names
    // run from Port 0 to Port maxPorts + 4, five more than are kept, so Port 0 has to make room
    // while the last one stays.
    for (int i = 0; i < RememberedProducts::maxPorts + 5; ++i)
        ASSERT_TRUE (remembered.remember ("Port " + juce::String (i), 117));

    EXPECT_FALSE (remembered.productOf ("Port 0").has_value()) << "the oldest answers go";
    EXPECT_TRUE (remembered.productOf ("Port " + juce::String (RememberedProducts::maxPorts + 4)).has_value());
}

TEST (SurfaceDirectory, OpeningSaysWhyNot)
{
    ListedPorts ports;
    // Two kinds of failure from one set of lists: the keyboard's names differ by more than a
    // direction word and stay apart, while Vantel M has both its ports.
    ports.inputs = named ({ "nanoKEY2 _ KEYBOARD", "Vantel M" });
    ports.outputs = named ({ "nanoKEY2", "Vantel M" });
    const SurfaceDirectory directory (ports);

    const auto keyboard = *directory.findBySelector ("nanoKEY2 _ KEYBOARD");
    EXPECT_EQ (directory.openOutput (keyboard).result.getErrorMessage(),
               "nanoKEY2 _ KEYBOARD: Kelo finds no MIDI output that belongs with this input (it pairs ports of the same name, or of names that differ only by a word such as In and Out)");

    // Taken while its output is listed, and used again below after that output has gone.
    const auto surface = *directory.findBySelector ("Vantel M");
    // The output is in the list but opening it gives null, which is reported as a port probably
    // held by another program.
    EXPECT_EQ (directory.openOutput (surface).result.getErrorMessage(), "Vantel M: could not open device. Another program (a DAW?) may be using it: close it there, then try again.");

    ports.outputs = named ({ "nanoKEY2" });
    // The surface still carries its output from before, so opening must look the port up again.
    // That is what separates a device that has gone from one that is in use.
    EXPECT_EQ (directory.openOutput (surface).result.getErrorMessage(), "Vantel M: device does not exist");
}

} // namespace devices
