#include "TestSupport.h"

#include "model/Catalogue.h"

#include <cstring>

namespace testsupport
{
void resetProcessState()
{
    catalogue::recordTables = {};
    catalogue::huiTable = {};
    std::memset (catalogue::pitchNames, 0, sizeof (catalogue::pitchNames));
    catalogue::jogPage = 0;
    catalogue::jogSide = 0;
}

TempFolder::TempFolder()
    : folder (juce::File::createTempFile ("kelo-test"))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}
} // namespace testsupport
