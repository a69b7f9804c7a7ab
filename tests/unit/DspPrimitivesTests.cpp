/*
 * Checks the small maths functions behind the signal path against values worked out from their
 * formulas: level conversion, smoothing coefficients, gain and shaping curves, filter index maps
 * and the wobble oscillator. Table rows carry their inputs and expected results, and curves with
 * several outputs are checked field by field. Where a four-lane form exists it must equal the
 * scalar one exactly, so the two have to be changed together. The wobble readers keep no state of
 * their own; the caller owns the phase and they advance it.
 */
#include "dsp/DspPrimitives.h"
#include "dsp/FilterIndexMaps.h"
#include "dsp/StereoSimd.h"
#include "dsp/WobbleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct FunctionCase
{
    const char* name;
    float input;
    float expected;
    // Zero demands an exact match, used where the result has to be a precise 0 or 1.
    float tolerance;
};

void PrintTo (const FunctionCase& c, std::ostream* os) { *os << c.name << "(" << c.input << ")"; }

class PadeTanh : public testing::TestWithParam<FunctionCase> {};

// At the clip point the curve gives 2.7 * 34.29 / 92.61, about 0.9997, and larger inputs stay
// there. Without the clip an input of 10 would give 10 * 127 / 927, about 1.37, so the output
// would grow past 1.
TEST_P (PadeTanh, FollowsTheClippedRationalCurve)
{
    EXPECT_NEAR (padeTanh (GetParam().input), GetParam().expected, GetParam().tolerance);
}

// y = c (27 + c^2) / (27 + 9 c^2 + 1e-6), c clipped to +-2.7.
INSTANTIATE_TEST_SUITE_P (Values, PadeTanh,
                          testing::Values (FunctionCase { "zero", 0.0f, 0.0f, 0.0f },
                                           FunctionCase { "clipPoint", 2.7f, 0.99970853f, 2e-7f },
                                           FunctionCase { "beyondClip", 10.0f, 0.99970853f, 2e-7f },
                                           FunctionCase { "negativeBeyondClip", -10.0f, -0.99970853f, 2e-7f },
                                           FunctionCase { "one", 1.0f, 28.0f / (36.0f + 1e-6f), 1e-7f },
                                           FunctionCase { "small", 0.01f, 0.01f * 27.0001f / 27.0009f, 1e-9f }));

class DecibelConversion : public testing::TestWithParam<FunctionCase> {};

