#pragma once

#include "dsp/AnalogueDrift.h"
#include "dsp/Biquad.h"
#include "dsp/PerSampleValues.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Input gain and the input transformer (two shelves into a soft saturator,
// blended in by its switch). Vintage moves the transformer's drift from the
// level into the shelves to the saturation drive. Works in place.
class InputStage
{
public:
    // process takes at most stretchLength samples at a time.
    void prepare (double sampleRate, int stretchLength, float inGainDb, bool transformerOn);
    void reset() noexcept;

    // Once per block, before process.
    void setTargets (float inGainDb, bool transformerOn) noexcept;

    // Replaces non-finite samples by silence, so a single NaN or infinity
    // cannot live on in a filter state.
    static void sanitise (const juce::dsp::AudioBlock<float>& block) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& vintage,
                  AnalogueDrift& drift) noexcept;

private:
    template <bool transformerEngaged>
    void processStereo (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain,
                        const PerSampleValues& transformer, const PerSampleValues& vintage,
                        AnalogueDrift& drift) noexcept;
    void processStereoSettled (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain, float t,
                               bool vintageDrive, AnalogueDrift& drift) noexcept;
    void processMono (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain,
                      const PerSampleValues& transformer, const PerSampleValues& vintage,
                      AnalogueDrift& drift) noexcept;

    juce::SmoothedValue<float> gainSmoother, transformerAmount;
    std::array<Biquad<float>, 2> lowShelf, highShelf;
    StretchRamp gainRamp, transformerRamp;
    std::array<std::vector<float>, 2> shelved, driveFactors;
};
