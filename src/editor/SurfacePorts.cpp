#include "editor/SurfacePorts.h"

#include "platform/MidiService.h"

namespace surfacePorts
{
bool isAcceptedDeviceName (const juce::String& name)
{
    return name.containsIgnoreCase ("Vantel")
           || (name.containsIgnoreCase ("orvel") && name.containsIgnoreCase ("midi"));
}

juce::StringArray listAcceptedOutputDevices()
{
    juce::StringArray accepted;

    for (auto& name : platform::listMidiPorts (true))
        if (isAcceptedDeviceName (name))
            accepted.add (name);

    return accepted;
}

PortPicker::Options pickerOptions()
{
    PortPicker::Options options;
    options.names = listAcceptedOutputDevices();
    options.accepts = isAcceptedDeviceName;
    options.listNames = listAcceptedOutputDevices;
    options.whenEmpty = noSurfaceText;
    return options;
}
} // namespace surfacePorts
