/*
 * Decides which ports the editor offers as a surface, and what the port dialog says about them.
 * The directory's surfaces are filtered and ordered in one place; the selectors, the hint and the
 * picker's options all derive from that list. The picker's callbacks read the directory again at
 * each call, so the answers follow the ports.
 */
#include "editor/SurfacePorts.h"

#include "protocol/Products.h"

namespace editor
{

namespace surfacePorts
{
bool isAcceptedDeviceName (const juce::String& name)
{
    // "ORVEL USB MIDI" passes by the second test, "Orvel Audio" by neither.
    return name.containsIgnoreCase ("Vantel")
           || (name.containsIgnoreCase ("orvel") && name.containsIgnoreCase ("midi"));
}

bool isKnownSurface (const devices::Surface& surface)
{
    // Tested first, so that a loader with a matching name or a recognised product still does not
    // count as known.
    if (surface.loader)
        return false;

    return surface.recognition != devices::Recognition::unknown
           || isAcceptedDeviceName (surface.getName())
           || (surface.output.has_value() && isAcceptedDeviceName (surface.output->name));
}

std::vector<devices::Surface> listSurfaces (const devices::SurfaceDirectory& directory)
{
    std::vector<devices::Surface> known, others;

    // A loader takes no map, and a port that only sends cannot be sent one.
    for (const auto& s : directory.getSurfaces())
        if (s.output.has_value() && ! s.loader)
            (isKnownSurface (s) ? known : others).push_back (s);

    // Ports A, B, C, D with B and D known come out as B, D, A, C.
    known.insert (known.end(), others.begin(), others.end());
    return known;
}

juce::StringArray listSelectors (const devices::SurfaceDirectory& directory)
{
    juce::StringArray selectors;

    for (const auto& s : listSurfaces (directory))
        selectors.add (s.getSelector());

    return selectors;
}

// The selectors only tell whether there is a list at all; whether a surface in it is known is
// asked of the directory. An empty result means no hint.
juce::String describeOffered (const devices::SurfaceDirectory& directory, const juce::StringArray& selectors)
{
    if (selectors.isEmpty())
        return {};

    for (const auto& s : listSurfaces (directory))
        if (isKnownSurface (s))
            return {};

    return "No Vantel M or Vantel X by name among these ports. If yours is on one of them, choose it: Kelo asks which unit it is.";
}

ui::PortPicker::Options pickerOptions (const devices::SurfaceDirectory& directory, const juce::String& connected)
{
    ui::PortPicker::Options options;
    options.names = listSelectors (directory);
    options.listNames = [&directory]
    { return listSelectors (directory); };
    // Not limited to known surfaces: a port listed under an unfamiliar name can be chosen too.
    options.accepts = [] (const juce::String& selector)
    { return selector.isNotEmpty(); };
    options.whenEmpty = noSurfaceText;
    options.initial = connected;
    options.describe = [&directory] (const juce::StringArray& selectors)
    { return describeOffered (directory, selectors); };
    return options;
}
} // namespace surfacePorts

} // namespace editor
