#include "support/SignalPathHarness.h"

#include <cstring>

namespace testing_support
{
namespace
{
float fromBits (uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace

// Samples that arithmetic on the dry copy would not give back: -0, and
// subnormals, which the path's denormal flushing turns into 0.
juce::AudioBuffer<float> withZerosAndSubnormals (juce::AudioBuffer<float> audio)
{
    const float awkward[] { -0.0f, fromBits (0x00000001u), fromBits (0x80000001u), fromBits (0x007fffffu),
                            fromBits (0x807fffffu), fromBits (0x00012345u), fromBits (0x80400000u), 0.0f };

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = c; i < audio.getNumSamples(); i += 3)
            audio.setSample (c, i, awkward[(size_t) (i / 3 + c) % std::size (awkward)]);

    return audio;
}

// Random bit patterns, every one a finite float: normal, subnormal or zero of
// either sign, from the smallest to the largest magnitude.
juce::AudioBuffer<float> randomFiniteBits (int numChannels, int numSamples, juce::int64 seed)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    juce::Random random (seed);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            auto bits = (uint32_t) random.nextInt();

            if ((bits & 0x7f800000u) == 0x7f800000u)
                bits &= ~0x00800000u; // not infinite or NaN

            audio.setSample (c, i, fromBits (bits));
        }

    return audio;
}

SignalPathHarness::SignalPathHarness (int numChannels) : proc (std::make_unique<VarkoAudioProcessor>())
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    proc->setBusesLayout (layout);
    proc->signalPath.holdDriftForTesting (true);
}

void SignalPathHarness::set (const std::string& id, float plainValue)
{
    auto* p = proc->parameters.getParameter (id);
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

void SignalPathHarness::apply (const Settings& settings)
{
    for (const auto& [id, value] : settings)
        set (id, value);
}

void SignalPathHarness::prepare (double sampleRate, int blockSize)
{
    proc->setRateAndBufferSizeDetails (sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
}

void SignalPathHarness::renderInBlocks (juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto len = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, len);
        proc->processBlock (block, midi);
    }
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    juce::Random r (seed);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, amplitude * (2.0f * r.nextFloat() - 1.0f));

    return b;
}

juce::AudioBuffer<float> squareWave (int numChannels, int numSamples, float amplitude, int halfPeriod)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, (i / halfPeriod) % 2 == 0 ? amplitude : -amplitude);

    return b;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

bool allFinite (const juce::AudioBuffer<float>& a)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! std::isfinite (a.getSample (c, i)))
                return false;

    return true;
}

Settings worstCaseSettings()
{
    return { { "MOD", 1.0f },    { "DualMono", 1.0f }, { "Detail", 12.0f }, { "Drive", 1.0f },
             { "Depth", 24.0f }, { "HPF_SC", 91.0f },  { "LPF_SC", 40.0f }, { "ReleaseShape", 0.2f },
             { "Release", 120.0f }, { "InGain", 12.0f } };
}
} // namespace testing_support
