/*
 * Runs the benchmarks named on the command line, or the default set, and turns their results into
 * a summary and an exit code. Benchmarks print plain figures through report() and judged ones
 * through reportTarget(), which also stores them in a list shared by the whole process. The
 * summary at the end reads that list, so a benchmark has to record its targets before it returns.
 */
#include "Bench.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace
{
// One judged measurement. The ratio value / floor decides, so the floor must not be zero: 330
// against a floor of 300 is 1.1, which meets an upper limit of 1.2.
struct Figure
{
    juce::String name;
    double value, floor, limit;
    bool atLeast;
    juce::String unit;

    bool isMet() const { return atLeast ? value / floor >= limit : value / floor <= limit; }
    juce::String targetText() const { return (atLeast ? ">= " : "<= ") + juce::String (limit, 3); }
};

// Built at the first call and kept until the process ends.
std::vector<Figure>& figures()
{
    static std::vector<Figure> all;
    return all;
}

juce::String ratioText (double value, double floor) { return juce::String (value / floor, 3); }
} // namespace

// A floor of 0 means there is nothing to compare with, and the ratio is left out.
void report (const juce::String& name, double value, const juce::String& unit, double floor)
{
    std::cout << name << ": " << juce::String (value, 3) << " " << unit;
    if (floor > 0)
        std::cout << " (" << ratioText (value, floor) << " x floor " << juce::String (floor, 3) << " " << unit << ")";
    std::cout << std::endl;
}

bool reportTarget (const juce::String& name, double value, const juce::String& unit, double floor, double limit, bool atLeast)
{
    // The braces fill the fields in their declared order, which differs from the parameters'
    // order: the unit comes last.
    const Figure figure { name, value, floor, limit, atLeast, unit };
    report (name, value, unit, floor);
    std::cout << "  target " << figure.targetText() << " x floor: " << (figure.isMet() ? "met" : "MISSED") << std::endl;
    figures().push_back (figure);
    return figure.isMet();
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; 1, 2, 3, 4
// gives (2 + 3) / 2 = 2.5.
double median (std::vector<double> values)
{
    jassert (! values.empty());
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Looks only at whether DISPLAY is set, without connecting to it.
bool hasDisplay (const char* benchmark)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        return true;

    std::cout << benchmark << ": no X display (run under xvfb-run)" << std::endl;
    return false;
}

int main (int argc, char** argv)
{
    // "kelo_bench startup editor" runs only those; without names, all of them run.
    juce::StringArray chosen;
    for (int i = 1; i < argc; ++i)
        chosen.add (argv[i]);

    // The benchmarks through the real sequencer need a machine that has one and the surface
    // stand-in: they run only when named.
    auto wanted = [&] (const char* name)
    { return chosen.contains (name) || (chosen.isEmpty() && ! juce::String (name).startsWith ("real-")); };

    // The model writes its settings when it goes: keep them in a folder of the run's own.
    const auto folder = juce::File::createTempFile ("kelo-bench");
    folder.createDirectory();
    // The 1 replaces a value already set. This has to come before a model is created.
    setenv ("XDG_CONFIG_HOME", folder.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("KELO_COMMON_CONFIG_DIR", folder.getChildFile ("common").getFullPathName().toRawUTF8(), 1);

    // A benchmark that fails without a figure could not run; the summary names it.
    bool ok = true;
    juce::StringArray notRun;
    auto run = [&] (const char* name, const std::function<bool()>& bench)
    {
        if (! wanted (name))
            return;

        // The count before the run shows whether the benchmark recorded a target: failing with
        // none added puts it in notRun, while a missed target only clears ok.
        const auto before = figures().size();
        const bool passed = bench();
        ok = passed && ok;

        if (! passed && figures().size() == before)
            notRun.add (name);
    };

    // The programs under test start before this process opens its own connection to the display.
    run ("startup", benchStartup);

    {
        const juce::ScopedJuceInitialiser_GUI juce;

        // Its figures go through report() alone, so they explain the start-up time without
        // affecting the summary or exit code.
        if (wanted ("startup"))
            explainStartup();

        run ("transfer", benchTransfer);
        run ("cli", benchCli);
        run ("upload", benchUpload);
        run ("editor", benchEditor);
        run ("touch", benchTouch);
        run ("files", benchMappingFiles);
        run ("monitor", benchMonitor);
        run ("real-transfer", benchRealTransfer);
        run ("real-upload", benchRealUpload);
    }

    // Only after the scope above has closed, when the benchmarks' models have written their
    // settings.
    folder.deleteRecursively();

    std::cout << std::endl
              << "summary: value / floor = ratio (target)" << std::endl;
    int met = 0;
    for (const auto& f : figures())
    {
        met += f.isMet() ? 1 : 0;
        std::cout << "  " << (f.isMet() ? "met     " : "MISSED  ") << f.name << ": " << juce::String (f.value, 3) << " / "
                  << juce::String (f.floor, 3) << " " << f.unit << " = " << ratioText (f.value, f.floor) << " ("
                  << f.targetText() << ")" << std::endl;
    }
    std::cout << met << " of " << figures().size() << " targets met" << std::endl;

    if (! notRun.isEmpty())
        std::cout << "COULD NOT RUN: " << notRun.joinIntoString (", ") << std::endl;

    return ok ? 0 : 1;
}
