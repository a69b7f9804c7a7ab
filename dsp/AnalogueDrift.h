#pragma once

#include "dsp/DspPrimitives.h"

#include <array>
#include <optional>

// Slow random analogue drift: five gains per channel (input, output, input
// transformer, output transformer, gain reduction) that glide toward targets
// redrawn every 0.8 to 2.4 seconds.
struct AnalogueDrift
{
    enum Row
    {
        input,
        output,
        inputTransformer,
        outputTransformer,
        gainReduction,
        numRows
    };

    juce::Random driftRandom { 0x0DA7A5EEDLL };
    std::array<int, 2> driftCountdowns {};
    std::array<int, 2> driftPeriods {};
    float driftSmoothingCoef = 0.999f;
    std::array<std::array<float, 2>, numRows> driftGains { { { 1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 1.0f },
                                                             { 1.0f, 1.0f }, { 1.0f, 1.0f } } };
    std::array<std::array<float, 2>, numRows> driftTargets = driftGains;

    // Test hooks, out of a host's reach: a fixed seed instead of a random one,
    // or no redraws at all (the gains then stay where they are, 1 from the start).
    std::optional<juce::int64> fixedSeed;
    bool held = false;

    void prepare (double sampleRate) noexcept
    {
        if (fixedSeed.has_value())
            driftRandom.setSeed (*fixedSeed);
        else
            driftRandom.setSeedRandomly();

        driftSmoothingCoef = std::pow (0.5f, 1.0f / (0.1f * (float) sampleRate));

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto u = driftRandom.nextFloat();
            driftPeriods[ch] = std::max (1, (int) std::round ((0.8f + 1.6f * u) * (float) sampleRate));
            driftCountdowns[ch] = driftPeriods[ch];

            for (auto& row : driftTargets)
                row[ch] = 1.0f;
        }
    }

    // Once per block of n samples: each channel redraws at most once.
    void redraw (int n) noexcept
    {
        if (held)
            return;

        static constexpr float widthsDb[numRows] { 0.02f, 0.02f, 0.02f, 0.02f, 0.04f };

        for (size_t ch = 0; ch < 2; ++ch)
        {
            driftCountdowns[ch] -= n;

            if (driftCountdowns[ch] > 0)
                continue;

            driftCountdowns[ch] += driftPeriods[ch];

            for (size_t row = 0; row < numRows; ++row)
                driftTargets[row][ch] = drawDriftGain (driftRandom, widthsDb[row]);
        }
    }

    // Once per sample: every gain moves one step toward its target.
    void advance() noexcept
    {
        const auto c = driftSmoothingCoef;
        const auto d = 1.0f - c;

        for (size_t row = 0; row < numRows; ++row)
            for (size_t ch = 0; ch < 2; ++ch)
                driftGains[row][ch] = c * driftGains[row][ch] + d * driftTargets[row][ch];
    }

    float gain (Row row, int channel) const noexcept { return driftGains[(size_t) row][(size_t) channel]; }
};
