/*
 * Turns the system's two port lists into surfaces, finds surfaces by text, and opens their ports.
 * Ports are first numbered among those of the same name, then paired, then given a product from
 * their names or from the remembered answers. Lookups work on such a fresh list. A surface handed
 * back later may hold outdated list positions, so opening goes through checkPort and locate, which
 * search the current list again before the service is given an index.
 */
#include "devices/SurfaceDirectory.h"

#include "devices/PortPairing.h"
#include "protocol/Products.h"

#include <algorithm>

namespace devices
{
namespace
{
// Compares each port with all the others of its list. The names "Pad", "Key", "Pad" give
// occurrences 1, 1 and 2, and both "Pad" ports have nameRepeats set.
std::vector<Port> portsOf (const std::vector<platform::PortInfo>& infos)
{
    std::vector<Port> ports;

    for (size_t i = 0; i < infos.size(); ++i)
    {
        Port p { infos[i].name, infos[i].identifier, (int) i };

        for (size_t j = 0; j < infos.size(); ++j)
        {
            if (infos[j].name != p.name || j == i)
                continue;

            p.nameRepeats = true;
            // Only earlier ports of the name raise the number; later ones just mark the name as
            // repeated.
            p.occurrence += j < i ? 1 : 0;
        }

        ports.push_back (p);
    }

    return ports;
}

/** "NAME#N" as NAME and N; nothing for any other text. */
std::optional<std::pair<juce::String, int>> splitSelector (const juce::String& text)
{
    if (! text.contains ("#"))
        return std::nullopt;

    // The last "#" divides the text, so a name may hold one itself: "Pad#1#2" is the second port
    // named "Pad#1".
    const auto number = text.fromLastOccurrenceOf ("#", false, false);

    // The digits and the length are checked before the number is read, so it cannot overflow. "#0"
    // is refused because occurrences start at 1.
    if (number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 4 || number.getIntValue() < 1)
        return std::nullopt;

    return std::make_pair (text.upToLastOccurrenceOf ("#", false, false), number.getIntValue());
}

/** Each surface once, in the order first met. */
void addOnce (std::vector<Surface>& surfaces, const Surface& s)
{
    // Names are numbered separately in each direction, so the selector alone might not tell a
    // surface with an input from an output on its own.
    auto same = [&] (const Surface& t)
    { return t.getSelector() == s.getSelector() && t.input.has_value() == s.input.has_value(); };

    if (std::none_of (surfaces.begin(), surfaces.end(), same))
        surfaces.push_back (s);
}
} // namespace

juce::String Port::getSelector() const
{
    return nameRepeats ? name + "#" + juce::String (occurrence) : name;
}

juce::String recognitionText (Recognition recognition)
{
    switch (recognition)
    {
        case Recognition::name:
            return "name";
        case Recognition::user:
            return "the user's word";
        case Recognition::unknown:
            break;
    }

    return "unknown";
}

juce::String Surface::getName() const
{
    return input.has_value() ? input->name : output.has_value() ? output->name
                                                                : juce::String();
}

juce::String Surface::getSelector() const
{
    return input.has_value() ? input->getSelector() : output.has_value() ? output->getSelector()
                                                                         : juce::String();
}

SurfaceDirectory::SurfaceDirectory (platform::MidiService& m, const ProductMemory* memory)
    : midi (m)
    , remembered (memory)
{
}

std::vector<platform::PortInfo> SurfaceDirectory::listOf (Direction direction) const
{
    return direction == Direction::input ? midi.getInputs() : midi.getOutputs();
}

std::vector<Surface> SurfaceDirectory::getSurfaces() const
{
    return makeSurfaces (midi.getInputs(), midi.getOutputs());
}

std::vector<Surface> SurfaceDirectory::makeSurfaces (const std::vector<platform::PortInfo>& inputInfos, const std::vector<platform::PortInfo>& outputInfos) const
{
    const auto inputs = portsOf (inputInfos), outputs = portsOf (outputInfos);
    // For each input, the position of its output, or -1 while it has none. taken marks the same
    // pairs from the output's side, so that no output is used twice.
    std::vector<int> partner (inputs.size(), -1);
    std::vector<bool> taken (outputs.size(), false);

    // Each rule pairs what the rules before it left, every input with the first output it fits,
    // so that the Nth of several alike meets the Nth.
    auto pairBy = [&] (auto&& fits)
    {
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            // The test of partner skips inputs an earlier rule has paired, and ends the search at
            // the first fit.
            for (size_t o = 0; o < outputs.size() && partner[i] < 0; ++o)
            {
                if (! taken[o] && fits (inputs[i].name, outputs[o].name))
                {
                    partner[i] = (int) o;
                    taken[o] = true;
                }
            }
        }
    };

