/*
 * Checks the four release laws against formulas, and then the hold, the detector steps and the
 * attack step. For the formula cases a LawCase describes the detector and its settings, run
 * applies one law once, and the case's own function gives the expected envelope. The hold tests
 * call the laws repeatedly on one EnvelopeDetector, because the hold counts down in that object
 * from call to call. Both groups take their coefficients from recordFor, so a change there moves
 * all of these tests.
 */
#include "dsp/EnvelopeDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

// Each release law against its formulas, evaluated here in double precision.
namespace
{
constexpr double sr = 44100.0;

// Share of the distance to the target that is left after one sample. For 0.1 s the exponent is
// -1/4410, which gives about 0.99977. A longer time gives a larger coefficient, so the max of two
// coefficients in the formulas below picks the slower one.
double onePole (double seconds) { return std::exp (-1.0 / (seconds * sr)); }

// Fixes the attack at 5 ms and the fast attack at 2 ms. The release is floored at 20 ms: for 10
// ms, releaseSec is 0.02 while releaseMs stays 10. The formulas below repeat that floor.
DetectorCoefficients recordFor (float releaseMs)
{
    DetectorCoefficients r;
    r.releaseMs = releaseMs;
    r.releaseSec = std::max (0.02f, releaseMs / 1000.0f);
    r.releaseCoef = onePoleCoefficient (r.releaseSec, (float) sr);
    r.attackCoef = onePoleCoefficient (0.005f, (float) sr);
    r.fastAttackCoef = onePoleCoefficient (0.002f, (float) sr);
    return r;
}

// The letters in the case names follow this order: A is linkedVintage, B linkedNormal, C
// channelVintage and D channelNormal.
enum class Law
{
    linkedVintage,
    linkedNormal,
    channelVintage,
    channelNormal
};

struct LawCase
{
    const char* name;
    Law law;
    // 0.5 is the centre; a value below it also turns on releaseAltMode.
    float shape;
    float releaseMs;
    bool shapeRamping;
    bool voicing;
    // False makes the step the first sample of a release; true continues one from the releaseStart
    // given here.
    bool inRelease;
    float envelope, level, releaseStart;
    std::function<double (const LawCase&)> expectedEnvelope;
    int expectedHold;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in failure
// messages.
void PrintTo (const LawCase& c, std::ostream* os) { *os << c.name; }

double plain (const LawCase& c)
{
    const auto rc = (double) recordFor (c.releaseMs).releaseCoef;
    return rc * (c.envelope - c.level) + c.level;
}

class ReleaseLaw : public testing::TestWithParam<LawCase>
{
protected:
    // Applies the law once to a detector in the case's state and returns that detector. The
    // context only points at the record and curve members, so both must be filled before the law
    // runs.
    EnvelopeDetector run (const LawCase& c)
    {
        record = recordFor (c.releaseMs);
        curve = makeReleaseShapeCurve (c.shape);
        ReleaseContext ctx;
        ctx.record = &record;
        ctx.curve = &curve;
        ctx.shapeRamping = c.shapeRamping;
        ctx.releaseAltMode = c.shape < 0.5f;
        ctx.voicing = c.voicing;
        // The expected formulas use the same floors of 10 ms and 12 ms, so the two places have to
        // change together.
        ctx.fastReleaseFloor = onePoleCoefficient (0.01f, (float) sr);
        ctx.slowReleaseFloor = onePoleCoefficient (0.012f, (float) sr);
        ctx.sampleRate = (float) sr;

        EnvelopeDetector d;
        d.envelope = c.envelope;
        d.inRelease = c.inRelease;
        d.releaseStart = c.releaseStart;

        switch (c.law)
        {
            case Law::linkedVintage: releaseLawLinkedVintage (d, c.level, ctx); break;
            case Law::linkedNormal: releaseLawLinkedNormal (d, c.level, ctx); break;
            case Law::channelVintage: releaseLawChannelVintage (d, c.level, ctx); break;
            case Law::channelNormal: releaseLawChannelNormal (d, c.level, ctx); break;
        }

        return d;
    }

