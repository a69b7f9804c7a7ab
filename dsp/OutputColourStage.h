#pragma once

#include "dsp/Biquad.h"
#include "dsp/DspPrimitives.h"
#include "dsp/StereoSimd.h"
#include "dsp/TptLowPass.h"

#include <juce_dsp/juce_dsp.h>

// One channel's filters of the output colour stage, in double precision: the
// low shelves and bells sit far below Nyquist, where a single-precision state
// would amplify its own rounding into noise near -100 dBFS.
struct ColourChannelFilters
{
    Biquad<double> drivePresence;
    Biquad<double> outputTransformerLowBell;
    Biquad<double> outputTransformerMidBell;
    Biquad<double> outputTransformerHighShelf;
    Biquad<double> depthShelf;
    Biquad<double> tiltLowShelf;
    Biquad<double> tiltHighShelf;

    void reset() noexcept
    {
        for (auto* f : { &drivePresence, &outputTransformerLowBell, &outputTransformerMidBell,
                         &outputTransformerHighShelf, &depthShelf, &tiltLowShelf, &tiltHighShelf })
            f->reset();
    }
};

// Saturation, the all-mode saturators, the Drive waveshaper with its tone and
// presence filters, the output transformer, the Depth shelf, the fixed tilt
// and the output gain, for one sample. Built once per block.
struct OutputColourStage
{
    float satGainA = 1.2f;
    float inverseSatGainA = 1.0f / 1.2f;
    float satBlend = 0.85f;
    float satGainB = 1.4f;
    float inverseSatGainB = 1.0f / 1.4f;
    float driveAmount = 0.0f;
    float driveScale = 0.5f;
    float allModeGain = 1.5488166f;

    // outputTransformerDrift and outputDrift are the channel's drift gains.
    float process (float y, ColourChannelFilters& f, TptLowPass& driveTone,
                   float detailGain, float outGain, float outputTransformerAmount, float driveMakeup, float allMode,
                   float outputTransformerDrift, float outputDrift) noexcept
    {
        auto m = plainSaturation (detailGain * y);

        if (allMode > 1.0e-6f)
        {
            const auto t1 = padeTanh (satGainA * detailGain * y) * inverseSatGainA;
            const auto t2 = satBlend * padeTanh (satGainB * t1) * inverseSatGainB + (1.0f - satBlend) * t1;
            auto all = 1.6f * padeTanh (t2) + 0.6f * padeTanh (t2 * t2 * t2);

            if (allMode < 0.999999f)
                all = m + (all - m) * allMode;

            m = all;
        }

        if (driveAmount > 0.0f)
            m = drive (m, driveTone, driveMakeup);

        auto u = f.drivePresence.processSample ((double) m);

        if (outputTransformerAmount > 1.0e-6f)
        {
            const auto e = f.outputTransformerHighShelf.processSample (f.outputTransformerMidBell.processSample (
                f.outputTransformerLowBell.processSample (u * (double) outputTransformerDrift)));
            const auto t = (double) outputTransformerAmount;
            u = t * e + (1.0 - t) * u;
        }

        u = f.depthShelf.processSample (u);
        u = f.tiltHighShelf.processSample (f.tiltLowShelf.processSample (u));

        return ((allModeGain - 1.0f) * allMode + 1.0f) * (float) u * outputDrift * outGain;
    }

    // The Drive waveshaper and its tone filter.
    float drive (float m, TptLowPass& tone, float driveMakeup) noexcept
    {
        const auto d = driveAmount;
        const auto t = driveInputGain() * std::clamp (m, -1.0f, 1.0f);
        const auto t2 = t * t;
        const auto t3 = t2 * t;
        const auto w = padeTanh (t + 0.2f * t2 - 0.6f * t3 + 0.4f * t3 * t2);
        const auto lp = tone.processSample (w);
        const auto o = (1.0f - d) * m + d * lp;
        return (0.15f * padeTanh (0.7f * o) + 0.85f * o) * driveMakeup;
    }

    // drive split around its tone filter, for lanes that each carry their own
    // input gain, amount and makeup: the shaper before the filter...
    static stereo::Lanes driveShape (stereo::Lanes m, stereo::Lanes inputGain) noexcept
    {
        using namespace stereo;
        const auto t = inputGain * min (max (m, broadcast (-1.0f)), broadcast (1.0f));
        const auto t2 = t * t;
        const auto t3 = t2 * t;
        return padeTanh (t + broadcast (0.2f) * t2 - broadcast (0.6f) * t3 + broadcast (0.4f) * t3 * t2);
    }

    // ...and the blend and output saturation after it.
    static stereo::Lanes driveFinish (stereo::Lanes m, stereo::Lanes lp, stereo::Lanes d, stereo::Lanes makeup) noexcept
    {
        using namespace stereo;
        const auto o = (broadcast (1.0f) - d) * m + d * lp;
        return (broadcast (0.15f) * padeTanh (broadcast (0.7f) * o) + broadcast (0.85f) * o) * makeup;
    }

    float driveInputGain() const noexcept
    {
        const auto d = driveAmount;
        const auto curve = d < 0.5f ? 0.5f * d : 1.5f * (d - 0.5f) + 0.25f;
        return 6.0f * curve * driveScale + 1.0f;
    }

private:
    static float plainSaturation (float u) noexcept { return padeTanh (1.04f * u) / 1.04f; }
};
