#pragma once

#include "dsp/AnalogueDrift.h"
#include "dsp/BlockControls.h"
#include "dsp/DetectorCoefficientTrack.h"
#include "dsp/EnvelopeDetector.h"
#include "dsp/PerSampleValues.h"

#include <array>
#include <vector>

// The detectors and the gain computer: the linked and per-channel envelope
// followers, the hard knee (or Vintage's soft knee with its gain smoothing),
// the stereo link, Detail's low-level boost with its slew, and the Vintage
// switch with its ramps. Reads the side chain and writes, per channel and
// sample, the compressor gain and the Detail gain.
class GainComputer
{
public:
    // Detail and the link are held for a whole block of up to capacity
    // samples, the detector levels for one stretch of up to stretchLength.
    void prepare (double sampleRate, int capacity, int stretchLength, const BlockControls& c);
    void reset() noexcept;

    // After a limiter-mode fade-out: the path starts again from rest.
    void clearForNewLimiterMode (float releaseMs) noexcept;

    // The Vintage switch: a change ramps each channel's gain over 50 ms from
    // where it was.
    void switchVintage (bool vintageRequested, const AnalogueDrift& drift) noexcept;
    bool isVintage() const noexcept { return vintageActive; }
    float vintageAmountNow() const noexcept { return vintageAmount.getCurrentValue(); }
    const juce::SmoothedValue<float>& vintageSmoother() const noexcept { return vintageAmount; }
    PerSampleValues captureVintageRamp (int n) noexcept
    {
        return vintageRamp.capture (vintageAmount, n);
    }

    void setTargets (const BlockControls& c) noexcept;

    // Once per block, before process: Detail and the link for each sample,
    // and what the block's stretches share (track holds the block's records).
    void beginBlock (int n, int numChannels, const BlockControls& c, const DetectorRecords& track) noexcept;
    PerSampleValues link() const noexcept;

    // One stretch of the block: n samples from sample start of the block on.
    // The side chain and the gain rows hold the stretch's samples only.
    // Math is ReferenceMath or FastMath (see MathPolicies.h).
    template <typename Math>
    void process (const float* const* sideChain, float* const* gains, float* const* detailGains, int numChannels,
                  int start, int n, const BlockControls& c, const DetectorRecords& track,
                  AnalogueDrift& drift) noexcept;

    // The smallest gain of each channel in the block so far.
    const std::array<float, 2>& smallestGains() const noexcept { return smallest; }

private:
    template <typename Math, bool vintage>
    void processStereo (const float* const* sideChain, float* const* gains, float* const* detailGains, int n,
                        const BlockControls& c, const DetectorRecords& track, AnalogueDrift& drift) noexcept;
    // The stereo path without Vintage, in passes over the block: the detectors
    // sample by sample, then the level conversions and the knee four samples
    // at a time, then Detail's slew where it is active.
    void processStereoInPasses (const float* const* sideChain, float* const* gains, float* const* detailGains, int n,
                                const BlockControls& c, const DetectorRecords& track,
                                AnalogueDrift& drift) noexcept;
    void runDetectorPass (const float* const* sideChain, int n, const BlockControls& c,
                          const DetectorRecords& track) noexcept;
    bool detectorsRunPlainLaws (const BlockControls& c, const DetectorRecords& track) const noexcept;
    bool runPlainDetectorLanes (const float* const* sideChain, int n, const DetectorRecords& track) noexcept;
    void runKneePass (float* const* gains, int n, bool channelLevelsNeeded, const PerSampleValues& link,
                      const DetectorRecords& track) noexcept;
    void runDetailPass (float* const* detailGains, int n, const PerSampleValues& link,
                        const DetectorRecords& track) noexcept;

    template <typename Math>
    void processMono (const float* const* sideChain, float* const* gains, float* const* detailGains, int n,
                      const BlockControls& c, const DetectorRecords& track, AnalogueDrift& drift) noexcept;

    ReleaseContext makeReleaseContext (const BlockControls& c, const ReleaseShapeCurve& curve,
                                       bool voicingOnChannelLaws) const noexcept;
    float applyVintageSwitchRamp (int channel, float gain) noexcept;

    float sampleRate = 44100.0f;
    juce::SmoothedValue<float> detailSmoother, releaseShapeSmoother, vintageAmount, linkSmoother;

    EnvelopeDetector linkedDetector;
    std::array<EnvelopeDetector, 2> channelDetectors;
    std::array<float, 2> lastChannelGains { 1.0f, 1.0f };
    std::array<float, 2> vintageGainDb { 0.0f, 0.0f };
    std::array<float, 2> smallest { 1.0f, 1.0f };

    // Detail.
    std::array<float, 2> detailGainValues { 1.0f, 1.0f };
    std::array<float, 2> detailGainsDb { 0.0f, 0.0f };
    float detailRiseCoef = 0.0f, slowReleaseCoef = 0.0f, detailRiseStepDb = 0.0f, detailFallStepDb = 0.0f;
    DetailCurve blockDetailCurve;

    // Release constants and the release-shape curve of the block.
    ReleaseShapeCurve releaseShapeCurveCache;
    float cachedReleaseShape = std::numeric_limits<float>::quiet_NaN();
    float fastReleaseFloor = 0.0f, slowReleaseFloor = 0.0f;
    float vintageGainAttackCoef = 0.0f, vintageGainReleaseCoef = 0.0f;

    // The Vintage switch.
    bool vintageActive = false;
    std::array<float, 2> vintageRampStartGains { 1.0f, 1.0f };
    std::array<int, 2> vintageRampCounters { 0, 0 };
    int vintageRampLength = 1;

    // Per-sample control values while their smoothers ramp: Detail and the
    // link for the whole block, and (in process) from the stretch's start.
    std::vector<float> detailPerSample, linkPerSample;
    StretchRamp vintageRamp;
    const float* stretchDetail = nullptr;
    PerSampleValues stretchLink;

    // The block-wise passes' envelopes of the linked and the two channel
    // detectors, turned into levels in dB in place.
    std::array<std::vector<float>, 3> levels;
    bool detailRamping = false, linkRamping = false;

    // What a stretch carries on from the one before it in the same block: the
    // release-shape curve, and the choices made once as the block started.
    ReleaseShapeCurve stretchCurve;
    bool plainDetectorsInBlock = false, detailRestingInBlock = false;
};
