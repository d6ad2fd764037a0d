#include "editor/SurfacePorts.h"

#include "platform/MidiService.h"

namespace editor
{

namespace surfacePorts
{
bool isAcceptedDeviceName (const juce::String& name)
{
    return name.containsIgnoreCase ("Vantel")
           || (name.containsIgnoreCase ("orvel") && name.containsIgnoreCase ("midi"));
}

juce::StringArray listAcceptedOutputDevices (platform::MidiService& midi)
{
    juce::StringArray accepted;

    for (auto& name : platform::listMidiPorts (midi, true))
        if (isAcceptedDeviceName (name))
            accepted.add (name);

    return accepted;
}

ui::PortPicker::Options pickerOptions (platform::MidiService& midi)
{
    ui::PortPicker::Options options;
    options.names = listAcceptedOutputDevices (midi);
    options.accepts = isAcceptedDeviceName;
    options.listNames = [&midi]
    { return listAcceptedOutputDevices (midi); };
    options.whenEmpty = noSurfaceText;
    return options;
}
} // namespace surfacePorts

} // namespace editor