    // Equal names must go first, since namesPair accepts them too. With inputs "X In" and "X" and
    // outputs "X" and "X Out", the looser rule alone would give "X In" the output "X".
    pairBy ([] (const juce::String& in, const juce::String& out)
            { return in == out; });
    pairBy ([] (const juce::String& in, const juce::String& out)
            { return namesPair (in, out); });

    auto complete = [this] (Surface s)
    {
        const auto inName = s.input.has_value() ? s.input->name : juce::String();
        const auto outName = s.output.has_value() ? s.output->name : juce::String();

        // Either name is enough, as one of the two may be missing or cut short.
        s.loader = isLoaderPortName (inName) || isLoaderPortName (outName);
        s.productId = protocol::identifyProduct (inName);

        // The output's name is asked only when the input's name, which may be empty, identifies no
        // product.
        if (s.productId == protocol::UnknownProductId)
            s.productId = protocol::identifyProduct (outName);

        // A loader counts as recognised by name even while its product stays unknown, so the
        // remembered answers are not asked about it.
        if (s.productId != protocol::UnknownProductId || s.loader)
        {
            s.recognition = Recognition::name;
        }
        else if (remembered != nullptr)
        {
            auto answer = remembered->productOf (s.getName());

            // An answer may have been stored under the output's name, so that is tried when the
            // surface's own name has none. With no answer at all, recognition keeps its default,
            // unknown.
            if (! answer.has_value() && outName.isNotEmpty())
                answer = remembered->productOf (outName);

            if (answer.has_value())
            {
                s.productId = *answer;
                s.recognition = Recognition::user;
            }
        }

        return s;
    };

    std::vector<Surface> surfaces;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        Surface s;
        s.productId = protocol::UnknownProductId;
        s.input = inputs[i];

        if (partner[i] >= 0)
            s.output = outputs[(size_t) partner[i]];

        surfaces.push_back (complete (s));
    }

    // Outputs no input has claimed become surfaces of their own, after all those with an input.
    for (size_t o = 0; o < outputs.size(); ++o)
    {
        if (taken[o])
            continue;

        Surface s;
        s.productId = protocol::UnknownProductId;
        s.output = outputs[o];
        surfaces.push_back (complete (s));
    }

    // A name that is only white space is no port a person can choose.
    surfaces.erase (std::remove_if (surfaces.begin(), surfaces.end(), [] (const Surface& s)
                                    { return s.getName().trim().isEmpty(); }),
                    surfaces.end());
    return surfaces;
}

std::vector<Surface> SurfaceDirectory::getSurfacesRecognisedFirst() const
{
    auto surfaces = getSurfaces();
    // A plain partition could shuffle the ports; the stable one keeps the system's order within
    // each group.
    std::stable_partition (surfaces.begin(), surfaces.end(), [] (const Surface& s)
                           { return s.isRecognised(); });
    return surfaces;
}

std::optional<Surface> SurfaceDirectory::findBySelector (const juce::String& selector) const
{
    if (selector.isEmpty())
        return std::nullopt;

    const auto surfaces = getSurfaces();

    // Goes through the inputs of all surfaces before any output, so where the name and number fit
    // an input of one surface and an output of another, the input's surface is returned.
    auto withPort = [&] (const juce::String& name, int occurrence) -> std::optional<Surface>
    {
        for (auto d : { Direction::input, Direction::output })
            for (const auto& s : surfaces)
                if (const auto& p = s.port (d); p.has_value() && p->name == name && p->occurrence == occurrence)
                    return s;

        return std::nullopt;
    };

    // The whole text is tried as a name first, so a port really named "Pad#2" is found before the
    // text is read as the second "Pad". Occurrence 1 makes a bare repeated name mean its first
    // port.
    if (auto whole = withPort (selector, 1))
        return whole;

    if (const auto split = splitSelector (selector))
        return withPort (split->first, split->second);

    return std::nullopt;
}

Lookup SurfaceDirectory::find (const juce::String& words) const
{
    const auto surfaces = getSurfaces();
    Lookup lookup;

    // Runs one stage of the search and tells whether it found anything. A stage that finds nothing
    // leaves the list empty for the next, looser one. addOnce is needed because both ports of one
    // surface often fit.
    auto collect = [&] (auto&& fits)
    {
        for (const auto& s : surfaces)
            for (auto d : { Direction::input, Direction::output })
                if (const auto& p = s.port (d); p.has_value() && fits (*p))
                    addOnce (lookup.surfaces, s);

        return ! lookup.surfaces.empty();
    };

    // An empty text is part of every name, so the last stage would offer every surface.
    if (words.isEmpty())
        return lookup;

    // The stages run from strict to loose and stop at the first that finds something: with ports
    // "Pad" and "Pad Mini", the words "Pad" give the first alone. Two ports named "Pad" both fit
    // and make the lookup ambiguous.
    if (collect ([&] (const Port& p)
                 { return p.name == words; }))
        return lookup;

    if (const auto split = splitSelector (words))
    {
        if (collect ([&] (const Port& p)
                     { return p.name == split->first && p.occurrence == split->second; }))
            return lookup;

        // Occurrences are counted per exact spelling, so "pad#2" can match both the second "Pad"
        // and the second "PAD".
        if (collect ([&] (const Port& p)
                     { return p.name.equalsIgnoreCase (split->first) && p.occurrence == split->second; }))
            return lookup;
    }

    if (collect ([&] (const Port& p)
                 { return p.name.equalsIgnoreCase (words); }))
        return lookup;

    // The last stage, so its answer is not tested: the list may stay empty or hold several
    // surfaces.
    collect ([&] (const Port& p)
             { return p.name.containsIgnoreCase (words); });
    return lookup;
}

