#pragma once

#include "core/VarkoAudioProcessor.h"

#include <vector>

// What every fuzz target shares: JUCE initialised once for the process and
// one processor that all inputs are thrown at, as a host's would be.
namespace fuzzing
{
VarkoAudioProcessor& processor();

// Every parameter's normalised value, in the processor's order.
std::vector<float> parameterValues (VarkoAudioProcessor& p);

// Puts data into file in place (the fuzzers' own inputs need no atomic
// replacement, and it saves a temporary file and a rename per input).
bool overwriteFile (const juce::File& file, const void* data, size_t size);

// Stops the run with a crash report that names the broken property.
[[noreturn]] void fail (const char* what);
} // namespace fuzzing