// The gain is 10^(dB/20) above the floor and exactly zero at -100 dB and below. The curve
// therefore drops from about 1e-5 straight to 0 at the floor.
TEST_P (DecibelConversion, HasASilenceFloorAtMinus100)
{
    EXPECT_NEAR (decibelsToGainOrZero (GetParam().input), GetParam().expected, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P (Values, DecibelConversion,
                          testing::Values (FunctionCase { "unity", 0.0f, 1.0f, 0.0f },
                                           FunctionCase { "minus6", -6.0f, 0.5011872f, 1e-6f },
                                           FunctionCase { "plus20", 20.0f, 10.0f, 1e-5f },
                                           FunctionCase { "floor", -100.0f, 0.0f, 0.0f },
                                           FunctionCase { "belowFloor", -140.0f, 0.0f, 0.0f },
                                           FunctionCase { "justAboveFloor", -99.99f, 1.00115e-5f, 1e-9f }));

// Zero and negative gains have no logarithm and return the floor passed by the caller. A gain of
// 1e-6 would be -120 dB and is raised to -80 in the same way.
TEST (DecibelConversion, GainToDecibelsUsesItsFloor)
{
    EXPECT_EQ (gainToDecibelsFloored (0.0f, -100.0f), -100.0f);
    EXPECT_EQ (gainToDecibelsFloored (-1.0f, -80.0f), -80.0f);
    EXPECT_EQ (gainToDecibelsFloored (1.0e-6f, -80.0f), -80.0f);
    EXPECT_NEAR (gainToDecibelsFloored (0.5f, -100.0f), -6.0206f, 1e-4f);
    EXPECT_NEAR (gainToDecibelsFloored (2.0f, -100.0f), 6.0206f, 1e-4f);
}

// NaN is unequal to itself, so a cache keyed on it can never report a hit. The NaN call yields
// zero gain, and the next call with -6 must compute afresh.
TEST (CachedDecibelsToGain, ComputesOnceAndNeverHitsOnNaN)
{
    CachedDecibelsToGain cache;
    EXPECT_EQ (cache.get (std::nanf ("")), 0.0f);
    EXPECT_FLOAT_EQ (cache.get (-6.0f), decibelsToGainOrZero (-6.0f));
    cache.lastGain = 123.0f; // a hit returns the stored value untouched
    EXPECT_EQ (cache.get (-6.0f), 123.0f);
    // A new input has to replace the planted 123 with a computed gain.
    EXPECT_FLOAT_EQ (cache.get (-12.0f), decibelsToGainOrZero (-12.0f));
}

// The coefficient is exp(-1 / (time * rate)), so 0.01 s at 48000 Hz spans 480 samples. A value
// closer to 1 means slower smoothing.
TEST (OnePole, CoefficientsMatchTheirTimeConstants)
{
    EXPECT_NEAR (onePoleCoefficient (0.01f, 48000.0f), std::exp (-1.0 / 480.0), 1e-7);
    EXPECT_NEAR (onePoleCoefficient (0.15f, 44100.0f), std::exp (-1.0 / 6615.0), 1e-7);
    // The floor wins when the time would be faster, and tiny times are bounded.
    const auto floor = onePoleCoefficient (0.01f, 48000.0f);
    // One millisecond alone would give exp(-1/48), about 0.979. The floor is about 0.998, and the
    // larger of the two is returned.
    EXPECT_EQ (timeToCoefficient (0.001f, floor, 48000.0f), floor);
    EXPECT_NEAR (timeToCoefficient (0.5f, floor, 48000.0f), std::exp (-1.0 / 24000.0), 1e-7);
    // A time of zero is raised to 1e-5 s, which avoids dividing by zero.
    EXPECT_NEAR (timeToCoefficient (0.0f, 0.0f, 48000.0f), std::exp (-1.0 / (1e-5 * 48000.0)), 1e-6);
}

// The cubic is 3x^2 - 2x^3 with x clamped to 0..1: at 0.25 it is 0.1875 - 0.03125 = 0.15625.
TEST (SmoothStep, IsClampedCubic)
{
    EXPECT_EQ (smoothStep01 (-1.0f), 0.0f);
    EXPECT_EQ (smoothStep01 (0.5f), 0.5f);
    EXPECT_EQ (smoothStep01 (2.0f), 1.0f);
    EXPECT_NEAR (smoothStep01 (0.25f), 0.15625f, 1e-7f);
}

struct IndexCase
{
    int index;
    int hpfHz;
    float lpfHz;
};

void PrintTo (const IndexCase& c, std::ostream* os) { *os << "index" << c.index; }

class FilterIndexMaps : public testing::TestWithParam<IndexCase> {};

TEST_P (FilterIndexMaps, GiveTheTableFrequencies)
{
    EXPECT_EQ (hpfIndexToHz (GetParam().index), GetParam().hpfHz);
    EXPECT_EQ (lpfIndexToHz (GetParam().index), GetParam().lpfHz);
}

// The high-pass frequency is the index plus 9, with 0 Hz for index 0 or less and a stop at 250.
// The low-pass is 1000 plus 100 per index up to 190, and from 191 on it is 0 Hz. So a negative
// index means off for the high-pass but 1000 Hz for the low-pass.
INSTANTIATE_TEST_SUITE_P (Values, FilterIndexMaps,
                          testing::Values (IndexCase { -3, 0, 1000.0f }, IndexCase { -1, 0, 1000.0f },
                                           IndexCase { 0, 0, 1000.0f }, IndexCase { 1, 10, 1100.0f },
                                           IndexCase { 190, 199, 20000.0f }, IndexCase { 191, 200, 0.0f },
                                           IndexCase { 241, 250, 0.0f }, IndexCase { 300, 250, 0.0f },
                                           IndexCase { 500, 250, 0.0f }));

// The position within the range is scaled to 0..255, and inputs outside are clamped to the ends.
// An empty or reversed range returns 0, so its width is never used as a divisor.
TEST (IndexForRange, RoundsToEvenAndClamps)
{
    EXPECT_EQ (indexForRange (0.0f, -24.0f, 24.0f), 128); // 127.5 rounds to the even neighbour
    EXPECT_EQ (depthToShelfIndex (-24.0f), 0);
    EXPECT_EQ (depthToShelfIndex (24.0f), 255);
    EXPECT_EQ (depthToShelfIndex (100.0f), 255);
    EXPECT_EQ (driveToPresenceIndex (-1.0f), 0);
    EXPECT_EQ (driveToPresenceIndex (2.5f), 128);
    EXPECT_EQ (indexForRange (3.0f, 5.0f, 5.0f), 0);
    EXPECT_EQ (indexForRange (3.0f, 6.0f, 5.0f), 0);
}

struct KneeCase
{
    const char* name;
    float levelDb, thresholdDb, ratio, kneeDb;
    float expectedGainDb; // -1000 means exactly unity
};

void PrintTo (const KneeCase& c, std::ostream* os) { *os << c.name; }

class SoftKnee : public testing::TestWithParam<KneeCase> {};

// With e as level minus threshold, "hardAbove" has e = 12 and gives -0.75 * 12 = -9 dB.
// "kneeCentre" has e = 0 and K = 3, so -0.75 * 1.5^2 / 6 = -0.28125. At the knee's top, e = 1.5,
// both formulas give -1.125, so the curve has no step there. A knee width of 1e-4 still counts as
// hard.
TEST_P (SoftKnee, FollowsTheStaticLaw)
{
    const auto& c = GetParam();
    const auto g = softKneeGain (c.levelDb, c.thresholdDb, c.ratio, c.kneeDb);

    // Unity is compared exactly, because the decibel tolerance would also accept gains slightly
    // off 1.
    if (c.expectedGainDb == -1000.0f)
        EXPECT_EQ (g, 1.0f);
    else
        EXPECT_NEAR (20.0f * std::log10 (g), c.expectedGainDb, 1e-4f);
}

// Above the knee: (1/R - 1) e; inside: (1/R - 1)(e + K/2)^2 / (2K).
INSTANTIATE_TEST_SUITE_P (Values, SoftKnee,
                          testing::Values (KneeCase { "hardBelow", -20.0f, -13.0f, 4.0f, 0.0f, -1000.0f },
                                           KneeCase { "hardAtThreshold", -13.0f, -13.0f, 4.0f, 0.0f, -1000.0f },
                                           KneeCase { "hardAbove", -1.0f, -13.0f, 4.0f, 0.0f, -9.0f },
                                           KneeCase { "kneeOfExactly1e-4IsHard", -13.0f, -13.0f, 4.0f, 1e-4f, -1000.0f },
                                           KneeCase { "kneeBottomIsUnity", -14.5f, -13.0f, 4.0f, 3.0f, -1000.0f },
                                           KneeCase { "kneeCentre", -13.0f, -13.0f, 4.0f, 3.0f, -0.28125f },
                                           KneeCase { "kneeTop", -11.5f, -13.0f, 4.0f, 3.0f, -1.125f },
                                           KneeCase { "aboveWideKnee", 0.0f, -19.0f, 66.0f, 18.0f,
                                                      (1.0f / 66.0f - 1.0f) * 19.0f }));

struct ShapeCase
{
    float value;
    float x;
    bool centred;
    // The fields ending in 13 and 16 hold the distance from the centre raised to the powers 1.3
    // and 1.6, for the positive and the negative side.
    float negAmount, pos13, pos16, neg13, neg16;
};

void PrintTo (const ShapeCase& c, std::ostream* os) { *os << "shape" << c.value; }

class ReleaseShape : public testing::TestWithParam<ShapeCase> {};

TEST_P (ReleaseShape, SplitsIntoSidesWithADeadZone)
{
    const auto& e = GetParam();
    const auto c = makeReleaseShapeCurve (e.value);
    EXPECT_NEAR (c.x, e.x, 1e-6f);
    EXPECT_EQ (c.centred, e.centred);
    EXPECT_NEAR (c.negAmount, e.negAmount, 1e-6f);
    EXPECT_NEAR (c.pos13, e.pos13, 1e-6f);
    EXPECT_NEAR (c.pos16, e.pos16, 1e-6f);
    EXPECT_NEAR (c.neg13, e.neg13, 1e-6f);
    EXPECT_NEAR (c.neg16, e.neg16, 1e-6f);
}

// The control's 0..1 value becomes x = 2 * value - 1, so 0.75 gives 0.5, with 0.5^1.3 = 0.406 and
// 0.5^1.6 = 0.330. Only the side x falls on gets amounts; the other stays zero. At 0.500004 x is
// 8e-6, which lies in the dead zone: x is kept, but the curve counts as centred and its amounts
// are zero.
INSTANTIATE_TEST_SUITE_P (
    Values, ReleaseShape,
    testing::Values (ShapeCase { 0.5f, 0.0f, true, 0, 0, 0, 0, 0 }, ShapeCase { 0.500004f, 8e-6f, true, 0, 0, 0, 0, 0 },
                     ShapeCase { 1.0f, 1.0f, false, 0, 1, 1, 0, 0 }, ShapeCase { 0.0f, -1.0f, false, 1, 0, 0, 1, 1 },
                     ShapeCase { 0.75f, 0.5f, false, 0, 0.40612536f, 0.32987698f, 0, 0 },
                     ShapeCase { 0.25f, -0.5f, false, 0.5f, 0, 0, 0.40612536f, 0.32987698f }));

// The boost grows from zero at the threshold to the full amount once the level is the curve's
// width below it. At -19 dB the level is 6 dB under the threshold, half of the 12 dB width, so the
// boost is half of 11.04. At or above the threshold there is none.
TEST (DetailCurve, BoostRisesSmoothlyBelowThreshold)
{
    const auto full = makeDetailCurve (12.0f);
    EXPECT_FLOAT_EQ (full.widthDb, 12.0f);
    EXPECT_FLOAT_EQ (full.amountDb, 11.04f);
    EXPECT_NEAR (detailBoostDb (-19.0f, -13.0f, full), 5.52f, 1e-5f); // half way: smoothstep 0.5
    EXPECT_NEAR (detailBoostDb (-60.0f, -13.0f, full), 11.04f, 1e-5f);
    EXPECT_EQ (detailBoostDb (-13.0f, -13.0f, full), 0.0f);
    EXPECT_EQ (detailBoostDb (0.0f, -13.0f, full), 0.0f);
    EXPECT_EQ (detailBoostDb (-60.0f, -13.0f, makeDetailCurve (0.0f)), 0.0f);

    // Settings above 12 are limited to 12.
    const auto clamped = makeDetailCurve (40.0f);
    EXPECT_EQ (clamped.detail, 12.0f);
    // The amount is the setting times 1 - 0.08 * (setting / 12)^2, which gives 5.88 dB for 6 and
    // 11.04 dB for 12.
    const auto half = makeDetailCurve (6.0f);
    EXPECT_FLOAT_EQ (half.widthDb, 10.5f);
    EXPECT_FLOAT_EQ (half.amountDb, 6.0f * (1.0f - 0.08f * 0.25f));
}

// Zero in must give zero out even with a bias, or silence would carry a constant offset. The last
// argument is the blend: at 0 the input returns unchanged, at 1 only the shaped signal is left.
TEST (BiasedSaturate, HasUnitySmallSignalGainAndNoOffset)
{
    EXPECT_EQ (biasedSaturate (0.0f, 1.01f, 0.001f, 0.01f), 0.0f);
    const auto x = 1.0e-4f;
    EXPECT_NEAR (biasedSaturate (x, 1.01f, 0.001f, 1.0f), x, 1e-8f);
    EXPECT_EQ (biasedSaturate (0.5f, 1.01f, 0.001f, 0.0f), 0.5f);
    // Fully blended, a large sample is squashed.
    EXPECT_LT (biasedSaturate (2.0f, 1.0f, 0.0f, 1.0f), 1.01f);

    // The lane form gives each lane's scalar result exactly.
    using namespace stereo;
    // Every lane has its own sample, drive and bias, so a swapped or shared lane would show up as
    // a mismatch.
    const float xs[4] { -2.0f, -0.3f, 0.0f, 0.9f }, ks[4] { 1.0f, 1.008f, 1.012f, 3.0f }, biases[4] { 0.0f, 0.0012f, -0.0012f, 0.4f };
    // _mm_store_ps needs a 16-byte aligned target. The inputs above are plain arrays and are read
    // with the unaligned load instead.
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, biasedSaturate (Lanes { _mm_loadu_ps (xs) }, Lanes { _mm_loadu_ps (ks) },
                                         Lanes { _mm_loadu_ps (biases) }, broadcast (0.01f))
                             .v);

    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (lanes[j], biasedSaturate (xs[j], ks[j], biases[j], 0.01f)) << j;
}

TEST (WobbleTables, HaveTheirStatedShape)
{
    // First samples of tables 0 and 1; the other two tables are checked by their statistics alone.
    const float starts[2][4] { { -0.73783f, -0.74306f, -0.74647f, -0.74730f },
                               { -0.64060f, -0.64374f, -0.64407f, -0.64180f } };

    for (int t = 0; t < 4; ++t)
    {
        const auto& table = wobbleTables[(size_t) t];
        // Summed in double so that rounding over a whole table stays far below the 1e-4 allowed
        // for the mean.
        double sum = 0, squares = 0;
        // The extremes start at the opposite ends, so the first sample replaces both. The peak
        // must be exactly 1 while the lowest point lies between -0.88 and -0.80, so the tables are
        // not symmetrical.
        float lo = 1.0f, hi = -1.0f, largestStep = 0.0f;

        for (int i = 0; i < wobbleTableSize; ++i)
        {
            sum += table[(size_t) i];
            squares += table[(size_t) i] * table[(size_t) i];
            lo = std::min (lo, table[(size_t) i]);
            hi = std::max (hi, table[(size_t) i]);
            largestStep = std::max (largestStep, std::abs (table[(size_t) ((i + 1) % wobbleTableSize)] - table[(size_t) i]));
        }

        const auto rms = std::sqrt (squares / wobbleTableSize);
        EXPECT_NEAR (sum / wobbleTableSize, 0.0, 1e-4) << t;
        EXPECT_EQ (hi, 1.0f) << t;
        EXPECT_GT (lo, -0.88f) << t;
        EXPECT_LT (lo, -0.80f) << t;
        EXPECT_GT (rms, 0.39) << t;
        EXPECT_LT (rms, 0.44) << t;
        EXPECT_LE (largestStep, 0.05f) << t; // includes the wrap from 2047 to 0

        if (t < 2)
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR (table[(size_t) i], starts[t][i], 5e-6f) << t << " " << i;
    }
}

// The top 11 bits of the 32-bit phase select one of 2048 entries and the lower 21 bits are the
// fraction between entries. The phase is advanced before the read, so starting from 0 with a step
// of 1 << 21 returns entry 1.
TEST (WobbleTables, ReadWithLinearInterpolationAndWrap)
{
    uint32_t phase = 0;
    EXPECT_EQ (nextWobbleSample (phase, 1u << 21, 0), wobbleTables[0][1]);
    EXPECT_EQ (phase, 1u << 21);
    phase = 0;
    const auto half = nextWobbleSample (phase, 1u << 20, 1);
    EXPECT_NEAR (half, 0.5f * (wobbleTables[1][0] + wobbleTables[1][1]), 1e-7f);
    // The unsigned addition overflows to 0, which is well defined and serves as the wrap.
    phase = 0xFFFFFFFFu;
    EXPECT_NEAR (nextWobbleSample (phase, 1u, 0), wobbleTables[0][0], 0.0f); // wraps to 0
    phase = 2047u << 21;
    EXPECT_EQ (nextWobbleSample (phase, 0u, 0), wobbleTables[0][2047]);
    // Half way past the last entry, the read has to blend with entry 0, not with memory beyond the
    // table.
    phase = (2047u << 21) + (1u << 20);
    EXPECT_NEAR (nextWobbleSample (phase, 0u, 0), 0.5f * (wobbleTables[0][2047] + wobbleTables[0][0]), 1e-7f);
}

TEST (WobbleTables, FourAtOnceReadWhatFourSingleReadsDo)
{
    struct Case
    {
        uint32_t phase, step;
        // Number of samples to produce, 1 to 4 in these cases. Only that many lanes are compared.
        int table, count;
    };

    // The third and fourth rows cross the end of the phase range. The last one has a step of
    // 0xFFFFFFFF, which by wraparound moves the phase back by one per sample.
    const Case cases[] { { 0u, 641u, 0, 4 },          { 0xFFFFF000u, 797u, 1, 4 }, { (2047u << 21) + 5u, 1u << 20, 0, 3 },
                         { 0xFFFFFFFFu, 1u << 21, 1, 1 }, { 123456789u, 0xFFFFFFFFu, 2, 2 } };

    for (const auto& c : cases)
    {
        // Both readers advance the phase they are given, so each needs its own copy of the start.
        auto single = c.phase, four = c.phase;
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, nextWobbleFour (four, c.step, c.table, c.count));

        for (int j = 0; j < c.count; ++j)
            EXPECT_EQ (lanes[j], nextWobbleSample (single, c.step, c.table)) << c.phase << " lane " << j;

        // The phase has to move by count steps, not always four, so that the next read continues
        // where single reads would.
        EXPECT_EQ (four, single) << c.phase;
    }
}

// The width is the full span in decibels: 0.04 allows 0.02 dB either way, gains of about 0.9977 to
// 1.0023. The fixed seed repeats the same 1000 draws on each run.
TEST (DriftDraw, StaysWithinItsWidth)
{
    juce::Random random (42);

    for (int i = 0; i < 1000; ++i)
    {
        const auto g = drawDriftGain (random, 0.04f);
        EXPECT_GE (g, decibelsToGainOrZero (-0.02f));
        EXPECT_LE (g, decibelsToGainOrZero (0.02f));
    }
}
} // namespace
