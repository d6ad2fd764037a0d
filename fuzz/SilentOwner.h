#pragma once

#include "firmware/FirmwareUpload.h"

namespace fuzzsupport
{
/** Stands in for the wizard: a Vantel M, and nowhere to show progress or texts. */
class SilentOwner final : public orvel::UploadOwner
{
public:
    int getProductId() const override { return 117; }
    void setUploadProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};
} // namespace fuzzsupport