int SurfaceDirectory::locate (const Port& port, Direction direction) const
{
    std::vector<Port> named;

    // Numbers the whole list before picking out the name, so that index remains the position in
    // the system's list, which is what the service opens by.
    for (const auto& p : portsOf (listOf (direction)))
        if (p.name == port.name)
            named.push_back (p);

    if (named.empty())
        return -1;

    // Where the system tells ports of one name apart by their identifiers, the identifier follows
    // the very port across another of its name coming or going.
    if (port.identifier.isNotEmpty())
    {
        const auto hits = std::count_if (named.begin(), named.end(), [&] (const Port& p)
                                         { return p.identifier == port.identifier; });

        // Only a single hit is proof. If several ports share the identifier, it tells nothing and
        // the occurrence decides below.
        if (hits == 1)
            for (const auto& p : named)
                if (p.identifier == port.identifier)
                    return p.index;

        juce::StringArray identifiers;
        for (const auto& p : named)
            identifiers.addIfNotAlreadyThere (p.identifier);

        // True when no two ports of the name share an identifier and none is empty: "a" and "b"
        // differ, "a" and "a" do not. Then an identifier missing among several ports means the
        // wanted one is gone, and its occurrence must not pick another in its place.
        const bool identifiersDiffer = identifiers.size() == (int) named.size() && ! identifiers.contains ({});

        // A port of a name no other port had may come back with another identifier (a cable
        // pulled and plugged in again): it is still the one.
        if (hits == 0 && identifiersDiffer)
            return named.size() == 1 && ! port.nameRepeats ? named.front().index : -1;
    }

    // Reached when the port has no identifier or the identifiers cannot decide. If the second of
    // two ports is wanted and only one is left, nothing matches and the port counts as gone.
    for (const auto& p : named)
        if (p.occurrence == port.occurrence)
            return p.index;

    return -1;
}

juce::String SurfaceDirectory::couldNotOpenText (const juce::String& portName)
{
    return portName + ": could not open device. Another program (a DAW?) may be using it: close it there, then try again.";
}

juce::String SurfaceDirectory::missingPortText (const Surface& surface, Direction missing)
{
    const auto wanted = missing == Direction::output ? "output" : "input";
    const auto other = missing == Direction::output ? "input" : "output";

    return surface.getName() + ": Kelo finds no MIDI " + wanted + " that belongs with this " + other
           + " (it pairs ports of the same name, or of names that differ only by a word such as In and Out)";
}

// On success index is a valid position in the current list. On failure it must not be used: it is
// either left as the caller set it or negative.
juce::Result SurfaceDirectory::checkPort (const Surface& surface, Direction direction, int& index) const
{
    const auto& port = surface.port (direction);

    if (! port.has_value())
        return juce::Result::fail (missingPortText (surface, direction));

    index = locate (*port, direction);

    if (index < 0)
        return juce::Result::fail (port->getSelector() + ": device does not exist");

    return juce::Result::ok();
}

Opened<platform::MidiOutputPort> SurfaceDirectory::openOutput (const Surface& surface) const
{
    Opened<platform::MidiOutputPort> opened;
    int index = -1;
    opened.result = checkPort (surface, Direction::output, index);

    if (opened.result.wasOk())
    {
        // The index was looked up just before, since positions shift when ports come or go.
        opened.port = midi.openOutput (index);

        // A null port becomes a failed result, so a result that is ok comes with a port.
        if (opened.port == nullptr)
            opened.result = juce::Result::fail (couldNotOpenText (surface.output->getSelector()));
    }

    return opened;
}

Opened<platform::MidiInputPort> SurfaceDirectory::openInput (const Surface& surface, platform::MidiInputCallback callback) const
{
    Opened<platform::MidiInputPort> opened;
    int index = -1;
    opened.result = checkPort (surface, Direction::input, index);

    if (opened.result.wasOk())
    {
        // The callback is handed over only once the port has been located; if checkPort fails, it
        // is dropped without being used.
        opened.port = midi.openInput (index, std::move (callback));

        if (opened.port == nullptr)
            opened.result = juce::Result::fail (couldNotOpenText (surface.input->getSelector()));
    }

    return opened;
}

} // namespace devices
