#include "fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
VarkoAudioProcessor& processor()
{
    // Deliberately never destroyed: the fuzzer exits without unwinding.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new VarkoAudioProcessor();
    juce::ignoreUnused (juceInitialiser);
    return *instance;
}

void fail (const char* what)
{
    std::fprintf (stderr, "property broken: %s\n", what);
    std::abort();
}
} // namespace fuzzing