    DetectorCoefficients record;
    ReleaseShapeCurve curve;
};

TEST_P (ReleaseLaw, MovesTheEnvelopeAsItsFormulaSays)
{
    const auto& c = GetParam();
    const auto d = run (c);
    const auto expected = c.expectedEnvelope (c);
    // The tolerance is absolute up to a magnitude of 1 and relative above it, which leaves room
    // for float rounding.
    EXPECT_NEAR (d.envelope, expected, 2e-6 * std::max (1.0, std::abs (expected)));
    EXPECT_TRUE (d.inRelease);
    EXPECT_EQ (d.holdSamples, c.expectedHold);
    // A step may not overshoot: the envelope has to end between the level and its starting value.
    EXPECT_LE (d.envelope, std::max (c.envelope, c.level));
    EXPECT_GE (d.envelope, c.level);
}

// Release start S0 = startFactor (E - L) + L on the first release sample.
// Starting fresh from E = 0.5 toward L = 0.1, q = 1 and z = 1 / (1 + e^-2) for
// laws A and C at the positive end (p = 6).
double lawAPositiveEnd (const LawCase& c)
{
    const auto releaseSec = std::max (0.02, c.releaseMs / 1000.0);
    // For 50 ms a tenth of the release is 5 ms, so the 10 ms floor sets the fast time, while the
    // slow time is 35 ms. With z at about 0.88 the slow coefficient dominates.
    const auto fastC = std::max (onePole (0.01), onePole (std::max (0.01, releaseSec * 0.1)));
    const auto slowC = std::max (onePole (0.012), onePole (std::max (0.012, releaseSec * 0.7)));
    const auto z = 1.0 / (1.0 + std::exp (-2.0));
    return ((1 - z) * fastC + z * slowC) * (c.envelope - c.level) + c.level;
}

double lawCNegativeEnd (const LawCase& c)
{
    // Factors (0.68, 1.18, 4.8), mix 0.2, exponent p = 0.8; fresh start gives q = 1.
    const auto releaseSec = std::max (0.02, c.releaseMs / 1000.0);
    // At 120 ms neither floor acts: the two times are 141.6 ms and 576 ms.
    const auto fastC = std::max (onePole (0.01), onePole (releaseSec * 1.18));
    const auto slowC = std::max (onePole (0.012), onePole (releaseSec * 4.8));
    const auto z = 1.0 / (1.0 + std::exp (-2.0));
    const auto rc = (double) recordFor (c.releaseMs).releaseCoef;
    return (((1 - z) * fastC + z * slowC) * 0.2 + 0.8 * rc) * (c.envelope - c.level) + c.level;
}

// Law B at the centre: only the program-dependent time T acts.
double lawBCentre (const LawCase& c)
{
    const auto releaseSec = std::max (0.02, c.releaseMs / 1000.0);
    // w fades the level dependence in between 50 and 500 ms. At 10 ms it is 0 and T equals
    // releaseSec. At 275 ms it is 0.5, and an envelope of 0.1 gives rel of about 0.447, so T is
    // 0.275 * (0.5 + 0.5 * 0.917), about 0.264 s. A louder envelope raises rel and so lengthens T.
    const auto w = std::clamp ((c.releaseMs - 50.0) / 450.0, 0.0, 1.0);
    const auto rel = std::clamp (c.envelope / 0.2238721, 0.0, 1.0);
    const auto T = releaseSec * ((1 - w) + w * (0.85 + 0.15 * rel));
    return onePole (T) * (c.envelope - c.level) + c.level;
}

// Law D past its hold at the positive end: mix pos16 = 1, so only the
// program-dependent blend of fast and slow acts.
double lawDPositiveEnd (const LawCase& c)
{
    const auto releaseSec = std::max (0.02, c.releaseMs / 1000.0);
    // The -100 dB floor and the 1e-12 added to each argument keep a zero gain from reaching log10
    // (0).
    const auto toDb = [] (double g) { return std::max (-100.0, 20.0 * std::log10 (g)); };
    // x runs from 0 at 5 dB below the release start to 1 at 5 dB above it. Here 0.4 lies about
    // 1.16 dB above 0.35, so x is about 0.616 and g about 0.671.
    const auto x = std::clamp ((toDb (c.envelope + 1e-12) - (toDb (c.releaseStart + 1e-12) - 5.0)) / 10.0, 0.0, 1.0);
    const auto g = (3 - 2 * x) * x * x;
    const auto fastC = std::max (onePole (0.01), onePole (std::max (0.01, releaseSec * 0.1)));
    const auto slowC = std::max (onePole (0.012), onePole (std::max (0.012, releaseSec * 0.7)));
    return ((1 - g) * fastC + g * slowC) * (c.envelope - c.level) + c.level;
}

double unchanged (const LawCase& c) { return c.envelope; }

// 12 ms at 44.1 kHz is about 529 samples, and the call under test already uses one, which leaves
// 528. D_positiveEndPastItsHold enters with inRelease set and no hold pending, so its releaseStart
// of 0.35 is the one the formula sees.
INSTANTIATE_TEST_SUITE_P (
    Laws, ReleaseLaw,
    testing::Values (
        // Law A: linked, vintage.
        LawCase { "A_centredIsPlain", Law::linkedVintage, 0.5f, 100.0f, false, false, false, 0.5f, 0.1f, 0.0f, plain, 0 },
        LawCase { "A_centredRampingHasNoMix", Law::linkedVintage, 0.5f, 100.0f, true, false, false, 0.5f, 0.1f, 0.0f, plain, 0 },
        LawCase { "A_positiveEnd", Law::linkedVintage, 1.0f, 50.0f, false, false, false, 0.5f, 0.1f, 0.0f, lawAPositiveEnd, 0 },
        // Law B: linked, normal; no hold at the centre or at 40 ms and below.
        LawCase { "B_centreShortRelease", Law::linkedNormal, 0.5f, 10.0f, false, false, false, 0.5f, 0.1f, 0.0f, lawBCentre, 0 },
        LawCase { "B_centreLongReleaseSlowsWhenLoud", Law::linkedNormal, 0.5f, 275.0f, false, false, false, 0.1f, 0.01f,
                  0.0f, lawBCentre, 0 },
        LawCase { "B_negativeEndAt41msHolds", Law::linkedNormal, 0.0f, 41.0f, false, false, false, 0.5f, 0.1f, 0.0f,
                  unchanged, 277 },
        // Law C: per channel, vintage.
        LawCase { "C_centredIsPlain", Law::channelVintage, 0.5f, 120.0f, false, false, false, 0.5f, 0.1f, 0.0f, plain, 0 },
        LawCase { "C_negativeEnd", Law::channelVintage, 0.0f, 120.0f, false, false, false, 0.5f, 0.1f, 0.0f, lawCNegativeEnd, 0 },
        // Law D: per channel, normal.
        LawCase { "D_centredIsPlainEvenWhileRamping", Law::channelNormal, 0.5f, 100.0f, true, false, false, 0.5f, 0.1f,
                  0.0f, plain, 0 },
        LawCase { "D_negativeEndHolds12ms", Law::channelNormal, 0.0f, 41.0f, false, false, false, 0.5f, 0.1f, 0.0f,
                  unchanged, 528 },
        LawCase { "D_monoVoicingShortensTheHold", Law::channelNormal, 0.0f, 41.0f, false, true, false, 0.5f, 0.1f, 0.0f,
                  unchanged, 317 },
        LawCase { "D_positiveEndPastItsHold", Law::channelNormal, 1.0f, 100.0f, false, false, true, 0.4f, 0.1f, 0.35f,
                  lawDPositiveEnd, 0 }));

class ReleaseLawHold : public testing::Test
{
protected:
    // Returns a reference to the ctx member, so a second call also changes what an earlier
    // reference shows. Fields not assigned here, such as voicing and the two floors, stay as
    // ReleaseContext has them.
    const ReleaseContext& contextFor (float releaseMs, float shape)
    {
        record = recordFor (releaseMs);
        curve = makeReleaseShapeCurve (shape);
        ctx.record = &record;
        ctx.curve = &curve;
        ctx.releaseAltMode = shape < 0.5f;
        ctx.sampleRate = (float) sr;
        return ctx;
    }

