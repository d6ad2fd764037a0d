#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Prints one figure as "name: value unit (ratio x floor)". */
void report (const juce::String& name, double value, const juce::String& unit, double floor);

/** Prints one figure like report, with its target and whether it is met; the summary at the end
    lists it again. The target is the highest ratio to the floor allowed, or with atLeast the
    lowest. Returns true when it is met.
*/
bool reportTarget (const juce::String& name, double value, const juce::String& unit, double floor, double limit, bool atLeast = false);

/** The median, so that one run disturbed by the rest of the machine does not decide. */
double median (std::vector<double> values);

/** True when an X display is named; otherwise says that the benchmark of that name needs one. */
bool hasDisplay (const char* benchmark);

/** Benchmarks of the mapping transfer; returns false when a target is missed. */
bool benchTransfer();

/** The command line's send, the whole command in the process, against the transfer's pauses;
    returns false when the target is missed.
*/
bool benchCli();

/** Benchmark of a full-size firmware upload to the simulated loader; returns false when a target is missed. */
bool benchUpload();

/** Start-up to the first paint, and peak memory, of Kelo against a bare JUCE window; needs an X display. */
bool benchStartup();

/** Times what Kelo's start-up does that the bare window's does not: decoding the pictures and
    reading its embedded typeface; and what that typeface spares it, JUCE's reading of the system's
    fonts. Runs before anything else in the process draws text.
*/
void explainStartup();

/** Switching the control mode in a real editor, which rebinds all 85 controls; needs an X display. */
bool benchEditor();

/** A message from a simulated surface until the editor has painted its control selected; needs an X display. */
bool benchTouch();

/** Writing and reading a mapping file in a temporary folder. */
bool benchMappingFiles();

/** The monitor's path under a flood from the simulated surface: messages handled a second on the
    message thread against messages sent a second.
*/
bool benchMonitor();
