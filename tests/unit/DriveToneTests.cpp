#include "dsp/OutputColourStage.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

// The Drive tone filter and waveshaper exist in a scalar form (mono) and a
// two-lane form (stereo); both must give exactly what the scalar reference
// gives, and the filter exactly what JUCE's state-variable low-pass gives.
namespace
{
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

        const auto both = stage.drive (stereo::set (x, y), lanes, 0.8f);
        ASSERT_EQ (stereo::left (both), stage.drive (x, scalarLeft, 0.8f)) << "at " << i;
        ASSERT_EQ (stereo::right (both), stage.drive (y, scalarRight, 0.8f)) << "at " << i;
    }

    lanes.store (left, right);
    EXPECT_EQ (left.s1, scalarLeft.s1);
    EXPECT_EQ (right.s2, scalarRight.s2);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriveTone,
                          ::testing::Values (ToneCase { 48000.0, 19000.0f, 0.3f }, ToneCase { 44100.0, 12000.0f, 1.0f },
                                             ToneCase { 22050.0, 9000.0f, 0.6f }));
} // namespace
