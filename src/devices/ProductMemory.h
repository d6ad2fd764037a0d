#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace devices
{
/** Which product the user said stands behind a port whose name names none ("USB Audio Device", a
    name they gave it), remembered per port name.
*/
class ProductMemory
{
public:
    virtual ~ProductMemory() = default;

    virtual std::optional<int> productOf (const juce::String& portName) const = 0;

    /** False when it could not be kept. */
    virtual bool remember (const juce::String& portName, int productId) = 0;
};

/** The answers in a file of their own beside the settings, read anew by every call so that the
    editor, the wizard and the command line share them, and written whole at once.
*/
class RememberedProducts final : public ProductMemory
{
public:
    /** At most this many ports are kept; the oldest answer goes first. */
    static constexpr int maxPorts = 64;

    explicit RememberedProducts (juce::File file);

    /** The file in the current user's settings folder. */
    static juce::File defaultFile();

    std::optional<int> productOf (const juce::String& portName) const override;
    bool remember (const juce::String& portName, int productId) override;

private:
    juce::File file;
};

} // namespace devices
