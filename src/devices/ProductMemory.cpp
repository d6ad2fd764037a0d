/*
 * Keeps port names and product numbers in a small XML file. Both lookup and update start by
 * reading the whole file into a list; an update changes that list and writes all of it back. The
 * order of the entries is their age, oldest first, and the limit on their number relies on it.
 */
#include "devices/ProductMemory.h"

#include "platform/SafeFile.h"
#include "platform/SafeXml.h"
#include "platform/SettingsLocation.h"

namespace devices
{
namespace
{
/** Kelo's own file holds a few KB at most. */
constexpr size_t maxFileBytes = 64 * 1024;

struct Answer
{
    juce::String port;
    int productId = 0;
};

std::vector<Answer> readAnswers (const juce::File& file)
{
    std::vector<Answer> answers;

    // Only an ordinary file, as the journal reads its own: a pipe put there would hold Kelo up.
    const auto bytes = platform::readOrdinaryFile (file, maxFileBytes);

    // When no bytes come back, the list is empty: productOf then finds nothing, and remember
    // starts a new list.
    if (! bytes.has_value())
        return answers;

    const auto xml = platform::parseUntrustedXml (platform::textFromBytes (*bytes));

    if (xml == nullptr || ! xml->hasTagName ("ports"))
        return answers;

    for (auto* e : xml->getChildWithTagNameIterator ("port"))
    {
        const auto name = e->getStringAttribute ("name");
        const auto product = e->getStringAttribute ("product").trim();

        // Entries that fail are skipped and the rest still count. Nine digits at most keep the
        // number within an int: 999999999 fits, while ten digits might not.
        if (name.isNotEmpty() && product.isNotEmpty() && product.containsOnly ("0123456789") && product.length() <= 9)
            answers.push_back ({ name, product.getIntValue() });
    }

    return answers;
}
} // namespace

RememberedProducts::RememberedProducts (juce::File f)
    : file (std::move (f))
{
}

juce::File RememberedProducts::defaultFile()
{
    return platform::userSettingsFolder().getChildFile ("ports.xml");
}

std::optional<int> RememberedProducts::productOf (const juce::String& portName) const
{
    for (const auto& a : readAnswers (file))
        if (a.port == portName)
            return a.productId;

    return std::nullopt;
}

bool RememberedProducts::remember (const juce::String& portName, int productId)
{
    auto answers = readAnswers (file);
    // The old answer goes before the new one is added at the end, so a port has one entry, and
    // answering again makes it the newest.
    answers.erase (std::remove_if (answers.begin(), answers.end(), [&] (const Answer& a)
                                   { return a.port == portName; }),
                   answers.end());
    answers.push_back ({ portName, productId });

    // The front holds the oldest answer: with 64 other ports kept, a new one makes 65 and the
    // first is dropped.
    while ((int) answers.size() > maxPorts)
        answers.erase (answers.begin());

    juce::XmlElement root ("ports");

    for (const auto& a : answers)
    {
        auto* e = root.createNewChildElement ("port");
        e->setAttribute ("name", a.port);
        e->setAttribute ("product", a.productId);
    }

    // A named string, because toRawUTF8 points into it and it must live through the write.
    const auto text = root.toString();
    return file.getParentDirectory().createDirectory().wasOk()
           && platform::replaceFileWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace devices
