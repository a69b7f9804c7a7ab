#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// A second-order state-variable low-pass in the topology-preserving transform
// form, for one channel. Its arithmetic is juce::dsp::StateVariableTPTFilter's
// low-pass output step for step, with the coefficients and state in the open,
// so the stereo path can run two of them side by side in SIMD lanes.
struct TptLowPass
{
    float g = 0.0f, h = 1.0f, r2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    void setCutoff (double sampleRate, float cutoffHz, float resonance) noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        r2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    float processSample (float x) noexcept { return step (x, g, h, r2, s1, s2); }

    // One step on floats or on lanes of them.
    template <typename T>
    static T step (T x, T g, T h, T r2, T& s1, T& s2) noexcept
    {
        const auto yHP = h * (x - s1 * (g + r2) - s2);
        const auto yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const auto yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return yLP;
    }
};
