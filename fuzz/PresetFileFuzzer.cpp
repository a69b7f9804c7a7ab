// Preset files as a user or another program may leave them in the preset
// folder: a load either fails and leaves the parameters exactly as they were,
// or succeeds with every parameter finite and inside its range.

#include "fuzz/FuzzEnvironment.h"

#include <cmath>

namespace
{
// The parameter state every input meets: an accepted load is undone before
// the next input, so each one starts from the same processor.
const juce::ValueTree& initialTree()
{
    static const auto tree = fuzzing::processor().parameters.copyState();
    return tree;
}

const std::vector<float>& initialValues()
{
    static const auto values = fuzzing::parameterValues (fuzzing::processor());
    return values;
}

const juce::File& inputFile()
{
    static const auto file = fuzzing::processor().presetManager->userFolder.getChildFile ("Fuzzed.orv");
    return file;
}

void checkLoadedValues (VarkoAudioProcessor& p)
{
    for (auto* prm : p.getParameters())
    {
        const auto v = prm->getValue();

        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            fuzzing::fail ("a loaded parameter is outside 0..1");
    }

    for (auto* raw : p.rawParameterValues)
        if (! std::isfinite (raw->load()))
            fuzzing::fail ("a loaded plain value is not finite");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialTree();
    initialValues();
    inputFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& p = fuzzing::processor();

    if (! fuzzing::overwriteFile (inputFile(), data, size))
        fuzzing::fail ("could not write the input file");

    const juce::ScopedLock sl (p.processorLock);

    if (! p.presetManager->loadPresetFile (inputFile()))
    {
        if (fuzzing::parameterValues (p) != initialValues() || ! p.parameters.state.isEquivalentTo (initialTree()))
            fuzzing::fail ("a failed load changed the parameters");

        return 0;
    }

    checkLoadedValues (p);
    p.parameters.replaceState (initialTree().createCopy());
    return 0;
}
