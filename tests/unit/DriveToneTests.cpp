#include "dsp/FilterDesign.h"
#include "dsp/OutputColourStage.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// The Drive tone filter and waveshaper exist in a scalar form (mono) and a
// two-lane form (stereo); both must give exactly what the scalar reference
// gives, and the filter exactly what JUCE's state-variable low-pass gives.
// The stereo fast path's state-space form of the filter is held to a bound.
namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// The larger of two differences, where a NaN is larger than any number.
float worseOf (float worst, float d)
{
    return std::isnan (worst) || d <= worst ? worst : d;
}

struct ToneCase
{
    double sampleRate;
    float cutoffHz;
    float driveAmount;
};

class DriveTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (DriveTone, LanesScalarAndJuceFilterAgreeBitForBit)
{
    const auto c = GetParam();
    juce::dsp::StateVariableTPTFilter<float> juceFilter;
    juceFilter.prepare ({ c.sampleRate, 64, 1 });
    juceFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    juceFilter.setResonance (0.707f);
    juceFilter.setCutoffFrequency (c.cutoffHz);

    TptLowPass scalar, left, right;

    for (auto* f : { &scalar, &left, &right })
        f->setCutoff (c.sampleRate, c.cutoffHz, 0.707f);

    stereo::TptLowPass2 lanes;
    lanes.load (left, right);
    TptLowPass scalarLeft = scalar, scalarRight = scalar;
    OutputColourStage stage;
    stage.driveAmount = c.driveAmount;
    stage.driveScale = 1.25f;
    juce::Random random (5);

    for (int i = 0; i < 4000; ++i)
    {
        const auto x = 3.0f * (2.0f * random.nextFloat() - 1.0f), y = 0.5f * (2.0f * random.nextFloat() - 1.0f);
        ASSERT_EQ (juceFilter.processSample (0, x), scalar.processSample (x)) << "at " << i;

        // The stereo path's pieces around the filter, as OutputStage runs them.
        const auto m = stereo::set (x, y);
        const auto lp = lanes.processSample (OutputColourStage::driveShape (m, stereo::broadcast (stage.driveInputGain())));
        const auto both = OutputColourStage::driveFinish (m, lp, stereo::broadcast (stage.driveAmount), stereo::broadcast (0.8f));
        ASSERT_EQ (stereo::left (both), stage.drive (x, scalarLeft, 0.8f)) << "at " << i;
        ASSERT_EQ (stereo::right (both), stage.drive (y, scalarRight, 0.8f)) << "at " << i;
    }

    lanes.store (left, right);
    EXPECT_EQ (left.s1, scalarLeft.s1);
    EXPECT_EQ (right.s2, scalarRight.s2);
}

// The fast path's state-space form of the filter rounds differently from its
// step, but stays within the bound the whole signal path is held to.
TEST_P (DriveTone, StateSpaceFormStaysWithinItsBoundOfTheStep)
{
    const auto c = GetParam();
    TptLowPass reference;
    reference.setCutoff (c.sampleRate, c.cutoffHz, 0.707f);
    auto fast = reference;
    juce::Random random (5);
    float worst = 0.0f;

    for (int i = 0; i < 48000; ++i)
    {
        const auto x = 2.0f * random.nextFloat() - 1.0f;
        const auto expected = reference.processSample (x);
        worst = worseOf (worst, std::abs (TptLowPass::stateSpaceStep (x, fast.stateSpace, fast.s1, fast.s2) - expected));
    }

    // Near Nyquist the form rounds most, to about 5e-6 of full scale.
    EXPECT_LT (worst, 1.0e-5f);
}

// Every Drive tone cutoff the path can set, at every sample rate: the filter
// must be JUCE's, bit for bit, in one channel and in two lanes, and its
// state-space form must stay within its bound of it.
class DriveToneSweep : public ::testing::TestWithParam<double>
{
};

TEST_P (DriveToneSweep, EveryCutoffMatchesJuceBitForBit)
{
    const auto sampleRate = GetParam();
    constexpr int numCutoffs = 1401; // 5 Hz apart from 12 kHz to 19 kHz
    constexpr int numSamples = 256;
    constexpr float resonance = 0.707f;
    auto mismatched = 0, firstMismatch = -1;
    float worstStateSpace = 0.0f;

    const auto cutoffAt = [sampleRate] (int k)
    { return filterDesign::belowNyquist (12000.0f + 5.0f * (float) k, sampleRate); };

    for (int k = 0; k < numCutoffs; ++k)
    {
        const auto cutoff = cutoffAt (k), neighbour = cutoffAt (std::min (k + 1, numCutoffs - 1));
        juce::dsp::StateVariableTPTFilter<float> juceFilter;
        juceFilter.prepare ({ sampleRate, (juce::uint32) numSamples, 1 });
        juceFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        juceFilter.setResonance (resonance);
        juceFilter.setCutoffFrequency (cutoff);

        TptLowPass scalar, left, right;
        scalar.setCutoff (sampleRate, cutoff, resonance);
        left = scalar;
        right.setCutoff (sampleRate, neighbour, resonance);
        auto rightScalar = right, stateSpace = scalar;
        stereo::TptLowPass2 lanes;
        lanes.load (left, right);
        juce::Random random (k);
        auto matches = true;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = 2.0f * random.nextFloat() - 1.0f, y = 2.0f * random.nextFloat() - 1.0f;
            const auto expected = juceFilter.processSample (0, x);
            const auto one = scalar.processSample (x);
            const auto two = lanes.processSample (stereo::set (x, y));
            matches = matches && sameBits (one, expected) && sameBits (stereo::left (two), expected)
                      && sameBits (stereo::right (two), rightScalar.processSample (y));

            const auto fast = TptLowPass::stateSpaceStep (x, stateSpace.stateSpace, stateSpace.s1, stateSpace.s2);
            worstStateSpace = worseOf (worstStateSpace, std::abs (fast - expected));
        }

        if (! matches && mismatched++ == 0)
            firstMismatch = k;
    }

    EXPECT_EQ (mismatched, 0) << "of " << numCutoffs << " cutoffs, the first at " << cutoffAt (firstMismatch) << " Hz";
    EXPECT_LT (worstStateSpace, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, DriveToneSweep,
                          ::testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

INSTANTIATE_TEST_SUITE_P (Cases, DriveTone,
                          ::testing::Values (ToneCase { 48000.0, 19000.0f, 0.3f }, ToneCase { 44100.0, 12000.0f, 1.0f },
                                             ToneCase { 22050.0, 9000.0f, 0.6f }));
} // namespace
