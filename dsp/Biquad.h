#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A second-order section with its coefficients held by value, computed the
// same way as JUCE's IIR filter (transposed direct form II, coefficients
// normalised by a0), so it gives exactly the output of juce::dsp::IIR::Filter
// while the audio thread swaps coefficients by copying five numbers.
template <typename SampleType>
struct BiquadCoefficients
{
    std::array<SampleType, 5> c { 1, 0, 0, 0, 0 }; // b0, b1, b2, a1, a2 (divided by a0)

    static BiquadCoefficients fromArray (const std::array<SampleType, 6>& raw)
    {
        // Normalised by JUCE's own code, so the numbers match its filters bit for bit.
        juce::dsp::IIR::Coefficients<SampleType> normalised (raw);
        BiquadCoefficients result;
        const auto* r = normalised.getRawCoefficients();

        for (size_t i = 0; i < 5; ++i)
            result.c[i] = r[i];

        return result;
    }
};

template <typename SampleType>
struct Biquad
{
    BiquadCoefficients<SampleType> coefficients;
    SampleType s1 = 0, s2 = 0;

    void reset() noexcept { s1 = s2 = 0; }
    void setCoefficients (const BiquadCoefficients<SampleType>& c) noexcept { coefficients = c; }

    SampleType processSample (SampleType x) noexcept
    {
        const auto& c = coefficients.c;
        const auto y = (c[0] * x) + s1;
        s1 = (c[1] * x) - (c[3] * y) + s2;
        s2 = (c[2] * x) - (c[4] * y);
        return y;
    }
};
