#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** Puts the process-wide catalogue state back to how a new process finds it:
    empty record tables, empty pitch names, jog page and side 0.
*/
void resetProcessState();

/** A folder of its own for one test, deleted with the object. */
struct TempFolder
{
    TempFolder();
    ~TempFolder();

    juce::File folder;
};
} // namespace testsupport
