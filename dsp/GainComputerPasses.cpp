#include "dsp/DriftTrack.h"
#include "dsp/GainComputer.h"
#include "dsp/GainLaws.h"

using namespace gainLaws;

namespace
{
enum LevelRow
{
    linkedLevels,
    channel0Levels,
    channel1Levels
};

// Four values of a per-sample control, or the settled one four times.
__m128 load4 (const PerSampleValues& v, int i) noexcept
{
    return v.ramping() ? _mm_loadu_ps (v.values + i) : _mm_set1_ps (v.constant);
}

// The smallest of start and the n gains, four at a time. A gain is never NaN
// or negative zero, so the order of the comparisons cannot change the result.
float smallestOf (const float* g, int n, float start) noexcept
{
    auto m = _mm_set1_ps (start);
    int i = 0;

    for (; i + 4 <= n; i += 4)
        m = _mm_min_ps (_mm_loadu_ps (g + i), m);

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, m);
    auto smallestGain = std::min (std::min (lanes[0], lanes[1]), std::min (lanes[2], lanes[3]));

    for (; i < n; ++i)
        smallestGain = std::min (smallestGain, g[i]);

    return smallestGain;
}

// A field of the records of samples i..i+3 (the last sample's past the end).
__m128 recordField4 (const DetectorRecords& track, int i, int n, float DetectorCoefficients::*field) noexcept
{
    const auto at = [&] (int k) { return track.at (std::min (k, n - 1)).*field; };
    return _mm_set_ps (at (i + 3), at (i + 2), at (i + 1), at (i));
}
} // namespace

void GainComputer::processStereoInPasses (const float* const* sideChain, float* const* gains, float* const* detailGains,
                                          int n, const BlockControls& c, const DetectorRecords& track,
                                          AnalogueDrift& drift) noexcept
{
    const auto linkValues = stretchLink;

    // Per-channel levels are only needed while the link is not complete.
    const auto channelLevelsNeeded = linkValues.ramping() || ! (linkValues.constant == 1.0f);

    runDetectorPass (sideChain, n, c, track);

    // The drift gains of the block go into the gain rows, which the knee
    // pass then scales.
    DriftTrack2 grDrift (drift, AnalogueDrift::gainReduction);

    for (int i = 0; i < n; ++i)
    {
        const auto g = grDrift.next();
        gains[0][i] = stereo::left (g);
        gains[1][i] = stereo::right (g);
    }

    grDrift.storeInto (drift, AnalogueDrift::gainReduction);

    runKneePass (gains, n, channelLevelsNeeded, linkValues, track);

    for (int k = 0; k < 2; ++k)
    {
        const auto ku = (size_t) k;

        for (int i = 0; i < n && vintageRampCounters[ku] > 0; ++i)
            gains[k][i] = applyVintageSwitchRamp (k, gains[k][i]);

        smallest[ku] = smallestOf (gains[k], n, smallest[ku]);

        if (n > 0)
            lastChannelGains[ku] = gains[k][n - 1];
    }

    runDetailPass (detailGains, n, linkValues, track);
}

// Whether every detector runs its plain law for the whole block, as it starts:
// settled controls, the release shape at its centre, a release short enough
// for the linked law to hold nothing.
bool GainComputer::detectorsRunPlainLaws (const BlockControls& c, const DetectorRecords& track) const noexcept
{
    return ! track.variesPerSample() && releaseShapeCurveCache.centred && ! releaseShapeSmoother.isSmoothing()
           && track.current().releaseMs <= (c.releaseAltMode ? 10.0f : 50.0f) && linkedDetector.holdSamples == 0;
}

