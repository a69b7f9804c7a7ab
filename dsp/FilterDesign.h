#pragma once

#include "dsp/Biquad.h"

#include <algorithm>

// Coefficient makers for the path's filters, on JUCE's designs.
namespace filterDesign
{
using Coeffs = BiquadCoefficients<float>;
using ArrayCoeffs = juce::dsp::IIR::ArrayCoefficients<float>;

// Keeps every filter a safe margin below Nyquist, so low sample rates stay
// stable; at 44.1 kHz and above no cutoff of the path reaches the limit.
inline float belowNyquist (float hz, double sampleRate) noexcept { return std::min (hz, 0.45f * (float) sampleRate); }

// The designs in the precision of the filter that runs them.
template <typename T>
BiquadCoefficients<T> lowShelf (double sampleRate, float hz, float q, float gain)
{
    return BiquadCoefficients<T>::fromArray (
        juce::dsp::IIR::ArrayCoefficients<T>::makeLowShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

template <typename T>
BiquadCoefficients<T> highShelf (double sampleRate, float hz, float q, float gain)
{
    return BiquadCoefficients<T>::fromArray (
        juce::dsp::IIR::ArrayCoefficients<T>::makeHighShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

template <typename T>
BiquadCoefficients<T> bell (double sampleRate, float hz, float q, float gain)
{
    return BiquadCoefficients<T>::fromArray (
        juce::dsp::IIR::ArrayCoefficients<T>::makePeakFilter (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

template <typename Filter, typename Coefficients>
void resetWith (Filter& filter, const Coefficients& coefficients) noexcept
{
    filter.reset();
    filter.setCoefficients (coefficients);
}
} // namespace filterDesign
