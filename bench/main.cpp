#include "Bench.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

void report (const juce::String& name, double value, const juce::String& unit, double floor)
{
    std::cout << name << ": " << juce::String (value, 3) << " " << unit;
    if (floor > 0)
        std::cout << " (" << juce::String (value / floor, 3) << " x floor " << juce::String (floor, 3) << " " << unit << ")";
    std::cout << std::endl;
}

int main()
{
    // The model writes its settings when it goes: keep them in a folder of the run's own.
    const auto folder = juce::File::createTempFile ("kelo-bench");
    folder.createDirectory();
    setenv ("XDG_CONFIG_HOME", folder.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("KELO_COMMON_CONFIG_DIR", folder.getChildFile ("common").getFullPathName().toRawUTF8(), 1);

    bool ok = false;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ok = benchTransfer();
        ok = benchUpload() && ok;
    }

    folder.deleteRecursively();
    return ok ? 0 : 1;
}
