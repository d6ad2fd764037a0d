#include "devices/PortPairing.h"

#include "protocol/Products.h"

namespace devices
{
namespace
{
bool isDirectionWord (const juce::String& word)
{
    for (auto* w : { "in", "out", "input", "output" })
        if (word.equalsIgnoreCase (w))
            return true;

    return false;
}

/** "MIDIIN2 (X)" and "MIDIOUT2 (X)" as "MIDI2 (X)"; any other name as it is. */
juce::String withoutWindowsDirection (const juce::String& name)
{
    for (auto* prefix : { "MIDIIN", "MIDIOUT" })
    {
        if (! name.startsWithIgnoreCase (prefix))
            continue;

        const auto rest = name.substring ((int) strlen (prefix));
        const auto number = rest.initialSectionContainingOnly ("0123456789");

        if (number.isNotEmpty() && rest.substring (number.length()).startsWith (" ("))
            return "MIDI" + rest;
    }

    return name;
}

bool isCut (const juce::String& name)
{
    return name.length() >= cutNameLength;
}
} // namespace

juce::String pairingKey (const juce::String& name)
{
    auto words = juce::StringArray::fromTokens (withoutWindowsDirection (name.trim()), " ", {});
    words.removeEmptyStrings();

    for (int i = words.size(); --i >= 0;)
        if (isDirectionWord (words[i]))
            words.remove (i);

    return words.joinIntoString (" ");
}

bool namesPair (const juce::String& inputName, const juce::String& outputName)
{
    const auto in = pairingKey (inputName), out = pairingKey (outputName);

    if (in.isEmpty() || out.isEmpty())
        return false;

    // Letter case counts, as it does for names that are the same: only the direction may differ.
    if (in == out)
        return true;

    // Windows cuts both names at the same length, so the side with the longer direction word
    // ("MIDIOUT2 (") loses more of the device's name than the other.
    const auto& shorter = in.length() < out.length() ? in : out;
    const auto& longer = in.length() < out.length() ? out : in;
    return (isCut (inputName) || isCut (outputName)) && shorter.length() >= cutNameLength / 2 && longer.startsWith (shorter);
}

bool isLoaderPortName (const juce::String& name)
{
    if (protocol::isLoaderPort (name))
        return true;

    if (! isCut (name))
        return false;

    // A name cut short ends in the beginning of the loader's name.
    const juce::String loader (protocol::loaderPortName);

    for (int length = loader.length() - 1; length >= loader.length() / 2; --length)
        if (name.endsWithIgnoreCase (loader.substring (0, length)))
            return true;

    return false;
}

} // namespace devices
