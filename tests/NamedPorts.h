#pragma once

#include "platform/MidiService.h"

namespace testsupport
{
/** Ports that only have names, in the order given: enough for the lists that offer them. */
class NamedPorts final : public platform::MidiService
{
public:
    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }
    std::unique_ptr<platform::MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<platform::MidiInputPort> openInput (int, platform::MidiInputCallback) override { return nullptr; }

    juce::StringArray inputs, outputs;
};
} // namespace testsupport
