#pragma once

#include <juce_core/juce_core.h>

/** Prints one figure as "name: value unit (ratio x floor)". */
void report (const juce::String& name, double value, const juce::String& unit, double floor);

/** Benchmarks of the mapping transfer; returns false when a target is missed. */
bool benchTransfer();

/** Benchmark of a full-size firmware upload to the simulated loader; returns false when a target is missed. */
bool benchUpload();
