#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Death tests re-run this program for one test at a time, so each starts from a clean process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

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
    }
    return result;
}
