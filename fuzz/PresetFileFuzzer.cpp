// Preset files as a user or another program may leave them in the preset
// folder: a load either fails and leaves the parameters exactly as they were,
// or succeeds with every parameter finite and inside its range.

#include "fuzz/FuzzEnvironment.h"

#include <cmath>

namespace
{
juce::String parameterSnapshot (VarkoAudioProcessor& p)
{
    juce::String values;

    for (auto* prm : p.getParameters())
        values << juce::String (prm->getValue(), 9) << ";";

    return values + p.parameters.copyState().toXmlString();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& p = fuzzing::processor();
    const auto file = p.presetManager->userFolder.getChildFile ("Fuzzed.orv");

    if (! file.replaceWithData (data, size))
        fuzzing::fail ("could not write the input file");

    const auto before = parameterSnapshot (p);
    bool loaded = false;

    {
        const juce::ScopedLock sl (p.processorLock);
        loaded = p.presetManager->loadPresetFile (file);
    }

    if (! loaded)
    {
        if (parameterSnapshot (p) != before)
            fuzzing::fail ("a failed load changed the parameters");

        return 0;
    }

    for (auto* prm : p.getParameters())
    {
        const auto v = prm->getValue();

        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            fuzzing::fail ("a loaded parameter is outside 0..1");
    }

    for (auto* raw : p.rawParameterValues)
        if (! std::isfinite (raw->load()))
            fuzzing::fail ("a loaded plain value is not finite");

    return 0;
}
