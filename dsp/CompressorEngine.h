#pragma once

#include "core/ParameterLayout.h"
#include "dsp/AnalogueDrift.h"
#include "dsp/Biquad.h"
#include "dsp/DetectorCoefficients.h"
#include "dsp/DspPrimitives.h"
#include "dsp/EnvelopeDetector.h"
#include "dsp/MeterFeed.h"
#include "dsp/OutputColourStage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// Where the audio thread reads its controls: the parameters' raw values in
// RawParam order, the wobble flag and the three voicing amounts (0..100).
struct ControlSources
{
    const std::array<std::atomic<float>*, (size_t) RawParam::count>& rawParameterValues;
    const std::atomic<bool>& wobbleEnabled;
    const std::atomic<float>& voicingSpeedPercent;
    const std::atomic<float>& voicingTailPercent;
    const std::atomic<float>& voicingDcPercent;
};

// The compressor's signal-processing state and its per-block path: input gain
// and transformer, side-chain filters, linked and per-channel detectors, gain
// computer with stereo link and Detail, colour stages, DC blocker, Safe/Aggro
// limiter, dry/wet mix with the bypass fade, drift, wobble, and the meters.
class CompressorEngine
{
public:
    CompressorEngine (ControlSources controls, MeterFeed& meters);

    // Message thread (or the host's set-up thread), while no block runs.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels);

    // Audio thread: never allocates, locks or waits.
    void processBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void processCompressorBlock (juce::AudioBuffer<float>& block) noexcept;

    int getCapacity() const noexcept { return dryBuffer.getNumSamples(); }

    // Test hooks (no host can reach them): a fixed drift seed for the next
    // prepareToPlay, or drift gains held at their present values.
    void setDriftSeedForTesting (juce::int64 seed) noexcept { drift.fixedSeed = seed; }
    void holdDriftForTesting (bool shouldHold) noexcept { drift.held = shouldHold; }
    const AnalogueDrift& getDriftForTesting() const noexcept { return drift; }

private:
    struct BlockControls;
    struct SampleRamps;

    // A control's value for each sample of the block: an array while its
    // smoother ramps, one value otherwise.
    struct PerSampleValues
    {
        const float* values = nullptr;
        float constant = 0.0f;

        bool ramping() const noexcept { return values != nullptr; }
        float operator[] (int i) const noexcept { return values != nullptr ? values[i] : constant; }
    };

    enum ScratchChannel
    {
        sideChain0,
        sideChain1,
        gains0,
        gains1,
        detailGains0,
        detailGains1,
        inputGainRamp,
        inputTransformerRamp,
        highPassRamp,
        lowPassFadeRamp,
        vintageRamp,
        driveRamp,
        outputGainRamp,
        outputTransformerRamp,
        numScratchChannels
    };
    struct SideChainFilterPair
    {
        Biquad<float> highPass, lowPass;
        void resetLowPass() noexcept { lowPass.reset(); }
    };

    using Smoother = juce::SmoothedValue<float>;
    using Coefficients = BiquadCoefficients<float>;

    BlockControls readControls() const noexcept;
    float sampleRateF() const noexcept { return (float) currentSampleRate; }

    void resetDetectors() noexcept;
    void buildTables (double sampleRate);
    void prepareFixedFilters (double sampleRate);
    void prepareSmoothers (const BlockControls& c, double sampleRate);

    void sanitiseInput (juce::AudioBuffer<float>& block) noexcept;
    void updateLimiterModeFadeOut (float releaseMs) noexcept;
    void updateVintageSwitch (bool vintageRequested) noexcept;
    void requestLimiterMode (int mode) noexcept;
    void updateSideChainLowPassSwitch (int lpfIndex) noexcept;
    bool sideChainLowPassSwitchStep() noexcept;
    void updateFilterSelections (const BlockControls& c, int numSamples, int numChannels) noexcept;
    void computeDetectorCoefficients (int numSamples) noexcept;
    void fillPerSampleControls (int numSamples, int numChannels) noexcept;
    OutputColourStage makeColourStage (const BlockControls& c) noexcept;

    // The sample loop runs as three passes, each over the whole block: the
    // input stage and side chain per channel, the detectors and gain computer
    // across the channels, and the output stage per channel. Every smoother and
    // drift gain still advances once per sample, so the result is the same as
    // one sample at a time.
    PerSampleValues captureRamp (Smoother& s, int scratchChannel, int n) noexcept;
    int runLowPassSwitch (int n) noexcept;
    void runInputStage (juce::AudioBuffer<float>& block, int numChannels, SampleRamps& ramps) noexcept;
    ReleaseContext makeReleaseContext (const BlockControls& c, const ReleaseShapeCurve& curve,
                                       bool voicingOnChannelLaws) const noexcept;
    void runStereoDetectors (int n, const BlockControls& c, SampleRamps& ramps) noexcept;
    template <bool vintage>
    void runStereoDetectorPass (int n, const BlockControls& c, SampleRamps& ramps) noexcept;
    void runMonoDetector (int n, const BlockControls& c, SampleRamps& ramps) noexcept;
    void runOutputStage (juce::AudioBuffer<float>& block, int numChannels, SampleRamps& ramps) noexcept;
    void runStereoInputStage (juce::AudioBuffer<float>& block, SampleRamps& ramps) noexcept;
    template <bool transformerEngaged, bool lowPassEngaged>
    void runStereoInputPass (juce::AudioBuffer<float>& block, SampleRamps& ramps) noexcept;
    void runStereoOutputStage (juce::AudioBuffer<float>& block, SampleRamps& ramps) noexcept;
    template <bool saturationEngaged, bool transformerEngaged>
    void runStereoOutputPass (juce::AudioBuffer<float>& block, SampleRamps& ramps) noexcept;
    template <int numChannels>
    void runOutputChannels (juce::AudioBuffer<float>& block, SampleRamps& ramps) noexcept;
    const DetectorCoefficients& recordAt (int i) const noexcept
    {
        return detectorCoefficientsPerSample ? detectorCoefficientBuffer[(size_t) i] : currentDetectorCoefficients;
    }

