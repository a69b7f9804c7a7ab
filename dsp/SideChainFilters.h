#pragma once

#include "dsp/Biquad.h"
#include "dsp/PerSampleValues.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

// The detectors' side chain: a high-pass blended in by its switch, then the
// low-pass, whose switch warms the filter up for a few milliseconds before it
// fades in and resets it once it has faded out. Reads the input stage's output
// and writes the side-chain signal of each channel.
class SideChainFilters
{
public:
    // process takes at most stretchLength samples at a time.
    void prepare (double sampleRate, int stretchLength, int hpfIndex, int lpfIndex);
    void reset() noexcept;

    // Once per block: the switches and the coefficients for the indices.
    void update (int hpfIndex, int lpfIndex, float hpfHz, float lpfHz) noexcept;

    void process (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain) noexcept;

private:
    enum class LowPassState : uint8_t
    {
        off,
        warmingUp,
        on,
        fadingOut
    };

    struct FilterPair
    {
        Biquad<float> highPass, lowPass;
    };

    void buildTables (double sampleRate);
    void updateLowPassSwitch (int lpfIndex) noexcept;
    void restartLowPasses (int warmUpCounter) noexcept;
    bool lowPassSwitchStep() noexcept;
    int runLowPassSwitch (int n) noexcept;

    template <bool lowPassEngaged>
    void processStereo (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain,
                        const PerSampleValues& highPassAmount, int lowPassSamples) noexcept;
    void processMono (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain,
                      const PerSampleValues& highPassAmount, int lowPassSamples) noexcept;

    double sampleRate = 44100.0;
    std::array<FilterPair, 2> filters;
    std::array<BiquadCoefficients<float>, 242> highPassTable;
    std::array<BiquadCoefficients<float>, 192> lowPassTable;
    float highPassHz = -1.0f, lowPassHz = -1.0f;

    juce::SmoothedValue<float> highPassAmount, lowPassFade;
    LowPassState lowPassState = LowPassState::off;
    int warmUpSamples = 1;
    int warmUpCounter = 0;

    StretchRamp highPassRamp;
    std::vector<float> lowPassFadeRamp;
};
