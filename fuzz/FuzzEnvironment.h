#pragma once

#include "core/VarkoAudioProcessor.h"

// What every fuzz target shares: JUCE initialised once for the process and
// one processor that all inputs are thrown at, as a host's would be.
namespace fuzzing
{
VarkoAudioProcessor& processor();

// Stops the run with a crash report that names the broken property.
[[noreturn]] void fail (const char* what);
} // namespace fuzzing
