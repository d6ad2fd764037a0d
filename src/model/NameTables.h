#pragma once

#include "model/Catalogue.h"

namespace model
{

/** The texts that name messages: DAW function names per group of modes, note, controller and HUI names.

    Every function takes an index that its caller keeps in range (0 to 127, or a HUI row 0 to 118).
*/
namespace names
{
/** Modes that share one function-name table. */
enum class FunctionGroup
{
    nuendo, // nuendo, user-defined, cubase
    logic,
    ableton, // ableton-live, pro-tools
    samplitude,
    reaper,
    studioOne,
    reason,
    bitwig,
    sonar,
    audition,
};

constexpr int numFunctionGroups = 10;
static_assert (static_cast<int> (FunctionGroup::audition) + 1 == numFunctionGroups);

const char* functionName (FunctionGroup group, int note);
const char* noteName (int note);
const char* ccName (int controller);
const char* huiName (int row);

constexpr std::array<const char*, 8> panNames { "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };
constexpr std::array<const char*, 16> faderNames { "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5", "Vol.6", "Vol.7", "Vol.8", "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };
constexpr std::array<const char*, 2> masterNames { "Vol.M", "Tape Tspt" };
constexpr const char* jogWheelName = "Tape Tspt";

} // namespace names

} // namespace model
