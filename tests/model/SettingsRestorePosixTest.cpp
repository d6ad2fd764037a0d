#include "SettingsRestoreFixture.h"

#include <sys/stat.h>

namespace model
{

TEST_F (SettingsRestore, ANamedPipeInPlaceOfTheSettingsIsNotRead)
{
    // Opening a named pipe to read it would wait for a writer that never comes.
    expectNotReadInPlaceOfTheSettings ("a named pipe", [] (const juce::File& f)
                                       { return mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; });
}

} // namespace model
