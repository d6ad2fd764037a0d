#include "editor/FileComparison.h"

#include "model/ControlTexts.h"

namespace editor
{

namespace comparison = model::mapComparison;

FileComparison::FileComparison (model::MappingSession& editorSession)
    : session (editorSession)
{
}

FileComparison::~FileComparison() = default;

std::unique_ptr<model::MappingSession> FileComparison::read (const juce::File& fileToRead, juce::String& whyNot) const
{
    // The jog page before the file, as the command line does: a user-defined file's jog messages
    // fill the rows of the page shown while it loads.
    auto other = std::make_unique<model::MappingSession> (model::MappingSession::Settings::untouched);
    other->setUnit (session.getUnit());
    other->setJog (session.getJog());

    if (const auto loaded = other->loadFromFile (fileToRead); loaded.failed())
    {
        whyNot = loaded.getErrorMessage();
        return nullptr;
    }

    return other;
}

juce::Result FileComparison::open (const juce::File& fileToOpen)
{
    juce::String whyNot;
    auto other = read (fileToOpen, whyNot);

    if (other == nullptr)
        return juce::Result::fail (whyNot);

    compared = std::move (other);
    file = fileToOpen;
    modeWhenOpened = session.getCurrentMode();
    update();
    return juce::Result::ok();
}

void FileComparison::close()
{
    compared = nullptr;
    file = juce::File();
    latest = {};
}

const comparison::Comparison& FileComparison::update()
{
    if (compared != nullptr && session.getCurrentMode() != modeWhenOpened)
        close();

    if (compared == nullptr)
        return latest;

    compared->setUnit (session.getUnit());

    // Another jog page reads the file again; should it have gone meanwhile, its map stays as read.
    if (const auto jog = session.getJog(); jog.page != compared->getJog().page || jog.side != compared->getJog().side)
    {
        juce::String whyNot;

        if (auto again = read (file, whyNot))
            compared = std::move (again);
        else
            compared->setJog (jog);
    }

    latest = comparison::compare (session, *compared);
    return latest;
}

const comparison::ControlDifference* FileComparison::differenceOf (int id) const
{
    return isOpen() ? latest.find (id) : nullptr;
}

juce::String FileComparison::describe (int selectedId) const
{
    if (! isOpen())
        return {};

    const auto name = file.getFileName();

    if (selectedId > 0)
    {
        // A file of another mode says so here too: its controls may send the same, the map not.
        const auto* difference = differenceOf (selectedId);
        const auto source = latest.modesDiffer() ? name + " (" + model::catalogue::modeDisplayName (latest.theirMode) + ")" : name;
        return source + ": " + (difference != nullptr ? difference->theirs : juce::String ("the same"));
    }

    juce::String text = "compared with " + name + ": ";

    if (latest.same())
        return text + "the same";

    const auto count = (int) latest.controls.size();
    text << count << (count == 1 ? " control differs" : " controls differ");

    if (latest.modesDiffer())
        text << ", mode " << model::catalogue::modeDisplayName (latest.theirMode);

    return text;
}

} // namespace editor
