// Throws arbitrary data at setStateInformation, as a host reopening a damaged
// or hostile project would. Inputs that begin with JUCE's binary XML magic are
// passed as they are; anything else is taken as XML text and wrapped, so the
// fuzzer can also work on the text of a state directly.

#include "fuzz/FuzzEnvironment.h"

#include <cstdint>

namespace
{
constexpr juce::uint32 juceXmlMagic = 0x21324356;

juce::MemoryBlock asStateBlob (const uint8_t* data, size_t size)
{
    if (size >= 4 && juce::ByteOrder::littleEndianInt (data) == juceXmlMagic)
        return { data, size };

    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt ((int) juceXmlMagic);
    out.writeInt ((int) size + 1);
    out.write (data, size);
    out.writeByte (0);
    out.flush();
    return blob;
}

juce::MemoryBlock save (VarkoAudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

void restore (VarkoAudioProcessor& p, const juce::MemoryBlock& b)
{
    p.setStateInformation (b.getData(), (int) b.getSize());
}

// The state the processor starts from; an input that changed the state is
// followed by restoring this one, so every input meets the same processor.
const juce::MemoryBlock& initialState()
{
    static const auto blob = save (fuzzing::processor());
    return blob;
}

const std::vector<float>& initialParameterValues()
{
    static const auto values = fuzzing::parameterValues (fuzzing::processor());
    return values;
}

bool stateChangedByPreviousInput = false;

void resetAfterAcceptedInput (VarkoAudioProcessor& p)
{
    if (stateChangedByPreviousInput)
        restore (p, initialState());

    stateChangedByPreviousInput = false;
}

void checkRanges (VarkoAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
        if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
            fuzzing::fail ("a parameter left the normalised range");

    if (p.getDirtyMask (0) > 0x1ffffu || p.getDirtyMask (1) > 0x1ffffu)
        fuzzing::fail ("a modified mask has bits beyond the slot parameters");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialState();
    initialParameterValues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = fuzzing::processor();
    resetAfterAcceptedInput (p);

    // Every applied host state moves the state-change counter; a rejected one
    // leaves the processor as it was.
    const auto counterBefore = p.getStateChangeCounter();
    restore (p, asStateBlob (data, size));

    if (p.getStateChangeCounter() == counterBefore)
    {
        if (fuzzing::parameterValues (p) != initialParameterValues())
            fuzzing::fail ("a rejected state changed the parameters");

        return 0;
    }

    stateChangedByPreviousInput = true;
    checkRanges (p);

    // Whatever was accepted can be saved, and once it has been through the
    // plug-in, saving and restoring it changes nothing.
    const auto first = save (p);

    if (first.isEmpty())
        fuzzing::fail ("the state could not be saved");

    restore (p, first);
    const auto second = save (p);
    restore (p, second);

    if (save (p) != second)
        fuzzing::fail ("a saved state does not restore to itself");

    return 0;
}
