#pragma once

#include "dsp/BlockControls.h"
#include "dsp/DetectorCoefficients.h"
#include "dsp/PerSampleValues.h"

#include <array>
#include <vector>

// Attack, Release and Ratio with the all-mode switch, turned into the
// detectors' coefficient records. While a control moves, each sample has its
// own record, recomputed at most once every 16 samples; settled, one record
// serves the whole block.
class DetectorCoefficientTrack
{
public:
    void prepare (double sampleRate, int capacity, const BlockControls& c);

    void setTargets (const BlockControls& c) noexcept;
    void compute (int n, const PerSampleValues& vintage) noexcept;

    float currentReleaseMs() const noexcept { return releaseSmoother.getCurrentValue(); }
    bool variesPerSample() const noexcept { return perSample; }
    const DetectorCoefficients& current() const noexcept { return record; }

    const DetectorCoefficients& at (int i) const noexcept { return perSample ? records[(size_t) i] : record; }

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
