/*
 * Checks that Load File refuses a named pipe and leaves the map and the undo history alone.
 */
#include "EditorFixture.h"

#include <sys/stat.h>

namespace editor
{

TEST_F (EditorTest, ALoadOfANamedPipeSaysWhyAndWaitsForNoWriter)
{
    const auto fifo = temp.folder.getChildFile ("pipe.kelo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto before = model().getRoot().createCopy();
    prompts->files.push_back (fifo);
    // Nothing writes to the pipe, so a load that opened it for reading would hang here.
    click (editor->getToolbar().getLoadButton());
    EXPECT_EQ (prompts->messages, juce::StringArray ("Load Mapping: Could not load mapping data\nThat is no ordinary file."));
    EXPECT_TRUE (model().getRoot().isEquivalentTo (before));
    EXPECT_FALSE (model().canUndo()) << "a failed load is no step";
}

} // namespace editor