    void applyDcBlockers (juce::AudioBuffer<float>& block) noexcept;
    void applyLimiter (juce::AudioBuffer<float>& block) noexcept;
    void publishGainReduction (int numChannels) noexcept;
    void applyMixAndMeasure (juce::AudioBuffer<float>& block, const BlockControls& c, SampleRamps& ramps) noexcept;

    float applyVintageSwitchRamp (int channel, float gain) noexcept;
    float slewDetailGain (int channel, float targetDb) noexcept;

    ControlSources controls;
    MeterFeed& meterFeed;
    double currentSampleRate = 44100.0;

    // Smoothers.
    Smoother detailSmoother, depthSmoother, allModeAmount, attackSmoother, releaseSmoother, ratioSmoother,
        releaseShapeSmoother, inputGainSmoother, outputGainSmoother, inputTransformerAmount, outputTransformerAmount,
        vintageAmount, driveSmoother, driveToneSmoother, drivePresenceSmoother, mixSmoother, linkSmoother,
        sideChainHighPassAmount, sideChainLowPassFade, limiterModeFade, limiterOnAmount, limiterReleaseSmoother,
        bypassActiveGain;

    // Filters.
    std::array<SideChainFilterPair, 2> sideChainFilters;
    Coefficients sideChainHighPassCoefficients, sideChainLowPassCoefficients;
    std::array<Biquad<float>, 2> inputTransformerLowShelf, inputTransformerHighShelf;
    std::array<ColourChannelFilters, 2> colourFilters;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> driveToneFilters;
    std::array<Biquad<double>, 2> dcBlockers;
    std::array<Biquad<float>, 2> vintageHarmonicsLowPass;

    // Coefficient tables, rebuilt for each sample rate.
    std::array<Coefficients, 242> sideChainHighPassTable;
    std::array<Coefficients, 192> sideChainLowPassTable;
    std::array<Coefficients, 256> depthShelfTable;
    std::array<Coefficients, 256> drivePresenceTable;

    // Detectors.
    EnvelopeDetector linkedDetector;
    std::array<EnvelopeDetector, 2> channelDetectors;

    // Detail.
    std::array<float, 2> detailGains { 1.0f, 1.0f };
    std::array<float, 2> detailGainsDb { 0.0f, 0.0f };
    float detailRiseCoef = 0.0f, slowReleaseCoef = 0.0f, detailRiseStepDb = 0.0f, detailFallStepDb = 0.0f;

    // Detector coefficient records.
    std::vector<DetectorCoefficients> detectorCoefficientBuffer;
    DetectorCoefficients currentDetectorCoefficients;
    int detectorCoefficientPhase = 0;
    std::array<float, 6> detectorCoefficientKey {};
    bool detectorCoefficientKeyValid = false;
    bool detectorCoefficientsPerSample = false;

    // Block-rate caches and release constants.
    CachedDecibelsToGain driveMakeupCache, vintageMakeupCache;
    ReleaseShapeCurve releaseShapeCurveCache;
    float cachedReleaseShape = std::numeric_limits<float>::quiet_NaN();
    float fastReleaseFloor = 0.0f, slowReleaseFloor = 0.0f;
    float vintageGainAttackCoef = 0.0f, vintageGainReleaseCoef = 0.0f;

    // Switches.
    uint8_t sideChainLowPassState = 0; // 0 off, 1 warm-up, 2 on, 3 fading out
    int sideChainLowPassWarmUpSamples = 1;
    int sideChainLowPassWarmUpCounter = 0;
    uint8_t limiterModeFadeState = 0; // 0 idle, 1 fading out, 2 fading in
    bool vintageActive = false;
    int activeLimiterMode = 1;
    std::array<float, 2> vintageRampStartGains { 1.0f, 1.0f };
    std::array<int, 2> vintageRampCounters { 0, 0 };
    int vintageRampLength = 1;
    int requestedLimiterMode = 1;

    // Per-sample control values while their smoothers ramp.
    std::vector<float> detailPerSample, linkPerSample;
    bool detailRamping = false, linkRamping = false;

    int depthShelfIndex = -1, drivePresenceIndex = -1;
    float driveToneCutoffHz = -1.0f, sideChainHighPassHz = -1.0f, sideChainLowPassHz = -1.0f;

    AnalogueDrift drift;

    // Limiter and gain state.
    std::vector<float> limiterGains;
    float linkedLimiterGain = 1.0f;
    float limiterReleaseCoef = 0.0f;
    std::array<float, 2> lastChannelGains { 1.0f, 1.0f };
    std::array<float, 2> vintageGainDb { 0.0f, 0.0f };
    std::array<float, 2> smallestGains { 1.0f, 1.0f }; // per block, for the gain-reduction meter

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> scratch; // per-sample values passed between the passes
    std::array<uint32_t, 2> wobblePhases { 0xA5A51234u, 0x5A5A9876u };

    JUCE_DECLARE_NON_COPYABLE (CompressorEngine)
};
