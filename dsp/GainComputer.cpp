#include "dsp/GainComputer.h"

#include "dsp/DriftTrack.h"

#include "dsp/GainLaws.h"

using namespace gainLaws;

//==============================================================================
void GainComputer::prepare (double rate, int capacity, int stretchLength, const BlockControls& c)
{
    const auto sr = (float) rate;
    sampleRate = sr;
    reset();

    detailGainValues = { 1.0f, 1.0f };
    detailGainsDb = { 0.0f, 0.0f };
    detailRiseCoef = onePoleCoefficient (0.09f, sr);
    slowReleaseCoef = onePoleCoefficient (std::max (2.5f * c.releaseMs, 120.0f) / 1000.0f, sr);
    detailRiseStepDb = 24.0f / sr;
    detailFallStepDb = 96.0f / sr;
    fastReleaseFloor = onePoleCoefficient (0.01f, sr);
    slowReleaseFloor = onePoleCoefficient (0.012f, sr);
    vintageGainAttackCoef = onePoleCoefficient (0.00015f, sr);
    vintageGainReleaseCoef = onePoleCoefficient (0.0025f, sr);

    vintageActive = c.vintageRequested;
    vintageRampLength = std::max (1, juce::roundToInt (0.05 * rate));
    vintageRampCounters = { 0, 0 };
    vintageRampStartGains = { 1.0f, 1.0f };
    vintageGainDb = { 0.0f, 0.0f };

    const auto fast = (double) controlSmoothingSeconds;
    resetSmoother (detailSmoother, rate, fast, detailSmoother.getTargetValue());
    resetSmoother (releaseShapeSmoother, rate, fast, std::clamp (c.releaseShape, 0.0f, 1.0f));
    resetSmoother (vintageAmount, rate, 0.05, vintageActive ? 1.0f : 0.0f);
    resetSmoother (linkSmoother, rate, fast, c.dualMonoOn ? 0.0f : 1.0f);

    detailPerSample.resize ((size_t) capacity, 0.0f);
    linkPerSample.resize ((size_t) capacity + 4, 0.0f); // read four at a time
    vintageRamp.prepare (stretchLength);

    for (auto& l : levels)
        l.resize ((size_t) stretchLength + 4, 0.0f);
}

void GainComputer::reset() noexcept
{
    linkedDetector.reset();

    for (auto& d : channelDetectors)
        d.reset();

    lastChannelGains = { 1.0f, 1.0f };
}

void GainComputer::clearForNewLimiterMode (float releaseMs) noexcept
{
    vintageGainDb = { 0.0f, 0.0f };
    lastChannelGains = { 1.0f, 1.0f };
    detailGainValues = { 1.0f, 1.0f };
    detailGainsDb = { 0.0f, 0.0f };
    linkedDetector.envelope = 0.0f;

    for (auto& d : channelDetectors)
        d.envelope = 0.0f;

    slowReleaseCoef = onePoleCoefficient (std::max (120.0f, 2.5f * releaseMs) / 1000.0f, sampleRate);
}

void GainComputer::switchVintage (bool vintageRequested, const AnalogueDrift& drift) noexcept
{
    if (vintageRequested != vintageActive)
    {
        for (size_t k = 0; k < 2; ++k)
        {
            vintageRampStartGains[k] = lastChannelGains[k];
            vintageRampCounters[k] = vintageRampLength;
            const auto grDrift = drift.gain (AnalogueDrift::gainReduction, (int) k);
            vintageGainDb[k] = dB (std::max (1.0e-12f, lastChannelGains[k] / std::max (1.0e-12f, grDrift)));
        }

        vintageActive = vintageRequested;
    }

    vintageAmount.setTargetValue (vintageActive ? 1.0f : 0.0f);
}

void GainComputer::setTargets (const BlockControls& c) noexcept
{
    linkSmoother.setTargetValue (c.dualMonoOn ? 0.0f : 1.0f);
    releaseShapeSmoother.setTargetValue (std::clamp (c.releaseShape, 0.0f, 1.0f));
    detailSmoother.setTargetValue (c.detail);
}