// The three detectors side by side in lanes (linked, channel 0, channel 1)
// while every one of them runs its plain law. Each lane computes exactly the
// scalar step, without a branch.
bool GainComputer::runPlainDetectorLanes (const float* const* s, int n, const DetectorRecords& track) noexcept
{
    if (! plainDetectorsInBlock)
        return false;

    const auto& rec = track.current();
    auto& linked = linkedDetector;
    auto& ch = channelDetectors;
    auto E = _mm_set_ps (0.0f, ch[1].envelope, ch[0].envelope, linked.envelope);
    auto inRelease = _mm_castsi128_ps (_mm_set_epi32 (0, ch[1].inRelease ? -1 : 0, ch[0].inRelease ? -1 : 0,
                                                      linked.inRelease ? -1 : 0));
    auto start = _mm_set1_ps (linked.releaseStart);
    auto anyAttack = _mm_setzero_ps();
    const auto attackCoef = _mm_set1_ps (rec.attackCoef), releaseCoef = _mm_set1_ps (rec.releaseCoef);
    const auto startFactor = _mm_set1_ps (0.45f), signBit = _mm_set1_ps (-0.0f);
    float* out[3] { levels[linkedLevels].data(), levels[channel0Levels].data(), levels[channel1Levels].data() };

    for (int i = 0; i < n; ++i)
    {
        const auto pair = _mm_andnot_ps (signBit, _mm_set_ps (0.0f, 0.0f, s[1][i], s[0][i]));
        const auto larger = _mm_max_ps (pair, _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (3, 2, 0, 1)));
        // Lanes: max (|s0|, |s1|), |s0|, |s1|, 0.
        const auto L = _mm_shuffle_ps (_mm_unpacklo_ps (larger, pair), pair, _MM_SHUFFLE (3, 1, 1, 0));
        const auto attack = _mm_cmplt_ps (E, L);
        const auto toRelease = _mm_andnot_ps (attack, _mm_andnot_ps (inRelease, _mm_castsi128_ps (_mm_set_epi32 (0, 0, 0, -1))));
        const auto delta = _mm_sub_ps (E, L);
        start = _mm_or_ps (_mm_and_ps (toRelease, _mm_add_ps (_mm_mul_ps (startFactor, delta), L)),
                           _mm_andnot_ps (toRelease, start));
        const auto coef = _mm_or_ps (_mm_and_ps (attack, attackCoef), _mm_andnot_ps (attack, releaseCoef));
        E = _mm_add_ps (_mm_mul_ps (coef, delta), L);
        inRelease = _mm_andnot_ps (attack, _mm_castsi128_ps (_mm_set1_epi32 (-1)));
        anyAttack = _mm_or_ps (anyAttack, attack);

        _mm_store_ss (out[0] + i, E);
        _mm_store_ss (out[1] + i, _mm_shuffle_ps (E, E, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (out[2] + i, _mm_shuffle_ps (E, E, _MM_SHUFFLE (2, 2, 2, 2)));
    }

    alignas (16) float e[4];
    _mm_store_ps (e, E);
    const auto releasing = _mm_movemask_ps (inRelease), attacked = _mm_movemask_ps (anyAttack);
    EnvelopeDetector* d[3] { &linked, &ch[0], &ch[1] };

    for (int k = 0; k < 3; ++k)
    {
        d[k]->envelope = e[k];
        d[k]->inRelease = (releasing >> k) & 1;

        if ((attacked >> k) & 1)
            d[k]->holdSamples = 0;
    }

    linked.releaseStart = _mm_cvtss_f32 (start);
    return true;
}

void GainComputer::runDetectorPass (const float* const* s, int n, const BlockControls& c,
                                    const DetectorRecords& track) noexcept
{
    if (runPlainDetectorLanes (s, n, track))
        return;

    ReleaseShapeCurve curve = stretchCurve;
    auto ctx = makeReleaseContext (c, curve, false);
    ctx.fastMath = true;
    auto linked = linkedDetector;
    auto channel = channelDetectors;
    float* out[3] { levels[linkedLevels].data(), levels[channel0Levels].data(), levels[channel1Levels].data() };

    for (int i = 0; i < n; ++i)
    {
        ctx.record = &track.at (i);
        ctx.shapeRamping = releaseShapeSmoother.isSmoothing();

        if (ctx.shapeRamping)
            curve = makeReleaseShapeCurve (releaseShapeSmoother.getNextValue());

        const auto level0 = std::abs (s[0][i]), level1 = std::abs (s[1][i]);
        linkedDetectorStep (linked, std::max (level0, level1), false, ctx);
        channelDetectorStep (channel[0], level0, false, ctx);
        channelDetectorStep (channel[1], level1, false, ctx);
        out[0][i] = linked.envelope;
        out[1][i] = channel[0].envelope;
        out[2][i] = channel[1].envelope;
    }

    linkedDetector = linked;
    channelDetectors = channel;
    stretchCurve = curve;
}

void GainComputer::runKneePass (float* const* gains, int n, bool channelLevelsNeeded, const PerSampleValues& link,
                                const DetectorRecords& track) noexcept
{
    const auto rows = channelLevelsNeeded ? 3 : 1;
    const auto perSampleRecords = track.variesPerSample();
    const auto settledT = _mm_set1_ps (track.current().thresholdDb);
    const auto settledR = _mm_set1_ps (track.current().ratio);
    const auto floor = _mm_set1_ps (1.0e-12f), one = _mm_set1_ps (1.0f);

    // The rows are padded by four, so the last group of four reads and writes
    // inside them; each sample's result depends on that sample alone.
    for (int i = 0; i < n; i += 4)
    {
        __m128 dB[3];

        for (int r = 0; r < rows; ++r)
        {
            auto* row = levels[(size_t) r].data() + i;
            dB[r] = FastMath::dbFromGain (_mm_add_ps (_mm_loadu_ps (row), floor));
            _mm_storeu_ps (row, dB[r]);
        }

        const auto T = perSampleRecords ? recordField4 (track, i, n, &DetectorCoefficients::thresholdDb) : settledT;
        const auto R = perSampleRecords ? recordField4 (track, i, n, &DetectorCoefficients::ratio) : settledR;
        const auto gL = hardKneeGains (dB[0], T, R);
        __m128 g[2] { gL, gL };

        if (channelLevelsNeeded)
        {
            const auto L = load4 (link, i);
            const auto fullyLinked = _mm_cmpeq_ps (L, one);

            for (int k = 0; k < 2; ++k)
            {
                const auto mixed = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, L), hardKneeGains (dB[k + 1], T, R)),
                                               _mm_mul_ps (L, gL));
                g[k] = _mm_or_ps (_mm_and_ps (fullyLinked, gL), _mm_andnot_ps (fullyLinked, mixed));
            }
        }

        const auto count = std::min (4, n - i);

        for (int k = 0; k < 2; ++k)
            stereo::storeFour (gains[k] + i, stereo::loadFour (gains[k] + i, count) * stereo::Lanes { g[k] }, count);
    }
}

