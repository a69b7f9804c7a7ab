#pragma once

#include "dsp/BlockControls.h"
#include "dsp/DetectorCoefficients.h"
#include "dsp/PerSampleValues.h"

#include <array>
#include <vector>

// The coefficient records of a stretch of the block, indexed from the
// stretch's first sample: one record per sample while the controls move, else
// the one record that serves the whole block.
class DetectorRecords
{
public:
    DetectorRecords (const DetectorCoefficients* perSampleRecords, const DetectorCoefficients& settled) noexcept
        : perSample (perSampleRecords), settledRecord (&settled)
    {
    }

    bool variesPerSample() const noexcept { return perSample != nullptr; }
    const DetectorCoefficients& current() const noexcept { return *settledRecord; }
    const DetectorCoefficients& at (int i) const noexcept
    {
        return perSample != nullptr ? perSample[i] : *settledRecord;
    }

private:
    const DetectorCoefficients* perSample;
    const DetectorCoefficients* settledRecord;
};

// Attack, Release and Ratio with the all-mode switch, turned into the
// detectors' coefficient records. While a control moves, each sample has its
// own record, recomputed at most once every 16 samples; settled, one record
// serves the whole block.
class DetectorCoefficientTrack
{
public:
    void prepare (double sampleRate, int capacity, const BlockControls& c);
    void reset() noexcept;

    void setTargets (const BlockControls& c) noexcept;

    // The records of the n samples of a block. vintage is a copy of the
    // Vintage smoother as the block starts; the copy is advanced here, the
    // smoother itself by the stages.
    void compute (int n, juce::SmoothedValue<float> vintage) noexcept;

    float currentReleaseMs() const noexcept { return releaseSmoother.getCurrentValue(); }

    // The records of the block from sample start on.
    DetectorRecords recordsFrom (int start) const noexcept
    {
        return { perSample ? records.data() + start : nullptr, record };
    }

private:
    using Key = std::array<float, 6>;
    Key keyFor (float attack, float release, float ratio, float vintageTime, float allMode) const noexcept
    {
        return { attack, release, ratio, vintageTime, allMode, sampleRate };
    }

    float sampleRate = 44100.0f;
    juce::SmoothedValue<float> allModeAmount, attackSmoother, releaseSmoother, ratioSmoother;
    std::vector<DetectorCoefficients> records;
    DetectorCoefficients record;
    int phase = 0;
    Key key {};
    bool keyValid = false;
    bool perSample = false;
};
