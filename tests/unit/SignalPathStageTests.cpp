#include "dsp/AnalogueDrift.h"
#include "dsp/DetectorCoefficientTrack.h"
#include "dsp/GainLaws.h"
#include "dsp/MathPolicies.h"
#include "dsp/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The stages of the signal path, each on its own.
namespace
{
// The fast decibel conversions against the C library across the range the
// gain computer uses, and exactly at the points the path depends on.
TEST (FastMath, GainFromDbStaysWithinItsBoundOfTheReference)
{
    for (float dB = -99.99f; dB <= 30.0f; dB += 0.0137f)
    {
        const auto reference = ReferenceMath::gainFromDb (dB);
        EXPECT_NEAR (FastMath::gainFromDb (dB), reference, 2.0e-6f * reference) << dB;
    }
}

TEST (FastMath, DbFromGainStaysWithinItsBoundOfTheReference)
{
    for (float gain = 1.0e-6f; gain <= 30.0f; gain *= 1.00071f)
        EXPECT_NEAR (FastMath::dbFromGain (gain), ReferenceMath::dbFromGain (gain), 2.0e-5f) << gain;
}

TEST (FastMath, KeepsTheExactPointsOfTheReference)
{
    struct Case
    {
        float in, expected;
    };

    // Unity gain, the floor and below it, and NaN, which the reference reads
    // as silence.
    const Case gains[] { { 0.0f, 1.0f }, { -100.0f, 0.0f }, { -250.0f, 0.0f }, { std::nanf (""), 0.0f } };
    // Unity, silence, a negative gain, one below the floor, and NaN.
    const Case levels[] { { 1.0f, 0.0f }, { 0.0f, -100.0f }, { -1.0f, -100.0f }, { 1.0e-7f, -100.0f },
                          { std::nanf (""), -100.0f } };

    for (const auto& c : gains)
    {
        EXPECT_EQ (FastMath::gainFromDb (c.in), c.expected) << c.in;
        EXPECT_EQ (ReferenceMath::gainFromDb (c.in), c.expected) << c.in;
    }

    for (const auto& c : levels)
    {
        EXPECT_EQ (FastMath::dbFromGain (c.in), c.expected) << c.in;
        EXPECT_EQ (ReferenceMath::dbFromGain (c.in), c.expected) << c.in;
    }
}

// The Vintage gain law in lanes against the scalar law on the C library:
// each channel below, inside and above the knee, the state above and below its
// target, without link, part-linked and fully linked.
TEST (VintageGainLaw, FastLanesFollowTheReference)
{
    struct Case
    {
        float L, eL, e0, e1;
        std::array<float, 2> state;
    };

    const Case cases[] { { 0.0f, -30.0f, -40.0f, -21.0f, { 0.0f, 0.0f } },  { 0.0f, -30.0f, -19.0f, -3.0f, { -1.0f, -20.0f } },
                         { 0.4f, -10.0f, -22.0f, -5.0f, { -6.0f, -2.0f } }, { 1.0f, -12.0f, -12.0f, -12.0f, { -3.0f, -9.0f } },
                         { 1.0f, -60.0f, -60.0f, -60.0f, { -4.0f, -4.0f } } };
    const auto T = -20.0f, R = 4.0f, knee = 6.0f, attack = 0.9f, release = 0.99f;

    for (const auto& c : cases)
    {
        gainLaws::VintageGainLaw<FastMath> fast (c.state, attack, release);
        gainLaws::VintageGainLaw<ReferenceMath> reference (c.state, attack, release);
        const float e[2] { c.e0, c.e1 };

        for (int step = 0; step < 200; ++step)
        {
            float fastGains[2], referenceGains[2];
            fast.step (c.L, c.eL, e, T, R, knee, fastGains);
            reference.step (c.L, c.eL, e, T, R, knee, referenceGains);

            for (size_t k = 0; k < 2; ++k)
            {
                ASSERT_NEAR (fast.state()[k], reference.state()[k], 1.0e-4f) << c.e0 << " step " << step;
                ASSERT_NEAR (fastGains[k], referenceGains[k], 2.0e-6f) << c.e0 << " step " << step;
            }

            if (c.L == 1.0f)
                ASSERT_EQ (fastGains[0], fastGains[1]);
        }
    }
}

// The output stage at its defaults, run on two identical channels of which
// one sees its gain moved by one step of rounding for a single sample. Its
// filters must let that difference die away instead of amplifying it: in
// single precision the low shelves' states turned such a step into
// differences near 1e-4 that never settled.
TEST (OutputStageAlone, ARoundingStepInTheGainStaysARoundingStep)
{
    constexpr double sampleRate = 96000.0;
    constexpr int n = 512;
    BlockControls c {};
    c.ratio = 4.0f;
    c.attackMs = 5.0f;
    c.releaseMs = 10.0f;
    c.mix = 1.0f;
    c.outputTransformerOn = true;

    OutputStage stage;
    stage.prepare (sampleRate, n, c);
    DetectorCoefficientTrack track;
    track.prepare (sampleRate, n, c);
    AnalogueDrift drift;
    drift.held = true;
    drift.fixedSeed = 1;
    drift.prepare (sampleRate);

    juce::AudioBuffer<float> audio (2, n);
    std::vector<float> unity (n, 1.0f), nudged (n, 1.0f);
    const float* gains[2] { unity.data(), nudged.data() };
    const float* detail[2] { unity.data(), unity.data() };
    juce::Random random (3);
    float worst = 0.0f;

    for (int b = 0; b < 100; ++b)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto x = 0.4f * (2.0f * random.nextFloat() - 1.0f);
            audio.setSample (0, i, x);
            audio.setSample (1, i, x);
        }

        nudged[0] = b == 10 ? std::nextafter (1.0f, 2.0f) : 1.0f;
        stage.beginBlock (c, n, 2, 0.0f);
        track.compute (n, juce::SmoothedValue<float> {});
        stage.process (juce::dsp::AudioBlock<float> (audio), gains, detail, PerSampleValues {}, track.recordsFrom (0),
                       drift);

        for (int i = 0; i < n; ++i)
        {
            // Written so that a NaN is never passed over.
            const auto d = std::abs (audio.getSample (0, i) - audio.getSample (1, i));
            worst = std::isnan (worst) || d <= worst ? worst : d;
        }
    }

    EXPECT_LT (worst, 1.0e-6f);
}
} // namespace
