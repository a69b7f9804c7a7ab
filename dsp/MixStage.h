#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// The dry/wet mix at the end of the path, in the manner of JUCE's DryWetMixer:
// the dry input is pushed at the start of the block and mixed back at the end.
// The wet amount is Mix times the bypass fade times the limiter's mode fade;
// the optional wobble (a slow, smooth bias on a gentle saturator) colours the
// wet signal first. Where the wet amount is 0 the output is the dry copy
// itself, bit for bit. Returns each channel's peak for the level meters.
class MixStage
{
public:
    void prepare (double sampleRate, int capacity, int numChannels, float mix, bool bypassOn);

    // Ends the Mix and Bypass fades at their targets. The wobble runs on where
    // it is, so it never restarts audibly.
    void reset() noexcept;

    int getCapacity() const noexcept { return dry.getNumSamples(); }
    int getNumChannels() const noexcept { return dry.getNumChannels(); }

    void setTargets (float mix, bool bypassOn) noexcept;
    void bypassTarget (bool bypassOn) noexcept;
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& block) noexcept;

    std::array<float, 2> mixWetSamples (const juce::dsp::AudioBlock<float>& block, juce::SmoothedValue<float>& limiterFade,
                                        bool wobbleOn) noexcept;

private:
    juce::AudioBuffer<float> dry;
    juce::SmoothedValue<float> mixSmoother, bypassActiveGain;
    std::array<uint32_t, 2> wobblePhases { 0xA5A51234u, 0x5A5A9876u };
};
