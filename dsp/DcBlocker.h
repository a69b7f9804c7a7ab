#pragma once

#include "dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// A 10 Hz high-pass per channel in double precision, after the colour stages
// whose saturators can leave an offset.
class DcBlocker
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    std::array<Biquad<double>, 2> filters;
};