void GainComputer::beginBlock (int n, int numChannels, const BlockControls& c, const DetectorRecords& track) noexcept
{
    smallest = { 1.0f, 1.0f };
    vintageRamp.beginBlock (vintageAmount);
    detailRiseStepDb = 24.0f / sampleRate;
    detailFallStepDb = 96.0f / sampleRate;
    blockDetailCurve = makeDetailCurve (detailSmoother.getCurrentValue());

    detailRamping = detailSmoother.isSmoothing();

    if (detailRamping)
        for (int i = 0; i < n; ++i)
            detailPerSample[(size_t) i] = detailSmoother.getNextValue();
    else
        detailSmoother.skip (n);

    linkRamping = numChannels > 1 && linkSmoother.isSmoothing();

    if (linkRamping)
        for (int i = 0; i < n; ++i)
            linkPerSample[(size_t) i] = linkSmoother.getNextValue();
    else
        linkSmoother.skip (n);

    const auto rs = releaseShapeSmoother.getCurrentValue();

    if (! (rs == cachedReleaseShape))
    {
        releaseShapeCurveCache = makeReleaseShapeCurve (rs);
        cachedReleaseShape = rs;
    }

    // What the block's stretches carry on from one to the next: the curve, and
    // the choices made once as the block starts.
    stretchCurve = releaseShapeCurveCache;
    plainDetectorsInBlock = detectorsRunPlainLaws (c, track);
    detailRestingInBlock = ! detailRamping && ! (blockDetailCurve.detail > 1.0e-6f) && detailGainsDb[0] == 0.0f
                           && detailGainsDb[1] == 0.0f;
}

PerSampleValues GainComputer::link() const noexcept
{
    PerSampleValues v;

    if (linkRamping)
        v.values = linkPerSample.data();
    else
        v.constant = linkSmoother.getCurrentValue();

    return v;
}

float GainComputer::applyVintageSwitchRamp (int channel, float gain) noexcept
{
    auto& counter = vintageRampCounters[(size_t) channel];

    if (counter <= 0)
        return gain;

    --counter;
    return ((float) counter / (float) vintageRampLength) * (vintageRampStartGains[(size_t) channel] - gain) + gain;
}

ReleaseContext GainComputer::makeReleaseContext (const BlockControls& c, const ReleaseShapeCurve& curve,
                                                 bool voicingOnChannelLaws) const noexcept
{
    ReleaseContext ctx;
    ctx.curve = &curve;
    ctx.releaseAltMode = c.releaseAltMode;
    ctx.voicing = voicingOnChannelLaws;
    ctx.speed = c.speed;
    ctx.tail = c.tail;
    ctx.dc = c.dc;
    ctx.fastReleaseFloor = fastReleaseFloor;
    ctx.slowReleaseFloor = slowReleaseFloor;
    ctx.sampleRate = sampleRate;
    return ctx;
}

template <typename Math>
void GainComputer::process (const float* const* sideChain, float* const* gains, float* const* detailGains,
                            int numChannels, int start, int n, const BlockControls& c, const DetectorRecords& track,
                            AnalogueDrift& drift) noexcept
{
    stretchDetail = detailPerSample.data() + start;
    stretchLink = link().from (start);

    if (numChannels < 2)
        processMono<Math> (sideChain, gains, detailGains, n, c, track, drift);
    else if (vintageActive)
        processStereo<Math, true> (sideChain, gains, detailGains, n, c, track, drift);
    else if constexpr (std::is_same_v<Math, FastMath>)
        processStereoInPasses (sideChain, gains, detailGains, n, c, track, drift);
    else
        processStereo<Math, false> (sideChain, gains, detailGains, n, c, track, drift);
}

