#include "dsp/DetectorCoefficientTrack.h"

#include "dsp/DspPrimitives.h"

void DetectorCoefficientTrack::prepare (double rate, int capacity, const BlockControls& c)
{
    sampleRate = (float) rate;
    resetSmoother (allModeAmount, rate, 0.05, c.ratio > 50.0f ? 1.0f : 0.0f);
    resetSmoother (attackSmoother, rate, controlSmoothingSeconds, c.attackMs);
    resetSmoother (releaseSmoother, rate, controlSmoothingSeconds, c.releaseMs);
    resetSmoother (ratioSmoother, rate, controlSmoothingSeconds, std::min (c.ratio, 50.0f));
    reset();
    records.resize ((size_t) capacity);
}

void DetectorCoefficientTrack::reset() noexcept
{
    record = {};
    phase = 0;
    keyValid = false;
    perSample = false;
}

void DetectorCoefficientTrack::setTargets (const BlockControls& c) noexcept
{
    attackSmoother.setTargetValue (c.attackMs);
    releaseSmoother.setTargetValue (c.releaseMs);

    // Above 50 the ratio control means the all mode; the ratio holds meanwhile.
    if (c.ratio > 50.0f)
    {
        allModeAmount.setTargetValue (1.0f);
    }
    else
    {
        ratioSmoother.setTargetValue (c.ratio);
        allModeAmount.setTargetValue (0.0f);
    }
}

void DetectorCoefficientTrack::compute (int n, juce::SmoothedValue<float> vintage) noexcept
{
    const auto sr = sampleRate;
    const auto anyRamping = attackSmoother.isSmoothing() || releaseSmoother.isSmoothing()
                            || ratioSmoother.isSmoothing() || vintage.isSmoothing() || allModeAmount.isSmoothing();

    if (! anyRamping && keyValid
        && keyFor (attackSmoother.getCurrentValue(), releaseSmoother.getCurrentValue(),
                   ratioSmoother.getCurrentValue(), 1.0f + 2.0f * vintage.getCurrentValue(),
                   allModeAmount.getCurrentValue())
               == key)
    {
        attackSmoother.skip (n);
        releaseSmoother.skip (n);
        ratioSmoother.skip (n);
        allModeAmount.skip (n);
        phase = (phase + n) % 16;
        perSample = false;
        return;
    }

    perSample = true;
    auto& rec = record;

    for (int i = 0; i < n; ++i)
    {
        const auto t = 1.0f + 2.0f * vintage.getNextValue();
        const auto a = attackSmoother.getNextValue();
        const auto r = releaseSmoother.getNextValue();
        const auto q = ratioSmoother.getNextValue();
        const auto m = allModeAmount.getNextValue();

        rec.allMode = m;
        rec.thresholdDb = -13.0f - 6.0f * m;

        if (phase == 0)
        {
            const auto newKey = keyFor (a, r, q, t, m);

            if (! keyValid || newKey != key)
            {
                key = newKey;
                keyValid = true;

                rec.releaseMs = r;
                rec.ratio = (66.0f - q) * m + q;
                rec.attackSec = std::max (2.0e-5f, a * t / 1000.0f);
                rec.releaseSec = std::max (0.02f, r / 1000.0f);
                rec.thresholdGain = decibelsToGainOrZero (rec.thresholdDb);
                rec.attackCoef = onePoleCoefficient ((1.0f - (1.0f - 0.6f) * m) * rec.attackSec, sr);
                rec.fastAttackCoef = onePoleCoefficient (std::max (2.0e-5f, 0.4f * rec.attackSec), sr);
                rec.releaseCoef = onePoleCoefficient (rec.releaseSec, sr);
                rec.slowReleaseCoef = onePoleCoefficient (std::max (120.0f, 2.5f * r) / 1000.0f, sr);
            }
        }

        records[(size_t) i] = rec;
        phase = (phase + 1) % 16;
    }
}
