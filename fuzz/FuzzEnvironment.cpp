/*
 * Shares one lazily built processor among fuzz inputs, with helpers that snapshot parameters,
 * refill input files and abort on a broken property.
 */
#include "fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
VarkoAudioProcessor& processor()
{
    // Deliberately never destroyed: the fuzzer exits without unwinding.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    // JUCE must be initialised before the processor's constructor runs.
    static auto* instance = new VarkoAudioProcessor();
    juce::ignoreUnused (juceInitialiser);
    return *instance;
}

std::vector<float> parameterValues (VarkoAudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool overwriteFile (const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out (file);

    // JUCE opens an existing file at its end, so without the rewind truncate would keep the old
    // bytes.
    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
        return false;

    // Flushing first lets the status include errors from buffered bytes.
    return (size == 0 || out.write (data, size)) && (out.flush(), out.getStatus().wasOk());
}

void fail (const char* what)
{
    std::fprintf (stderr, "property broken: %s\n", what);
    std::abort();
}
} // namespace fuzzing
