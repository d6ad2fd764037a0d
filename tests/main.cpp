#include "TestSupport.h"
#include "model/VtlPlus.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Every test starts from the catalogue state of a fresh process, whatever ran before it. */
class ResetProcessState final : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { testsupport::resetProcessState(); }
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Death tests re-run this program for one test at a time, so each starts from a clean process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    testing::UnitTest::GetInstance()->listeners().Append (new ResetProcessState());

    // Whatever the program writes for the user (settings above all) stays in this run's folder.
    // A death test's child process ends without cleaning up: it keeps using its parent's folder.
    std::unique_ptr<testsupport::TempFolder> home;

    if (GTEST_FLAG_GET (internal_run_death_test).empty())
    {
        home = std::make_unique<testsupport::TempFolder>();
        testsupport::useSettingsFolder (home->folder);
    }

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        VtlPlus::deleteInstance();
    }
    return result;
}