//==============================================================================
template <typename Math, bool vintage>
void GainComputer::processStereo (const float* const* s, float* const* gainsOut, float* const* detailOut, int n,
                                  const BlockControls& c, const DetectorRecords& track, AnalogueDrift& drift) noexcept
{
    ReleaseShapeCurve curve = stretchCurve;
    auto ctx = makeReleaseContext (c, curve, false);
    ctx.fastMath = std::is_same_v<Math, FastMath>;
    const auto linkValues = stretchLink;

    DriftTrack grDrift[2] { { drift, AnalogueDrift::gainReduction, 0 }, { drift, AnalogueDrift::gainReduction, 1 } };

    // The state lives in locals for the loop, so the stores to the output
    // arrays cannot force it to be reloaded.
    auto linked = linkedDetector;
    auto channel = channelDetectors;
    auto lastGains = lastChannelGains;
    auto smallestGain = smallest;
    VintageGainLaw<Math> vintageLaw (vintageGainDb, vintageGainAttackCoef, vintageGainReleaseCoef);
    auto boostGains = detailGainValues;
    auto boostDb = detailGainsDb;
    DetailSlew slew { detailRiseCoef, slowReleaseCoef, detailFallStepDb, detailRiseStepDb };
    RememberedResult levelMemo[3];

    for (int i = 0; i < n; ++i)
    {
        const auto& rec = track.at (i);
        slew.releaseCoef = rec.slowReleaseCoef;
        ctx.record = &rec;

        const float grDriftGain[2] { grDrift[0].next(), grDrift[1].next() };
        const auto L = linkValues[i];

        ctx.shapeRamping = releaseShapeSmoother.isSmoothing();
        if (ctx.shapeRamping)
            curve = makeReleaseShapeCurve (releaseShapeSmoother.getNextValue());

        const float s0 = s[0][i], s1 = s[1][i];
        float level[2], linkedLevel;

        if (vintage)
        {
            const auto a0 = vintageLevel (s0, lastGains[0]);
            const auto a1 = vintageLevel (s1, lastGains[1]);
            level[0] = std::max (1.0e-12f, a0);
            level[1] = std::max (1.0e-12f, a1);
            linkedLevel = std::max (1.0e-12f, 0.85f * std::max (a0, a1) + 0.075f * (a0 + a1));
        }
        else
        {
            level[0] = std::abs (s0);
            level[1] = std::abs (s1);
            linkedLevel = std::max (level[0], level[1]);
        }

        linkedDetectorStep (linked, linkedLevel, vintage, ctx);
        channelDetectorStep (channel[0], level[0], vintage, ctx);
        channelDetectorStep (channel[1], level[1], vintage, ctx);

        // Gain computer and stereo link. Per-channel levels are only needed
        // while the link is not complete.
        const auto T = rec.thresholdDb;
        const auto R = rec.ratio;
        const auto fullyLinked = L == 1.0f;
        const auto& detail = detailRamping ? makeDetailCurve (stretchDetail[i]) : blockDetailCurve;
        float e[2];

        if (! fullyLinked)
            PairMath<Math>::dbFromGain ({ channel[0].envelope + 1.0e-12f, channel[1].envelope + 1.0e-12f }, e);

        // Without any link the linked level only ever enters multiplied by 0,
        // so any finite value gives the same result.
        const auto eL = L == 0.0f ? e[0] : envelopeDb<Math> (levelMemo[2], linked);

        if (fullyLinked)
            e[0] = e[1] = eL;

        float gain[2];

        if (vintage)
        {
            vintageLaw.step (L, eL, e, T, R, 15.0f * std::abs (curve.x) + 3.0f, gain);
        }
        else
        {
            const auto gL = hardKneeGain<Math> (eL, T, R);

            if (fullyLinked)
            {
                gain[0] = gain[1] = gL;
            }
            else
            {
                gain[0] = (1.0f - L) * hardKneeGain<Math> (e[0], T, R) + L * gL;
                gain[1] = (1.0f - L) * hardKneeGain<Math> (e[1], T, R) + L * gL;
            }
        }

        for (int k = 0; k < 2; ++k)
        {
            const auto ku = (size_t) k;
            auto g = gain[k] * grDriftGain[k];
            if (vintageRampCounters[ku] > 0)
                g = applyVintageSwitchRamp (k, g);

            smallestGain[ku] = std::min (smallestGain[ku], g);
            lastGains[ku] = g;
            gainsOut[k][i] = g;
        }

        stereoDetailStep<Math> (slew, L, eL, e, T, detail, boostGains, boostDb);

        detailOut[0][i] = boostGains[0];
        detailOut[1][i] = boostGains[1];
    }

    grDrift[0].storeInto (drift, AnalogueDrift::gainReduction, 0);
    grDrift[1].storeInto (drift, AnalogueDrift::gainReduction, 1);
    linkedDetector = linked;
    channelDetectors = channel;
    lastChannelGains = lastGains;
    smallest = smallestGain;
    vintageGainDb = vintageLaw.state();
    detailGainValues = boostGains;
    detailGainsDb = boostDb;
    stretchCurve = curve;

    if (n > 0)
        slowReleaseCoef = slew.releaseCoef;
}

