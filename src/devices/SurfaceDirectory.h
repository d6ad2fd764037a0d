#pragma once

#include "devices/ProductMemory.h"
#include "platform/MidiService.h"

#include <optional>
#include <vector>

namespace devices
{
enum class Direction
{
    input,
    output
};

/** One port as the system lists it now. */
struct Port
{
    juce::String name;

    /** The system's identifier; empty where the service gives none. */
    juce::String identifier;

    /** Its place in the system's list of its direction when it was read. */
    int index = -1;

    /** 1 for the first port of its name in its direction, 2 for the second, and so on. */
    int occurrence = 1;

    /** Whether another port of its direction has the same name. */
    bool nameRepeats = false;

    /** The name, and "#N" after it where several ports of its direction have that name. */
    juce::String getSelector() const;
};

/** How the product behind a surface is known. */
enum class Recognition
{
    /** Its port's name names it (or names a firmware loader). */
    name,

    /** The user said which it is, for a port of that name. */
    user,

    unknown
};

/** The words for how a surface was recognised: "name", "the user's word", "unknown". */
juce::String recognitionText (Recognition recognition);

/** One device as Kelo sees it: its input and its output (either may be missing), and what it is. */
struct Surface
{
    std::optional<Port> input, output;
    int productId = 0;
    Recognition recognition = Recognition::unknown;

    /** Whether it is a firmware loader, whose name says nothing of the product waiting in it. */
    bool loader = false;

    /** The input's name, or the output's where it has no input. */
    juce::String getName() const;

    /** The input's selector, or the output's where it has no input: what the command line's
        --port takes to reach exactly this surface.
    */
    juce::String getSelector() const;

    /** A product's surface, a mapping surface or a loader: not an unknown port. */
    bool isRecognised() const { return recognition != Recognition::unknown || loader; }

    const std::optional<Port>& port (Direction d) const { return d == Direction::input ? input : output; }
};

/** What a lookup by the user's words found: nothing, one surface, or several it could be. */
struct Lookup
{
    std::vector<Surface> surfaces;

    bool found() const { return surfaces.size() == 1; }
    bool ambiguous() const { return surfaces.size() > 1; }
};

/** A port opened, or why it was not. */
template <typename PortType>
struct Opened
{
    std::unique_ptr<PortType> port;
    juce::Result result = juce::Result::ok();
};

/** The one place where the system's port lists become surfaces: an input and an output paired by
    rule, each with its product and a selector that tells two ports of one name apart. Everything
    that talks to a device reaches it through here.

    Pairing, in this order: the same name (the Nth input of a name with the Nth output of that
    name); names that differ only by what says the direction (Windows' "MIDIINn (X)" and
    "MIDIOUTn (X)", a word "In", "Out", "Input" or "Output", names Windows cut at 31 characters;
    see namesPair). A port no rule pairs is a surface of its own, with one direction.

    The lists are read anew by each call: ports come and go.
*/
class SurfaceDirectory final
{
public:
    /** The service and the memory (nullptr for none) must outlive the directory. */
    explicit SurfaceDirectory (platform::MidiService& midi, const ProductMemory* remembered = nullptr);

    /** Every surface now: those with an input in the order of the inputs, then the outputs alone. */
    std::vector<Surface> getSurfaces() const;

    /** The recognised surfaces first, then the other ports, each group in the system's order. */
    std::vector<Surface> getSurfacesRecognisedFirst() const;

    /** The surface a selector names: a port's whole name (the first of that name) or "NAME#N"
        (the Nth port of that name), of either direction, as getSelector gives it.
    */
    std::optional<Surface> findBySelector (const juce::String& selector) const;

    /** The surfaces the user's words may mean, in the command line's way: a port's whole name
        (letter case first as given, then ignored), "NAME#N", or a part of one name, ignoring case.
        Several ports of one name, or a part in several names, give several surfaces.
    */
    Lookup find (const juce::String& words) const;

    /** Where the port is in the system's list now: the one with its identifier, where the service
        gives identifiers that tell ports of its name apart, or the same occurrence of its name;
        -1 when it is gone.
    */
    int locate (const Port& port, Direction direction) const;

    bool isPresent (const Port& port, Direction direction) const { return locate (port, direction) >= 0; }

    /** Opens the surface's output (or input) as it is listed now; the reason when it cannot: no
        port of that direction belongs to the surface, the port is gone, or it would not open (when
        another program may hold it).
    */
    Opened<platform::MidiOutputPort> openOutput (const Surface& surface) const;
    Opened<platform::MidiInputPort> openInput (const Surface& surface, platform::MidiInputCallback callback) const;

    /** "NAME: could not open device. Another program (a DAW?) may be using it: close it there,
        then try again."
    */
    static juce::String couldNotOpenText (const juce::String& portName);

    /** Why a step that needs this direction cannot be done with the surface, which has no port of it. */
    static juce::String missingPortText (const Surface& surface, Direction missing);

    platform::MidiService& getMidiService() const { return midi; }

private:
    std::vector<Surface> makeSurfaces (const std::vector<platform::PortInfo>& inputs, const std::vector<platform::PortInfo>& outputs) const;
    std::vector<platform::PortInfo> listOf (Direction direction) const;
    juce::Result checkPort (const Surface& surface, Direction direction, int& index) const;

    platform::MidiService& midi;
    const ProductMemory* remembered;
};

} // namespace devices
