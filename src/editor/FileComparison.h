#pragma once

#include "model/MapComparison.h"

#include <memory>

namespace editor
{

/** The editor's comparison of the map it shows with a mapping file: what the file would make the
    surface send, read as Load File reads it but into a session of its own (nothing of the editor's
    changes), compared control by control with the editor's session (see model::mapComparison).

    The file is read under the editor's unit and jog page, and read again when they change. The
    comparison ends when it is closed, and when the editor's map changes mode: the file was chosen
    against the map of that mode.
*/
class FileComparison final
{
public:
    explicit FileComparison (model::MappingSession& editorSession);
    ~FileComparison();

    /** Compares the editor's map with the file from now on; a file that cannot be read leaves the
        comparison as it was and says why ("Could not load mapping data" and the reason).
    */
    juce::Result open (const juce::File& file);

    void close();
    bool isOpen() const { return compared != nullptr; }
    juce::File getFile() const { return file; }

    /** Compares again with the editor's session as it is now, ending the comparison first when its
        map has changed mode. Empty while closed.
    */
    const model::mapComparison::Comparison& update();

    /** The last update's difference of the control, or nullptr when it sends the same (or the
        comparison is closed).
    */
    const model::mapComparison::ControlDifference* differenceOf (int id) const;

    /** What the status line says of the comparison: the file's message for the selected control
        ("other.kelo: Controller 64, channel 2", "other.kelo: the same", the file's mode after its
        name when it differs), or without one how many controls differ; empty while closed.
    */
    juce::String describe (int selectedId) const;

private:
    /** Reads the file into a session of the editor's unit and jog page; nullptr and why when it cannot. */
    std::unique_ptr<model::MappingSession> read (const juce::File& fileToRead, juce::String& whyNot) const;

    model::MappingSession& session;
    std::unique_ptr<model::MappingSession> compared;
    juce::File file;
    model::catalogue::CtMode modeWhenOpened = model::catalogue::CtMode::nuendo;
    model::mapComparison::Comparison latest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileComparison)
};

} // namespace editor
