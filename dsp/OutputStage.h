#pragma once

#include "dsp/AnalogueDrift.h"
#include "dsp/BlockControls.h"
#include "dsp/DetectorCoefficientTrack.h"
#include "dsp/OutputColourStage.h"
#include "dsp/PerSampleValues.h"

#include <array>
#include <vector>

// Everything between the gain computer and the DC blocker: the compressor and
// Detail gains, Vintage's harmonics, the saturators, Drive with its tone and
// presence filters, the output transformer, the Depth shelf, the fixed tilt
// and the output gain. Works in place.
class OutputStage
{
public:
    // process takes at most stretchLength samples at a time.
    void prepare (double sampleRate, int stretchLength, const BlockControls& c);
    void reset() noexcept;

    // Once per block: targets, the filters that follow Depth and Drive, and
    // the block's constants. vintageAmount is Vintage's value before the block.
    void beginBlock (const BlockControls& c, int n, int numChannels, float vintageAmount) noexcept;

    // One stretch of the block at a time, in order.
    void process (const juce::dsp::AudioBlock<float>& block, const float* const* gains, const float* const* detailGains,
                  const PerSampleValues& vintage, const DetectorRecords& track, AnalogueDrift& drift) noexcept;

    // The stereo Drive tone filter runs in its state-space form unless the
    // reference form is asked for (tests only).
    void useReferenceForm (bool shouldUse) noexcept { referenceForm = shouldUse; }

private:
    struct Ramps
    {
        PerSampleValues vintage, drive, outputGain, outputTransformer;
    };

    void buildTables (double sampleRate);
    void prepareFixedFilters (double sampleRate);
    void updateFilterSelections (const BlockControls& c, int n, int numChannels) noexcept;
    OutputColourStage makeColourStage (const BlockControls& c) const noexcept;

    template <bool saturationEngaged, bool transformerEngaged>
    void processStereo (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                        const float* const* detailGains, const Ramps& r, const DetectorRecords& track,
                        AnalogueDrift& drift) noexcept;
    template <bool transformerEngaged>
    void processStereoSettled (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                               const float* const* detailGains, const Ramps& r, const DetectorRecords& track,
                               AnalogueDrift& drift) noexcept;
    void processMono (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                      const float* const* detailGains, const Ramps& r, const DetectorRecords& track,
                      AnalogueDrift& drift) noexcept;

    double sampleRate = 44100.0;
    bool referenceForm = false;
    juce::SmoothedValue<float> depthSmoother, driveSmoother, driveToneSmoother, drivePresenceSmoother,
        outputGainSmoother, outputTransformerAmount;

    std::array<ColourChannelFilters, 2> colourFilters;
    std::array<TptLowPass, 2> driveToneFilters;
    std::array<Biquad<float>, 2> vintageHarmonicsLowPass;

    // Coefficient tables, rebuilt for each sample rate.
    std::array<BiquadCoefficients<double>, 256> depthShelfTable;
    std::array<BiquadCoefficients<double>, 256> drivePresenceTable;
    int depthShelfIndex = -1, drivePresenceIndex = -1;
    float driveToneCutoffHz = -1.0f;

    OutputColourStage blockStage;
    CachedDecibelsToGain driveMakeupCache, vintageMakeupCache;
    float driveMakeup = 1.0f, vintageMakeup = 1.0f;

    StretchRamp driveRamp, outputGainRamp, outputTransformerRamp;

    // Per-block rows for the stereo saturators: each channel's harmonics
    // input (later the Drive tone filter's), the per-sample all-mode amount
    // (later the Drive input gain), the Drive amount and makeup.
    std::array<std::vector<float>, 2> harmonicsInput;
    std::vector<float> allModeRow, driveAmountRow, driveMakeupRow;
};
