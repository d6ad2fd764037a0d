#pragma once

#include "firmware/FirmwareUpload.h"

namespace fuzzsupport
{
/** Stands in for the wizard: a Vantel M, and nowhere to show progress or texts. */
class SilentOwner final : public firmware::UploadOwner
{
public:
    int getProductId() const override { return 117; }
    void setUploadProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};

/** No MIDI ports: the uploader is fed its image and its answers directly, and opens none. */
class NoPorts final : public platform::MidiService
{
public:
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<platform::MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<platform::MidiInputPort> openInput (int, platform::MidiInputCallback) override { return nullptr; }
};
} // namespace fuzzsupport