template <typename Math>
void GainComputer::processMono (const float* const* sideChain, float* const* gainsOut, float* const* detailOut, int n,
                                const BlockControls& c, const DetectorRecords& track, AnalogueDrift& drift) noexcept
{
    const auto* s = sideChain[0];
    ReleaseShapeCurve curve = stretchCurve;
    auto ctx = makeReleaseContext (c, curve, c.releaseAltMode);
    ctx.fastMath = std::is_same_v<Math, FastMath>;

    const auto vintage = vintageActive;
    auto& detector = channelDetectors[0];
    DriftTrack grDrift (drift, AnalogueDrift::gainReduction, 0);
    RememberedResult levelMemo;
    const DetailSlew slewBase { detailRiseCoef, slowReleaseCoef, detailFallStepDb, detailRiseStepDb };

    for (int i = 0; i < n; ++i)
    {
        const auto& rec = track.at (i);
        slowReleaseCoef = rec.slowReleaseCoef;
        ctx.record = &rec;
        const auto grDriftGain = grDrift.next();

        ctx.shapeRamping = releaseShapeSmoother.isSmoothing();
        if (ctx.shapeRamping)
            curve = makeReleaseShapeCurve (releaseShapeSmoother.getNextValue());

        const auto level = vintage ? std::max (1.0e-12f, vintageLevel (s[i], lastChannelGains[0])) : std::abs (s[i]);
        channelDetectorStep (detector, level, vintage, ctx);

        const auto T = rec.thresholdDb;
        const auto R = rec.ratio;
        const auto e = envelopeDb<Math> (levelMemo, detector);
        float gain;

        if (vintage)
        {
            const auto knee = 15.0f * std::abs (curve.x) + 3.0f;
            const auto target = reductionDbOfLevel<Math> (softKneeGainDb (e, T, R, knee));
            vintageGainDb[0] = vintageGainStep (vintageGainDb[0], target, vintageGainAttackCoef, vintageGainReleaseCoef);
            gain = gainFromDbSkippingUnity<Math> (vintageGainDb[0]);
        }
        else
        {
            gain = hardKneeGain<Math> (e, T, R);
        }

        gain = applyVintageSwitchRamp (0, gain * grDriftGain);
        smallest[0] = std::min (smallest[0], gain);
        lastChannelGains[0] = gain;
        gainsOut[0][i] = gain;

        const auto& detail = detailRamping ? makeDetailCurve (stretchDetail[i]) : blockDetailCurve;
        auto slew = slewBase;
        slew.releaseCoef = slowReleaseCoef;
        detailGainValues[0] = gainFromDbSkippingUnity<Math> (slew.step (detailGainsDb[0], detailBoostDb (e, T, detail)));
        detailOut[0][i] = detailGainValues[0];
    }

    grDrift.storeInto (drift, AnalogueDrift::gainReduction, 0);
    advanceUnusedDrift (drift, AnalogueDrift::gainReduction, 1, n);
    stretchCurve = curve;
}
// The two forms the engine runs: the fast one, and the reference for tests.
template void GainComputer::process<ReferenceMath> (const float* const*, float* const*, float* const*, int, int, int,
                                                    const BlockControls&, const DetectorRecords&,
                                                    AnalogueDrift&) noexcept;
template void GainComputer::process<FastMath> (const float* const*, float* const*, float* const*, int, int, int,
                                               const BlockControls&, const DetectorRecords&, AnalogueDrift&) noexcept;
