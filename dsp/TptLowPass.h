#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

// A second-order state-variable low-pass in the topology-preserving transform
// form, for one channel. Its arithmetic is juce::dsp::StateVariableTPTFilter's
// low-pass output step for step, with the coefficients and state in the open,
// so the stereo path can run two of them side by side in SIMD lanes.
struct TptLowPass
{
    float g = 0.0f, h = 1.0f, r2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    // The same filter as a state-space update (see stateSpaceStep), in rows:
    // yLP = c0 x + c1 s1 + c2 s2, s1' = c3 x + c4 s1 + c5 s2,
    // s2' = c6 x + c7 s1 + c8 s2.
    std::array<float, 9> stateSpace { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f };

    void setCutoff (double sampleRate, float cutoffHz, float resonance) noexcept
    {
        const auto G = std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
        const auto R = 1.0 / resonance;
        const auto H = 1.0 / (1.0 + R * G + G * G);
        g = static_cast<float> (G);
        r2 = static_cast<float> (R);
        // h as JUCE computes it, from g and r2 already rounded to float and
        // with their products in float: from the unrounded G and R it would
        // land one step of rounding away at many cutoffs.
        h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));

        // Written out from step, on the unrounded design (a bound, not the
        // bits, holds this form to step): yHP = H (x - (G + R) s1 - s2),
        // yBP = G yHP + s1, s1' = 2 G yHP + s1, yLP = G yBP + s2,
        // s2' = 2 G yBP + s2.
        const auto gh = G * H, bandFromS1 = 1.0 - gh * (G + R);
        const double rows[9] { G * gh,     G * bandFromS1,       1.0 - G * gh,
                               2.0 * gh,   1.0 - 2.0 * gh * (G + R), -2.0 * gh,
                               2.0 * G * gh, 2.0 * G * bandFromS1, 1.0 - 2.0 * G * gh };

        for (size_t k = 0; k < stateSpace.size(); ++k)
            stateSpace[k] = static_cast<float> (rows[k]);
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

    // The fast form of step: each new state is one multiply and two adds away
    // from the old one, where step's chain is seven operations deep. It differs
    // from step by rounding only; tests hold it to step.
    template <typename T>
    static T stateSpaceStep (T x, const std::array<T, 9>& c, T& s1, T& s2) noexcept
    {
        const auto y = (c[0] * x + c[1] * s1) + c[2] * s2;
        const auto n1 = (c[3] * x + c[4] * s1) + c[5] * s2;
        s2 = (c[6] * x + c[7] * s1) + c[8] * s2;
        s1 = n1;
        return y;
    }
};
