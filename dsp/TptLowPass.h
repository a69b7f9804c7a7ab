#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// A second-order state-variable low-pass in the topology-preserving transform
// form, for one channel. Its arithmetic is juce::dsp::StateVariableTPTFilter's
// low-pass output step for step, with the coefficients and state in the open,
// so the stereo path can run two of them side by side in SIMD lanes.
struct TptLowPass
{
    // The same filter as a state-space update (see stateSpaceStep).
    struct StateSpace
    {
        float y0 = 0.0f, y1 = 0.0f, y2 = 1.0f;   // yLP = y0 x + y1 s1 + y2 s2
        float a0 = 0.0f, a11 = 1.0f, a12 = 0.0f; // s1' = a0 x + a11 s1 + a12 s2
        float b0 = 0.0f, b21 = 0.0f, b22 = 1.0f; // s2' = b0 x + b21 s1 + b22 s2
    };

    float g = 0.0f, h = 1.0f, r2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
    StateSpace stateSpace;

    void setCutoff (double sampleRate, float cutoffHz, float resonance) noexcept
    {
        const auto G = std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
        const auto R = 1.0 / resonance;
        const auto H = 1.0 / (1.0 + R * G + G * G);
        g = static_cast<float> (G);
        r2 = static_cast<float> (R);
        h = static_cast<float> (H);

        // Written out from step: yHP = H (x - (G + R) s1 - s2), yBP = G yHP + s1,
        // s1' = 2 G yHP + s1, yLP = G yBP + s2, s2' = 2 G yBP + s2.
        const auto gh = G * H, bandFromS1 = 1.0 - gh * (G + R);
        stateSpace.y0 = static_cast<float> (G * gh);
        stateSpace.y1 = static_cast<float> (G * bandFromS1);
        stateSpace.y2 = static_cast<float> (1.0 - G * gh);
        stateSpace.a0 = static_cast<float> (2.0 * gh);
        stateSpace.a11 = static_cast<float> (1.0 - 2.0 * gh * (G + R));
        stateSpace.a12 = static_cast<float> (-2.0 * gh);
        stateSpace.b0 = static_cast<float> (2.0 * G * gh);
        stateSpace.b21 = static_cast<float> (2.0 * G * bandFromS1);
        stateSpace.b22 = static_cast<float> (1.0 - 2.0 * G * gh);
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
    static T stateSpaceStep (T x, const T (&c)[9], T& s1, T& s2) noexcept
    {
        const auto y = (c[0] * x + c[1] * s1) + c[2] * s2;
        const auto n1 = (c[3] * x + c[4] * s1) + c[5] * s2;
        s2 = (c[6] * x + c[7] * s1) + c[8] * s2;
        s1 = n1;
        return y;
    }
};