    DetectorCoefficients record;
    ReleaseShapeCurve curve;
    ReleaseContext ctx;
};

TEST_F (ReleaseLawHold, FortyMillisecondsReleasesAtOnce)
{
    const auto& c = contextFor (40.0f, 0.0f);

    for (auto law : { releaseLawLinkedNormal, releaseLawChannelNormal })
    {
        EnvelopeDetector d;
        d.envelope = 0.5f;
        law (d, 0.1f, c);
        EXPECT_EQ (d.holdSamples, 0);
        EXPECT_LT (d.envelope, 0.5f);
        EXPECT_TRUE (d.inRelease);
    }
}

TEST_F (ReleaseLawHold, AHeldReleaseKeepsItsStartAcrossCalls)
{
    const auto& c = contextFor (41.0f, 0.0f);
    EnvelopeDetector d;
    d.envelope = 0.5f;
    releaseLawChannelNormal (d, 0.1f, c);
    const auto start = d.releaseStart;
    EXPECT_NEAR (start, 0.62f * 0.4f + 0.1f, 1e-6f); // start factor jmap (neg13 = 1, 0.45, 0.62)

    // The first call left 528 samples. These calls run the counter down to 0 with the envelope
    // untouched, and the call after the checks is the first to move it.
    for (int i = 0; i < 528; ++i)
        releaseLawChannelNormal (d, 0.1f, c);

    EXPECT_EQ (d.holdSamples, 0);
    EXPECT_EQ (d.envelope, 0.5f);
    releaseLawChannelNormal (d, 0.1f, c);
    EXPECT_LT (d.envelope, 0.5f);
    EXPECT_EQ (d.releaseStart, start);
}

// The detector steps take shortcuts for the common cases; they must move the
// envelope exactly as the laws themselves do.
TEST_F (ReleaseLawHold, DetectorStepsMatchTheirLawsExactly)
{
    juce::Random random (5);

    for (auto releaseMs : { 10.0f, 40.0f, 50.0f, 120.0f })
    {
        for (auto shape : { 0.5f, 0.2f, 0.9f })
        {
            for (auto vintage : { false, true })
            {
                const auto& c = contextFor (releaseMs, shape);
                EnvelopeDetector viaStep, viaLawLinked, viaChannel, viaLawChannel;

                for (int i = 0; i < 2000; ++i)
                {
                    // 100 loud samples and then 300 at a hundredth of the level drive the envelope
                    // through both attack and release, five times in 2000 samples.
                    const auto level = random.nextFloat() * (i % 400 < 100 ? 1.0f : 0.01f);
                    linkedDetectorStep (viaStep, level, vintage, c);
                    channelDetectorStep (viaChannel, level, vintage, c);

                    // The comparison is strict, so a level equal to the envelope goes to the
                    // release law.
                    if (viaLawLinked.envelope < level)
                        attackStep (viaLawLinked, level, record, vintage);
                    else
                        (vintage ? releaseLawLinkedVintage : releaseLawLinkedNormal) (viaLawLinked, level, c);

                    if (viaLawChannel.envelope < level)
                        attackStep (viaLawChannel, level, record, vintage);
                    else
                        (vintage ? releaseLawChannelVintage : releaseLawChannelNormal) (viaLawChannel, level, c);

                    // The match must be exact, and the test stops at the first difference because
                    // the state carries over into the samples that follow.
                    ASSERT_EQ (viaStep.envelope, viaLawLinked.envelope) << releaseMs << " " << shape << " " << i;
                    ASSERT_EQ (viaStep.holdSamples, viaLawLinked.holdSamples);
                    ASSERT_EQ (viaChannel.envelope, viaLawChannel.envelope) << releaseMs << " " << shape << " " << i;
                }
            }
        }
    }
}

TEST (AttackStep, NormalIsOnePoleVintageCatchesSmallOvershootsFaster)
{
    const auto r = recordFor (100.0f);
    EnvelopeDetector normal, small, large;
    normal.envelope = 0.1f;
    normal.inRelease = true;
    normal.holdSamples = 5;
    // An attack ends the release: the flag is cleared and the five held samples are dropped. The
    // envelope rises from 0.1 to about 0.1018.
    attackStep (normal, 0.5f, r, false);
    EXPECT_NEAR (normal.envelope, r.attackCoef * (0.1 - 0.5) + 0.5, 1e-7);
    EXPECT_FALSE (normal.inRelease);
    EXPECT_EQ (normal.holdSamples, 0);

    // Vintage: u = (L - E) / L; weight (3 - 2u) u^2 picks the normal coefficient.
    small.envelope = 0.45f;
    attackStep (small, 0.5f, r, true);
    // u is 0.05 / 0.5 = 0.1 and w is 2.8 * 0.01 = 0.028, so about 97% of the coefficient comes
    // from the fast attack.
    const double u = 0.1, w = (3 - 2 * u) * u * u;
    EXPECT_NEAR (small.envelope, ((1 - w) * r.fastAttackCoef + w * r.attackCoef) * (0.45 - 0.5) + 0.5, 1e-7);

    // From an envelope of 0, u and w are both 1, so vintage gives the normal attack.
    large.envelope = 0.0f;
    attackStep (large, 0.5f, r, true);
    EXPECT_NEAR (large.envelope, r.attackCoef * (0.0 - 0.5) + 0.5, 1e-7);
}
} // namespace
