/*
 * Puts the exit statuses into words for the help text, and builds a JSON object from name and
 * value pairs for a command's result.
 */
#include "cli/Outcome.h"

namespace cli
{
juce::String statusTable()
{
    return "  0  done\n"
           "  1  the job failed (device, transfer, server, a file that is not a mapping, a digest\n"
           "     that does not match, an upgrade not confirmed); for diff, the files send otherwise\n"
           "  2  wrong usage\n"
           "  3  something named was not found (port, file, mode, product, catalogue version)\n";
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();

    for (const auto& [name, value] : properties)
        o->setProperty (name, value);

    // The var shares ownership of the new object by reference count, so nothing here deletes it.
    return juce::var (o);
}
} // namespace cli
