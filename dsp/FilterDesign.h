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

inline Coeffs lowShelf (double sampleRate, float hz, float q, float gain)
{
    return Coeffs::fromArray (ArrayCoeffs::makeLowShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

inline Coeffs highShelf (double sampleRate, float hz, float q, float gain)
{
    return Coeffs::fromArray (ArrayCoeffs::makeHighShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

inline Coeffs bell (double sampleRate, float hz, float q, float gain)
{
    return Coeffs::fromArray (ArrayCoeffs::makePeakFilter (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

// The same designs in double precision.
using CoeffsD = BiquadCoefficients<double>;
using ArrayCoeffsD = juce::dsp::IIR::ArrayCoefficients<double>;

inline CoeffsD lowShelfD (double sampleRate, float hz, float q, float gain)
{
    return CoeffsD::fromArray (ArrayCoeffsD::makeLowShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

inline CoeffsD highShelfD (double sampleRate, float hz, float q, float gain)
{
    return CoeffsD::fromArray (ArrayCoeffsD::makeHighShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

inline CoeffsD bellD (double sampleRate, float hz, float q, float gain)
{
    return CoeffsD::fromArray (ArrayCoeffsD::makePeakFilter (sampleRate, belowNyquist (hz, sampleRate), q, gain));
}

template <typename Filter, typename Coefficients>
void resetWith (Filter& filter, const Coefficients& coefficients) noexcept
{
    filter.reset();
    filter.setCoefficients (coefficients);
}
} // namespace filterDesign