void GainComputer::runDetailPass (float* const* detailOut, int n, const PerSampleValues& link,
                                  const DetectorRecords& track) noexcept
{
    DetailSlew slew { detailRiseCoef, slowReleaseCoef, detailFallStepDb, detailRiseStepDb };

    if (n > 0)
        slowReleaseCoef = track.at (n - 1).slowReleaseCoef;

    // Without Detail and with its boost at rest, every Detail gain is 1.
    if (detailRestingInBlock)
    {
        detailGainValues = { 1.0f, 1.0f };
        std::fill (detailOut[0], detailOut[0] + n, 1.0f);
        std::fill (detailOut[1], detailOut[1] + n, 1.0f);
        return;
    }

    const float* dB[3] { levels[linkedLevels].data(), levels[channel0Levels].data(), levels[channel1Levels].data() };
    auto boostGains = detailGainValues;
    auto boostDb = detailGainsDb;

    for (int i = 0; i < n; ++i)
    {
        const auto& rec = track.at (i);
        slew.releaseCoef = rec.slowReleaseCoef;
        const auto T = rec.thresholdDb;
        const auto L = link[i];
        const auto fullyLinked = L == 1.0f;
        const auto eL = dB[0][i];
        const float e[2] { fullyLinked ? eL : dB[1][i], fullyLinked ? eL : dB[2][i] };
        const auto& detail = detailRamping ? makeDetailCurve (stretchDetail[i]) : blockDetailCurve;
        stereoDetailStep<FastMath> (slew, L, eL, e, T, detail, boostGains, boostDb);

        detailOut[0][i] = boostGains[0];
        detailOut[1][i] = boostGains[1];
    }

    detailGainValues = boostGains;
    detailGainsDb = boostDb;
}
