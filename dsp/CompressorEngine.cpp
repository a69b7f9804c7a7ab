#include "dsp/CompressorEngine.h"

#include "dsp/FilterIndexMaps.h"
#include "dsp/StereoSimd.h"
#include "dsp/WobbleTables.h"

namespace
{
constexpr int minimumCapacity = 65536;
constexpr float smoothingSeconds = 0.023f;
constexpr double slowSmoothingSeconds = 0.05;
constexpr double limiterModeFadeSeconds = 0.02;
constexpr float limiterCeiling = 0.998849f; // 10^(-0.0005), -0.01 dBFS
constexpr float limiterClipLevel = 0.9996546f;

using ArrayCoeffs = juce::dsp::IIR::ArrayCoefficients<float>;
using Coeffs = BiquadCoefficients<float>;

float gainFromDb (float dB) noexcept { return decibelsToGainOrZero (dB); }
float dB (float gain) noexcept { return gainToDecibelsFloored (gain, -100.0f); }
bool isOn (float raw) noexcept { return raw > 0.5f; }

// Keeps every filter a safe margin below Nyquist, so low sample rates stay
// stable; at 44.1 kHz and above no cutoff of the path reaches the limit.
float belowNyquist (float hz, double sampleRate) noexcept { return std::min (hz, 0.45f * (float) sampleRate); }

float clip (float x) noexcept { return std::clamp (x, -limiterClipLevel, limiterClipLevel); }

float limiterGainFor (float peak, float storedGain, float release) noexcept
{
    if (peak <= limiterCeiling && storedGain == 1.0f)
        return 1.0f; // (1 - release) + release is exactly 1

    auto g = peak > limiterCeiling ? limiterCeiling / std::max (1.0e-20f, peak) : 1.0f;

    if (g >= storedGain)
        g = (1.0f - release) * g + release * storedGain;

    return g;
}

void resetSmoother (juce::SmoothedValue<float>& s, double sampleRate, double seconds, float value)
{
    s.reset (sampleRate, seconds);
    s.setCurrentAndTargetValue (value);
}
} // namespace

//==============================================================================
struct CompressorEngine::BlockControls
{
    float inGainDb, outGainDb, attackMs, releaseMs, ratio, drive, releaseShape, mix, depth, detail;
    bool vintageRequested, bypassOn, dualMonoOn, inputTransformerOn, outputTransformerOn;
    int hpfIndex, lpfIndex;
    float hpfHz, lpfHz;
    int mode;
    bool wobbleOn;
    float speed, tail, dc;
    bool releaseAltMode;
};

// A control that is advanced once per sample while it ramps and otherwise
// contributes its settled value to every sample.
struct RampedValue
{
    juce::SmoothedValue<float>* smoother = nullptr;
    bool ramping = false;
    float value = 0.0f;

    void capture (juce::SmoothedValue<float>& s) noexcept
    {
        smoother = &s;
        ramping = s.isSmoothing();
        value = s.getCurrentValue();
    }

    float next() noexcept { return ramping ? smoother->getNextValue() : value; }
};

struct CompressorEngine::SampleRamps
{
    PerSampleValues inputGain, inputTransformer, highPassAmount, lowPassFade, vintage, drive, outputGain,
        outputTransformer;
    RampedValue mix, bypass, limiterFade;
    int lowPassActiveSamples = 0;
    float driveMakeup = 1.0f, vintageMakeup = 1.0f, linkValue = 1.0f;
    DetailCurve detailCurve;
    OutputColourStage stage;
};

//==============================================================================
CompressorEngine::CompressorEngine (ControlSources c, MeterFeed& meters) : controls (c), meterFeed (meters) {}

CompressorEngine::BlockControls CompressorEngine::readControls() const noexcept
{
    const auto& raw = controls.rawParameterValues;
    auto get = [&raw] (RawParam p) { return raw[(size_t) p]->load (std::memory_order_relaxed); };
    auto percent = [] (const std::atomic<float>& a)
    { return std::clamp (a.load (std::memory_order_relaxed) / 100.0f, 0.0f, 1.0f); };

    BlockControls c {};
    c.inGainDb = get (RawParam::inGain);
    c.outGainDb = get (RawParam::outGain);
    c.attackMs = get (RawParam::attack);
    c.releaseMs = get (RawParam::release);
    c.ratio = get (RawParam::ratio);
    c.drive = get (RawParam::drive);
    c.releaseShape = get (RawParam::releaseShape);
    c.mix = get (RawParam::mix);
    c.depth = get (RawParam::depth);
    c.detail = get (RawParam::detail);
    c.vintageRequested = isOn (get (RawParam::vintage));
    c.bypassOn = isOn (get (RawParam::bypass));
    c.dualMonoOn = isOn (get (RawParam::dualMono));
    c.inputTransformerOn = isOn (get (RawParam::trafo1));
    c.outputTransformerOn = isOn (get (RawParam::trafo2));
    c.hpfIndex = std::clamp (juce::roundToInt (get (RawParam::hpfSc)), 0, hpfIndexMax);
    c.lpfIndex = std::clamp (juce::roundToInt (get (RawParam::lpfSc)), 0, lpfIndexOff);
    c.hpfHz = c.hpfIndex >= 1 ? (float) hpfIndexToHz (c.hpfIndex) : 0.0f;
    c.lpfHz = c.lpfIndex <= 190 ? lpfIndexToHz (c.lpfIndex) : 0.0f;
    c.mode = (int) get (RawParam::limiterMode);
    c.wobbleOn = controls.wobbleEnabled.load (std::memory_order_relaxed);
    c.speed = percent (controls.voicingSpeedPercent);
    c.tail = percent (controls.voicingTailPercent);
    c.dc = percent (controls.voicingDcPercent);
    c.releaseAltMode = c.releaseShape < 0.5f;
    return c;
}

//==============================================================================
void CompressorEngine::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels)
{
    currentSampleRate = sampleRate;
    const auto sr = (float) sampleRate;
    const auto c = readControls();

    resetDetectors();
    buildTables (sampleRate);

    sideChainHighPassCoefficients = sideChainHighPassTable[(size_t) c.hpfIndex];
    sideChainLowPassCoefficients = sideChainLowPassTable[(size_t) c.lpfIndex];

    for (auto& pair : sideChainFilters)
    {
        pair.highPass.setCoefficients (sideChainHighPassCoefficients);
        pair.lowPass.setCoefficients (sideChainLowPassCoefficients);
    }

    sideChainHighPassHz = c.hpfIndex < 1 ? 10.0f : (float) (c.hpfIndex + 9);
    sideChainLowPassHz = c.lpfIndex > 190 ? 20000.0f : 1000.0f + 100.0f * (float) c.lpfIndex;

    prepareFixedFilters (sampleRate);

    depthShelfIndex = drivePresenceIndex = -1;
    detailGains = { 1.0f, 1.0f };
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
    activeLimiterMode = c.mode;
    vintageRampLength = std::max (1, juce::roundToInt (0.05 * sampleRate));
    vintageRampCounters = { 0, 0 };
    vintageRampStartGains = { 1.0f, 1.0f };
    requestedLimiterMode = activeLimiterMode;
    limiterModeFadeState = 0;
    limiterReleaseCoef = onePoleCoefficient (activeLimiterMode == 2 ? 0.01f : 0.15f, sr);

    prepareSmoothers (c, sampleRate);
    currentDetectorCoefficients = {};
    detectorCoefficientPhase = 0;
    detectorCoefficientKeyValid = false;

    sideChainLowPassState = c.lpfIndex < lpfIndexOff ? 2 : 0;
    sideChainLowPassWarmUpSamples = std::max (1, juce::roundToInt (0.003 * sampleRate));
    sideChainLowPassWarmUpCounter = 0;

    if (sideChainLowPassState == 0)
        for (auto& pair : sideChainFilters)
            pair.resetLowPass();

    const auto tone = driveToneSmoother.getCurrentValue();
    driveToneCutoffHz = belowNyquist (tone <= 0.5f ? 19000.0f - 14000.0f * tone : 12000.0f, sampleRate);

    for (auto& f : driveToneFilters)
        f.setCutoffFrequency (driveToneCutoffHz);

    drivePresenceIndex = driveToPresenceIndex (5.0f * drivePresenceSmoother.getCurrentValue());
    depthShelfIndex = depthToShelfIndex (c.depth);

    for (size_t k = 0; k < 2; ++k)
    {
        colourFilters[k].drivePresence.setCoefficients (drivePresenceTable[(size_t) drivePresenceIndex]);
        colourFilters[k].depthShelf.setCoefficients (depthShelfTable[(size_t) depthShelfIndex]);
    }

    drift.prepare (sampleRate);

    limiterGains.assign ((size_t) std::max (1, numOutputChannels), 1.0f);
    linkedLimiterGain = 1.0f;
    vintageGainDb = { 0.0f, 0.0f };

    const auto capacity = std::max (maximumExpectedSamplesPerBlock, minimumCapacity);
    dryBuffer.setSize (std::max (1, numOutputChannels), capacity, false, false, true);
    detailPerSample.resize ((size_t) capacity, 0.0f);
    linkPerSample.resize ((size_t) capacity, 0.0f);
    detectorCoefficientBuffer.resize ((size_t) capacity);
    scratch.setSize (numScratchChannels, capacity, false, false, true);

    for (auto& f : driveToneFilters)
    {
        f.prepare ({ sampleRate, (juce::uint32) capacity, 1 });
        f.reset();
    }
}

void CompressorEngine::resetDetectors() noexcept
{
    linkedDetector.reset();

    for (auto& d : channelDetectors)
        d.reset();

    lastChannelGains = { 1.0f, 1.0f };

    for (auto& pair : sideChainFilters)
    {
        pair.highPass.reset();
        pair.lowPass.reset();
    }
}

void CompressorEngine::buildTables (double sampleRate)
{
    const auto sr = (float) sampleRate;

    for (size_t k = 0; k < sideChainHighPassTable.size(); ++k)
    {
        const auto hz = k == 0 ? 10.0f : (float) k + 9.0f;
        sideChainHighPassTable[k] = Coeffs::fromArray (ArrayCoeffs::makeHighPass (sampleRate, hz, 0.5f));
    }

    for (size_t k = 0; k < sideChainLowPassTable.size(); ++k)
    {
        const auto hz = k <= 190 ? 1000.0f + 100.0f * (float) k : 20000.0f;
        sideChainLowPassTable[k] = Coeffs::fromArray (ArrayCoeffs::makeLowPass (sampleRate, std::min (0.45f * sr, hz), 1.0f));
    }

    for (size_t k = 0; k < 256; ++k)
    {
        const auto t = (float) k / 255.0f;
        depthShelfTable[k] = Coeffs::fromArray (ArrayCoeffs::makeLowShelf (sampleRate, 90.0f, 0.707f,
                                                                           gainFromDb (t * 48.0f - 24.0f)));
        drivePresenceTable[k] = Coeffs::fromArray (ArrayCoeffs::makePeakFilter (sampleRate, 1500.0f, 0.707f,
                                                                               gainFromDb (t * 5.0f)));
    }
}

void CompressorEngine::prepareFixedFilters (double sampleRate)
{
    auto lowShelf = [sampleRate] (float hz, float q, float gain)
    { return Coeffs::fromArray (ArrayCoeffs::makeLowShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain)); };
    auto highShelf = [sampleRate] (float hz, float q, float gain)
    { return Coeffs::fromArray (ArrayCoeffs::makeHighShelf (sampleRate, belowNyquist (hz, sampleRate), q, gain)); };
    auto bell = [sampleRate] (float hz, float q, float gain)
    { return Coeffs::fromArray (ArrayCoeffs::makePeakFilter (sampleRate, belowNyquist (hz, sampleRate), q, gain)); };

    const auto tiltLow = lowShelf (90.0f, 0.7f, std::pow (10.0f, 0.075f));
    const auto tiltHigh = highShelf (10000.0f, 0.7f, std::pow (10.0f, -0.05f));
    const auto inLow = lowShelf (60.0f, 0.7f, std::pow (10.0f, 0.055f));
    const auto inHigh = highShelf (10000.0f, 0.7f, std::pow (10.0f, -0.05f));
    const auto outLowBell = bell (150.0f, 0.707f, std::pow (10.0f, 0.1f));
    const auto outMidBell = bell (750.0f, 0.5f, std::pow (10.0f, 0.05f));
    const auto outHigh = highShelf (1500.0f, 0.5f, std::pow (10.0f, 0.075f));
    const auto vintageLowPass = Coeffs::fromArray (ArrayCoeffs::makeLowPass (sampleRate, belowNyquist (4500.0f, sampleRate)));
    const auto dcBlocker = BiquadCoefficients<double>::fromArray (
        juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (sampleRate, std::min (10.0, 0.45 * sampleRate), 0.707));

    for (size_t k = 0; k < 2; ++k)
    {
        auto& f = colourFilters[k];

        auto assign = [] (auto& filter, const auto& coefficients)
        {
            filter.reset();
            filter.setCoefficients (coefficients);
        };

        assign (f.tiltLowShelf, tiltLow);
        assign (f.tiltHighShelf, tiltHigh);
        assign (inputTransformerLowShelf[k], inLow);
        assign (inputTransformerHighShelf[k], inHigh);
        assign (f.outputTransformerLowBell, outLowBell);
        assign (f.outputTransformerMidBell, outMidBell);
        assign (f.outputTransformerHighShelf, outHigh);
        assign (vintageHarmonicsLowPass[k], vintageLowPass);
        assign (dcBlockers[k], dcBlocker);
        f.drivePresence.reset();
        f.depthShelf.reset();

        driveToneFilters[k].prepare ({ sampleRate, (juce::uint32) minimumCapacity, 1 });
        driveToneFilters[k].reset();
        driveToneFilters[k].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        driveToneFilters[k].setResonance (0.707f);
    }
}

void CompressorEngine::prepareSmoothers (const BlockControls& c, double sampleRate)
{
    const auto clamp01 = [] (float v) { return std::clamp (v, 0.0f, 1.0f); };
    const auto sr = sampleRate;
    const auto fast = (double) smoothingSeconds;

    resetSmoother (detailSmoother, sr, fast, detailSmoother.getTargetValue());
    resetSmoother (depthSmoother, sr, fast, depthSmoother.getTargetValue());
    resetSmoother (allModeAmount, sr, slowSmoothingSeconds, c.ratio > 50.0f ? 1.0f : 0.0f);
    resetSmoother (attackSmoother, sr, fast, c.attackMs);
    resetSmoother (releaseSmoother, sr, fast, c.releaseMs);
    resetSmoother (ratioSmoother, sr, fast, std::min (c.ratio, 50.0f));
    resetSmoother (releaseShapeSmoother, sr, fast, clamp01 (c.releaseShape));
    resetSmoother (inputGainSmoother, sr, fast, gainFromDb (c.inGainDb));
    resetSmoother (outputGainSmoother, sr, fast, gainFromDb (c.outGainDb));
    resetSmoother (inputTransformerAmount, sr, fast, c.inputTransformerOn ? 1.0f : 0.0f);
    resetSmoother (outputTransformerAmount, sr, fast, c.outputTransformerOn ? 1.0f : 0.0f);
    resetSmoother (vintageAmount, sr, slowSmoothingSeconds, vintageActive ? 1.0f : 0.0f);
    resetSmoother (driveSmoother, sr, fast, clamp01 (c.drive));
    resetSmoother (driveToneSmoother, sr, fast, clamp01 (c.drive));
    resetSmoother (drivePresenceSmoother, sr, fast, clamp01 (c.drive));
    resetSmoother (mixSmoother, sr, fast, clamp01 (c.mix));
    resetSmoother (linkSmoother, sr, fast, c.dualMonoOn ? 0.0f : 1.0f);
    resetSmoother (sideChainHighPassAmount, sr, fast, c.hpfIndex > 0 ? 1.0f : 0.0f);
    resetSmoother (sideChainLowPassFade, sr, fast, c.lpfIndex < lpfIndexOff ? 1.0f : 0.0f);
    resetSmoother (limiterModeFade, sr, limiterModeFadeSeconds, 1.0f);
    resetSmoother (limiterOnAmount, sr, fast, activeLimiterMode != 0 ? 1.0f : 0.0f);
    resetSmoother (limiterReleaseSmoother, sr, fast, limiterReleaseCoef);
    resetSmoother (bypassActiveGain, sr, fast, c.bypassOn ? 0.0f : 1.0f);
}

//==============================================================================
void CompressorEngine::processBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const auto chunk = std::min ((int) detailPerSample.size(), dryBuffer.getNumSamples());
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples == 0 || numChannels == 0 || chunk <= 0)
        return;

    if (numSamples <= chunk)
    {
        processCompressorBlock (buffer);
        return;
    }

    for (int start = 0; start < numSamples; start += chunk)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                        std::min (chunk, numSamples - start));
        processCompressorBlock (piece);
    }
}

void CompressorEngine::sanitiseInput (juce::AudioBuffer<float>& block) noexcept
{
    // A single NaN or infinity would otherwise live on in every filter state.
    // Four at a time: a sample whose exponent bits are all set is not finite
    // and becomes +0; every other sample keeps its bits.
    const auto exponentBits = _mm_set1_epi32 (0x7f800000);
    const auto n = block.getNumSamples();

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getWritePointer (ch);
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const auto v = _mm_loadu_ps (x + i);
            const auto exponent = _mm_and_si128 (_mm_castps_si128 (v), exponentBits);
            const auto notFinite = _mm_castsi128_ps (_mm_cmpeq_epi32 (exponent, exponentBits));
            _mm_storeu_ps (x + i, _mm_andnot_ps (notFinite, v));
        }

        for (; i < n; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
}

void CompressorEngine::processCompressorBlock (juce::AudioBuffer<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    const auto numChannels = std::min ({ block.getNumChannels(), dryBuffer.getNumChannels(), 2 });

    if (n <= 0 || numChannels <= 0)
        return;

    sanitiseInput (block);

    const auto c = readControls();
    const auto sr = sampleRateF();

    attackSmoother.setTargetValue (c.attackMs);
    releaseSmoother.setTargetValue (c.releaseMs);

    if (c.ratio > 50.0f)
    {
        allModeAmount.setTargetValue (1.0f);
    }
    else
    {
        ratioSmoother.setTargetValue (c.ratio);
        allModeAmount.setTargetValue (0.0f);
    }

    updateLimiterModeFadeOut (releaseSmoother.getCurrentValue());
    updateVintageSwitch (c.vintageRequested);
    requestLimiterMode (c.mode);
    bypassActiveGain.setTargetValue (c.bypassOn ? 0.0f : 1.0f);

    if (n > dryBuffer.getNumSamples())
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        dryBuffer.copyFrom (ch, 0, block, ch, 0, n);

    const auto clamp01 = [] (float v) { return std::clamp (v, 0.0f, 1.0f); };
    inputGainSmoother.setTargetValue (gainFromDb (c.inGainDb));
    outputGainSmoother.setTargetValue (gainFromDb (c.outGainDb));
    inputTransformerAmount.setTargetValue (c.inputTransformerOn ? 1.0f : 0.0f);
    outputTransformerAmount.setTargetValue (c.outputTransformerOn ? 1.0f : 0.0f);
    vintageAmount.setTargetValue (vintageActive ? 1.0f : 0.0f);
    driveSmoother.setTargetValue (clamp01 (c.drive));
    driveToneSmoother.setTargetValue (clamp01 (c.drive));
    drivePresenceSmoother.setTargetValue (clamp01 (c.drive));
    mixSmoother.setTargetValue (clamp01 (c.mix));
    sideChainHighPassAmount.setTargetValue (c.hpfIndex > 0 ? 1.0f : 0.0f);

    updateSideChainLowPassSwitch (c.lpfIndex);

    linkSmoother.setTargetValue (c.dualMonoOn ? 0.0f : 1.0f);
    releaseShapeSmoother.setTargetValue (clamp01 (c.releaseShape));

    updateFilterSelections (c, n, numChannels);

    detailRiseStepDb = 24.0f / sr;
    detailFallStepDb = 96.0f / sr;

    if ((size_t) n > detailPerSample.size() || (size_t) n > linkPerSample.size()
        || (size_t) n > detectorCoefficientBuffer.size() || n > scratch.getNumSamples())
        return;

    computeDetectorCoefficients (n);

    SampleRamps ramps;
    ramps.detailCurve = makeDetailCurve (detailSmoother.getCurrentValue());
    fillPerSampleControls (n, numChannels);
    ramps.linkValue = linkSmoother.getCurrentValue();

    drift.redraw (n);

    const auto rs = releaseShapeSmoother.getCurrentValue();

    if (! (rs == cachedReleaseShape))
    {
        releaseShapeCurveCache = makeReleaseShapeCurve (rs);
        cachedReleaseShape = rs;
    }

    ramps.stage = makeColourStage (c);
    ramps.driveMakeup = driveMakeupCache.get (-4.0f * driveSmoother.getCurrentValue());
    ramps.vintageMakeup = vintageMakeupCache.get (-5.0f * vintageAmount.getCurrentValue());

    ramps.inputGain = captureRamp (inputGainSmoother, inputGainRamp, n);
    ramps.inputTransformer = captureRamp (inputTransformerAmount, inputTransformerRamp, n);
    ramps.highPassAmount = captureRamp (sideChainHighPassAmount, highPassRamp, n);
    ramps.vintage = captureRamp (vintageAmount, vintageRamp, n);
    ramps.drive = captureRamp (driveSmoother, driveRamp, n);
    ramps.outputGain = captureRamp (outputGainSmoother, outputGainRamp, n);
    ramps.outputTransformer = captureRamp (outputTransformerAmount, outputTransformerRamp, n);
    ramps.lowPassFade.values = scratch.getReadPointer (lowPassFadeRamp);
    ramps.lowPassActiveSamples = runLowPassSwitch (n);
    ramps.mix.capture (mixSmoother);
    ramps.bypass.capture (bypassActiveGain);
    ramps.limiterFade.capture (limiterModeFade);

    smallestGains = { 1.0f, 1.0f };

    if (numChannels >= 2)
        runStereoInputStage (block, ramps);
    else
        runInputStage (block, numChannels, ramps);

    if (numChannels >= 2)
        runStereoDetectors (n, c, ramps);
    else
        runMonoDetector (n, c, ramps);

    runOutputStage (block, numChannels, ramps);

    applyDcBlockers (block);
    applyLimiter (block);
    publishGainReduction (numChannels);
    applyMixAndMeasure (block, c, ramps);
}

//==============================================================================
void CompressorEngine::updateLimiterModeFadeOut (float releaseMs) noexcept
{
    const auto sr = sampleRateF();

    if (limiterModeFadeState == 1 && limiterModeFade.getCurrentValue() <= 1.0e-4f)
    {
        if (requestedLimiterMode != activeLimiterMode)
        {
            activeLimiterMode = requestedLimiterMode;
            std::fill (limiterGains.begin(), limiterGains.end(), 1.0f);
            linkedLimiterGain = 1.0f;
            limiterReleaseCoef = onePoleCoefficient (activeLimiterMode == 2 ? 0.01f : 0.15f, sr);
            limiterOnAmount.setTargetValue (activeLimiterMode != 0 ? 1.0f : 0.0f);
            limiterReleaseSmoother.setTargetValue (limiterReleaseCoef);
        }

        vintageGainDb = { 0.0f, 0.0f };
        lastChannelGains = { 1.0f, 1.0f };
        detailGains = { 1.0f, 1.0f };
        detailGainsDb = { 0.0f, 0.0f };
        linkedDetector.envelope = 0.0f;

        for (auto& d : channelDetectors)
            d.envelope = 0.0f;

        slowReleaseCoef = onePoleCoefficient (std::max (120.0f, 2.5f * releaseMs) / 1000.0f, sr);
        detailRiseStepDb = 24.0f / sr;
        detailFallStepDb = 96.0f / sr;
        limiterModeFade.setTargetValue (1.0f);
        limiterModeFadeState = 2;
    }
    else if (limiterModeFadeState == 2 && limiterModeFade.getCurrentValue() >= 0.9999f)
    {
        limiterModeFadeState = 0;
    }
}

void CompressorEngine::updateVintageSwitch (bool vintageRequested) noexcept
{
    if (vintageRequested == vintageActive)
        return;

    for (size_t k = 0; k < 2; ++k)
    {
        vintageRampStartGains[k] = lastChannelGains[k];
        vintageRampCounters[k] = vintageRampLength;
        const auto grDrift = drift.gain (AnalogueDrift::gainReduction, (int) k);
        vintageGainDb[k] = dB (std::max (1.0e-12f, lastChannelGains[k] / std::max (1.0e-12f, grDrift)));
    }

    vintageActive = vintageRequested;
}

void CompressorEngine::requestLimiterMode (int mode) noexcept
{
    if (mode == activeLimiterMode)
        return;

    requestedLimiterMode = mode;

    if (limiterModeFadeState == 0 || limiterModeFadeState == 2)
    {
        limiterModeFadeState = 1;
        limiterModeFade.setTargetValue (0.0f);
    }
}

void CompressorEngine::updateSideChainLowPassSwitch (int lpfIndex) noexcept
{
    auto restartLowPasses = [this] (int counter)
    {
        for (auto& pair : sideChainFilters)
            pair.resetLowPass();

        sideChainLowPassFade.setCurrentAndTargetValue (0.0f);
        sideChainLowPassWarmUpCounter = counter;
    };

    if (lpfIndex < lpfIndexOff)
    {
        switch (sideChainLowPassState)
        {
            case 0:
                restartLowPasses (sideChainLowPassWarmUpSamples);
                sideChainLowPassState = 1;
                break;
            case 3:
                sideChainLowPassFade.setTargetValue (1.0f);
                sideChainLowPassState = 2;
                break;
            case 2:
                sideChainLowPassFade.setTargetValue (1.0f);
                break;
            default:
                break;
        }
    }
    else
    {
        if (sideChainLowPassState == 1)
        {
            restartLowPasses (0);
            sideChainLowPassState = 0;
        }
        else if (sideChainLowPassState == 2)
        {
            sideChainLowPassFade.setTargetValue (0.0f);
            sideChainLowPassState = 3;
        }
    }
}

// Returns true when the fade-out has ended: the low-passes are then reset and
// stay unused until the switch turns on again.
bool CompressorEngine::sideChainLowPassSwitchStep() noexcept
{
    if (sideChainLowPassState == 1)
    {
        if (--sideChainLowPassWarmUpCounter <= 0)
        {
            sideChainLowPassFade.setTargetValue (1.0f);
            sideChainLowPassState = 2;
        }
    }
    else if (sideChainLowPassState == 3)
    {
        if (! sideChainLowPassFade.isSmoothing() && sideChainLowPassFade.getCurrentValue() <= 1.0e-6f)
        {
            sideChainLowPassState = 0;
            return true;
        }
    }

    return false;
}

void CompressorEngine::updateFilterSelections (const BlockControls& c, int n, int numChannels) noexcept
{
    const auto sr = sampleRateF();

    if (c.hpfIndex > 0 && (std::abs (c.hpfHz - sideChainHighPassHz) > 0.25f || sideChainHighPassHz <= 0.0f))
    {
        sideChainHighPassCoefficients = sideChainHighPassTable[(size_t) c.hpfIndex];

        for (auto& pair : sideChainFilters)
            pair.highPass.setCoefficients (sideChainHighPassCoefficients);

        sideChainHighPassHz = c.hpfHz;
    }

    if (c.lpfIndex < lpfIndexOff)
    {
        const auto f = std::clamp (c.lpfHz, 20.0f, 0.45f * std::max (1.0f, sr));

        if (std::abs (f - sideChainLowPassHz) > 0.25f || sideChainLowPassHz <= 0.0f)
        {
            sideChainLowPassCoefficients = sideChainLowPassTable[(size_t) c.lpfIndex];

            for (auto& pair : sideChainFilters)
                pair.lowPass.setCoefficients (sideChainLowPassCoefficients);

            sideChainLowPassHz = f;
        }
    }

    detailSmoother.setTargetValue (c.detail);
    depthSmoother.setTargetValue (c.depth);
    depthSmoother.skip (n);

    const auto depthIndex = depthToShelfIndex (depthSmoother.getCurrentValue());

    if (depthIndex != depthShelfIndex)
    {
        depthShelfIndex = depthIndex;

        for (int k = 0; k < numChannels; ++k)
            colourFilters[(size_t) k].depthShelf.setCoefficients (depthShelfTable[(size_t) depthIndex]);
    }

    const auto tonedChannels = std::min (numChannels, 2);

    driveToneSmoother.skip (n);
    const auto tone = driveToneSmoother.getCurrentValue();
    const auto cutoff = belowNyquist (tone <= 0.5f ? juce::jmap (tone, 0.0f, 0.5f, 19000.0f, 12000.0f) : 12000.0f,
                                      currentSampleRate);

    if (cutoff != driveToneCutoffHz)
    {
        driveToneCutoffHz = cutoff;

        for (int k = 0; k < tonedChannels; ++k)
            driveToneFilters[(size_t) k].setCutoffFrequency (cutoff);
    }

    drivePresenceSmoother.skip (n);
    const auto presenceIndex = driveToPresenceIndex (5.0f * drivePresenceSmoother.getCurrentValue());

    if (presenceIndex != drivePresenceIndex)
    {
        drivePresenceIndex = presenceIndex;

        for (int k = 0; k < tonedChannels; ++k)
            colourFilters[(size_t) k].drivePresence.setCoefficients (drivePresenceTable[(size_t) presenceIndex]);
    }
}

void CompressorEngine::computeDetectorCoefficients (int n) noexcept
{
    const auto sr = sampleRateF();
    const auto keyFor = [sr] (float a, float r, float q, float t, float m) { return std::array<float, 6> { a, r, q, t, m, sr }; };

    const auto anyRamping = attackSmoother.isSmoothing() || releaseSmoother.isSmoothing() || ratioSmoother.isSmoothing()
                            || vintageAmount.isSmoothing() || allModeAmount.isSmoothing();

    if (! anyRamping && detectorCoefficientKeyValid
        && keyFor (attackSmoother.getCurrentValue(), releaseSmoother.getCurrentValue(), ratioSmoother.getCurrentValue(),
                   1.0f + 2.0f * vintageAmount.getCurrentValue(), allModeAmount.getCurrentValue())
               == detectorCoefficientKey)
    {
        attackSmoother.skip (n);
        releaseSmoother.skip (n);
        ratioSmoother.skip (n);
        allModeAmount.skip (n);
        detectorCoefficientPhase = (detectorCoefficientPhase + n) % 16;
        detectorCoefficientsPerSample = false;
        return;
    }

    detectorCoefficientsPerSample = true;
    auto vintage = vintageAmount;
    auto& rec = currentDetectorCoefficients;

    for (int i = 0; i < n; ++i)
    {
        const auto v = vintage.getNextValue();
        const auto t = 1.0f + 2.0f * v;
        const auto a = attackSmoother.getNextValue();
        const auto r = releaseSmoother.getNextValue();
        const auto q = ratioSmoother.getNextValue();
        const auto m = allModeAmount.getNextValue();

        rec.allMode = m;
        rec.thresholdDb = -13.0f - 6.0f * m;

        if (detectorCoefficientPhase == 0)
        {
            const auto key = keyFor (a, r, q, t, m);

            if (! detectorCoefficientKeyValid || key != detectorCoefficientKey)
            {
                detectorCoefficientKey = key;
                detectorCoefficientKeyValid = true;

                rec.releaseMs = r;
                rec.ratio = (66.0f - q) * m + q;
                rec.attackSec = std::max (2.0e-5f, a * t / 1000.0f);
                rec.releaseSec = std::max (0.02f, r / 1000.0f);
                rec.thresholdGain = gainFromDb (rec.thresholdDb);
                rec.attackCoef = onePoleCoefficient ((1.0f - (1.0f - 0.6f) * m) * rec.attackSec, sr);
                rec.fastAttackCoef = onePoleCoefficient (std::max (2.0e-5f, 0.4f * rec.attackSec), sr);
                rec.releaseCoef = onePoleCoefficient (rec.releaseSec, sr);
                rec.slowReleaseCoef = onePoleCoefficient (std::max (120.0f, 2.5f * r) / 1000.0f, sr);
            }
        }

        detectorCoefficientBuffer[(size_t) i] = rec;
        detectorCoefficientPhase = (detectorCoefficientPhase + 1) % 16;
    }
}

void CompressorEngine::fillPerSampleControls (int n, int numChannels) noexcept
{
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
}

OutputColourStage CompressorEngine::makeColourStage (const BlockControls& c) noexcept
{
    OutputColourStage stage;
    const auto d = std::clamp (c.drive, 0.0f, 1.0f);
    stage.driveScale = d < 0.5f ? 0.5f : juce::jmap (d, 0.5f, 1.0f, 0.5f, 1.25f);

    const auto g = c.inGainDb;
    const auto s = g > 10.0f ? std::clamp (1.0f - (g - 10.0f) / 60.0f, 0.35f, 1.0f) : 1.0f;
    stage.satGainA = std::max (0.01f, 1.2f * s);
    stage.satGainB = std::max (0.01f, 1.4f * s);
    stage.satBlend = std::clamp (0.85f * s, 0.25f, 0.85f);
    stage.inverseSatGainA = 1.0f / stage.satGainA;
    stage.inverseSatGainB = 1.0f / stage.satGainB;
    stage.allModeGain = gainFromDb (3.8f);
    stage.driveAmount = driveSmoother.getCurrentValue();
    return stage;
}

//==============================================================================
float CompressorEngine::applyVintageSwitchRamp (int channel, float gain) noexcept
{
    auto& counter = vintageRampCounters[(size_t) channel];

    if (counter <= 0)
        return gain;

    --counter;
    return ((float) counter / (float) vintageRampLength) * (vintageRampStartGains[(size_t) channel] - gain) + gain;
}

namespace
{
// The Detail boost state s moves toward the target with a one-pole, its steps
// limited to the rise and fall rates.
struct DetailSlew
{
    float riseCoef, releaseCoef, fallStepDb, riseStepDb;

    float step (float& s, float targetDb) const noexcept
    {
        const auto tau = std::clamp (targetDb, 0.0f, 12.0f);

        if (tau == 0.0f && s == 0.0f)
            return 0.0f; // at rest: the step would be exactly 0

        const auto coefficient = tau > s ? riseCoef : releaseCoef;
        const auto delta = std::clamp ((1.0f - coefficient) * (tau - s), -fallStepDb, riseStepDb);
        s = std::clamp (s + delta, 0.0f, 12.0f);
        return s;
    }
};
} // namespace

float CompressorEngine::slewDetailGain (int channel, float targetDb) noexcept
{
    if (channel > 1)
        return std::clamp (targetDb, 0.0f, 12.0f);

    const DetailSlew slew { detailRiseCoef, slowReleaseCoef, detailFallStepDb, detailRiseStepDb };
    return slew.step (detailGainsDb[(size_t) channel], targetDb);
}

namespace
{
// Exactly decibelsToGainOrZero, without the pow call for the common 0 dB.
float gainFromDbSkippingUnity (float dBValue) noexcept
{
    return dBValue == 0.0f ? 1.0f : decibelsToGainOrZero (dBValue);
}

// Exactly dB (std::clamp (gain, 1.0e-12f, 1.0f)), without the log call for a
// gain of 1 (no reduction), whose level is exactly 0 dB.
float reductionDb (float gain) noexcept
{
    const auto clamped = std::clamp (gain, 1.0e-12f, 1.0f);
    return clamped == 1.0f ? 0.0f : dB (clamped);
}

// A detector's envelope in dB; in silence the envelope stops moving, and so
// does the log.
float envelopeDb (RememberedResult& memo, const EnvelopeDetector& d) noexcept
{
    return memo.get (d.envelope + 1.0e-12f, dB);
}

float hardKneeGain (float levelDb, float thresholdDb, float ratio) noexcept
{
    return levelDb > thresholdDb ? decibelsToGainOrZero ((levelDb - thresholdDb) / ratio + thresholdDb - levelDb) : 1.0f;
}

float vintageGainStep (float stateDb, float targetDb, float attackCoef, float releaseCoef) noexcept
{
    const auto coefficient = stateDb > targetDb ? attackCoef : releaseCoef;
    return coefficient * (stateDb - targetDb) + targetDb;
}

float vintageLevel (float s, float g) noexcept { return 0.3f * std::abs (s * g) + 0.7f * std::abs (s); }
} // namespace

CompressorEngine::PerSampleValues CompressorEngine::captureRamp (Smoother& s, int scratchChannel, int n) noexcept
{
    PerSampleValues v;

    if (s.isSmoothing())
    {
        auto* values = scratch.getWritePointer (scratchChannel);

        for (int i = 0; i < n; ++i)
            values[i] = s.getNextValue();

        v.values = values;
    }
    else
    {
        v.constant = s.getCurrentValue();
    }

    return v;
}

// Runs the low-pass fade and the per-sample part of its switch for the block.
// Returns how many leading samples the low-pass is in use for.
int CompressorEngine::runLowPassSwitch (int n) noexcept
{
    auto* fade = scratch.getWritePointer (lowPassFadeRamp);
    int activeSamples = sideChainLowPassState != 0 ? n : 0;

    // Off or on with the fade at rest, the switch has nothing to do this block.
    if ((sideChainLowPassState == 0 || sideChainLowPassState == 2) && ! sideChainLowPassFade.isSmoothing())
    {
        std::fill (fade, fade + n, sideChainLowPassFade.getTargetValue());
        return activeSamples;
    }

    for (int i = 0; i < n; ++i)
    {
        fade[i] = sideChainLowPassFade.getNextValue();

        if (sideChainLowPassSwitchStep())
            activeSamples = i + 1;
    }

    return activeSamples;
}

namespace
{
// One drift gain gliding toward its target, one step per sample.
struct DriftTrack
{
    float gain = 1.0f, target = 1.0f, c = 0.0f, d = 1.0f;

    DriftTrack() = default;
    DriftTrack (AnalogueDrift& drift, AnalogueDrift::Row row, int channel) noexcept
        : gain (drift.driftGains[(size_t) row][(size_t) channel]),
          target (drift.driftTargets[(size_t) row][(size_t) channel]),
          c (drift.driftSmoothingCoef),
          d (1.0f - drift.driftSmoothingCoef)
    {
    }

    float next() noexcept { return gain = c * gain + d * target; }

    void advance (int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            next();
    }

    void storeInto (AnalogueDrift& drift, AnalogueDrift::Row row, int channel) const noexcept
    {
        drift.driftGains[(size_t) row][(size_t) channel] = gain;
    }
};

void advanceUnusedDrift (AnalogueDrift& drift, AnalogueDrift::Row row, int firstChannel, int n) noexcept
{
    for (int ch = firstChannel; ch < 2; ++ch)
    {
        DriftTrack t (drift, row, ch);
        t.advance (n);
        t.storeInto (drift, row, ch);
    }
}
} // namespace

namespace
{
// Both channels' DriftTrack in one register.
struct DriftTrack2
{
    stereo::Lanes gain, target, c, d;

    DriftTrack2 (const AnalogueDrift& drift, AnalogueDrift::Row row) noexcept
        : gain (stereo::set (drift.driftGains[(size_t) row][0], drift.driftGains[(size_t) row][1])),
          target (stereo::set (drift.driftTargets[(size_t) row][0], drift.driftTargets[(size_t) row][1])),
          c (stereo::broadcast (drift.driftSmoothingCoef)),
          d (stereo::broadcast (1.0f - drift.driftSmoothingCoef))
    {
    }

    stereo::Lanes next() noexcept
    {
        using namespace stereo;
        return gain = c * gain + d * target;
    }

    void storeInto (AnalogueDrift& drift, AnalogueDrift::Row row) const noexcept
    {
        drift.driftGains[(size_t) row][0] = stereo::left (gain);
        drift.driftGains[(size_t) row][1] = stereo::right (gain);
    }
};
// The output stage's filters of both channels as lane pairs, in the order
// harmonics, presence, the three output-transformer sections, depth, tilt.
struct StereoColourFilters
{
    struct Pairs
    {
        stereo::Biquad2 harmonics, presence, lowBell, midBell, transformerShelf, depthShelf, tiltLow, tiltHigh;
    } pairs;

    // Loads the pairs from the channels' filters, or stores their state back.
    void transfer (std::array<ColourChannelFilters, 2>& f, std::array<Biquad<float>, 2>& harmonicsFilters, bool load) noexcept
    {
        auto transferPair = [load] (stereo::Biquad2& pair, Biquad<float>& a, Biquad<float>& b)
        {
            if (load)
                pair.load (a, b);
            else
                pair.store (a, b);
        };

        auto& p = pairs;
        transferPair (p.harmonics, harmonicsFilters[0], harmonicsFilters[1]);
        transferPair (p.presence, f[0].drivePresence, f[1].drivePresence);
        transferPair (p.lowBell, f[0].outputTransformerLowBell, f[1].outputTransformerLowBell);
        transferPair (p.midBell, f[0].outputTransformerMidBell, f[1].outputTransformerMidBell);
        transferPair (p.transformerShelf, f[0].outputTransformerHighShelf, f[1].outputTransformerHighShelf);
        transferPair (p.depthShelf, f[0].depthShelf, f[1].depthShelf);
        transferPair (p.tiltLow, f[0].tiltLowShelf, f[1].tiltLowShelf);
        transferPair (p.tiltHigh, f[0].tiltHighShelf, f[1].tiltHighShelf);
    }
};
} // namespace

void CompressorEngine::runStereoInputStage (juce::AudioBuffer<float>& block, SampleRamps& r) noexcept
{
    // The loop without the input transformer or the side-chain low-pass, for
    // blocks where it does not run for a single sample.
    const auto transformerEngaged = r.inputTransformer.ramping() || r.inputTransformer.constant > 1.0e-6f;
    const auto lowPassEngaged = r.lowPassActiveSamples > 0;

    if (transformerEngaged)
    {
        if (lowPassEngaged)
            runStereoInputPass<true, true> (block, r);
        else
            runStereoInputPass<true, false> (block, r);
    }
    else
    {
        if (lowPassEngaged)
            runStereoInputPass<false, true> (block, r);
        else
            runStereoInputPass<false, false> (block, r);
    }
}

template <bool transformerEngaged, bool lowPassEngaged>
void CompressorEngine::runStereoInputPass (juce::AudioBuffer<float>& block, SampleRamps& r) noexcept
{
    using namespace stereo;
    const auto n = block.getNumSamples();
    float* x[2] { block.getWritePointer (0), block.getWritePointer (1) };
    float* s[2] { scratch.getWritePointer (sideChain0), scratch.getWritePointer (sideChain1) };
    DriftTrack2 inputDrift (drift, AnalogueDrift::input);
    DriftTrack2 transformerDrift (drift, AnalogueDrift::inputTransformer);
    Biquad2 lowShelf, highShelf, highPass, lowPass;
    lowShelf.load (inputTransformerLowShelf[0], inputTransformerLowShelf[1]);
    highShelf.load (inputTransformerHighShelf[0], inputTransformerHighShelf[1]);
    highPass.load (sideChainFilters[0].highPass, sideChainFilters[1].highPass);
    lowPass.load (sideChainFilters[0].lowPass, sideChainFilters[1].lowPass);
    const auto one = broadcast (1.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto dIn = inputDrift.next();
        const auto D = transformerDrift.next();
        auto xk = broadcast (r.inputGain[i]) * set (x[0][i], x[1][i]) * dIn;
        const auto t = r.inputTransformer[i];

        if (transformerEngaged && t > 1.0e-6f)
        {
            const auto v = r.vintage[i];
            Lanes pre, driveFactor;

            if (r.vintage.ramping())
            {
                const auto vv = broadcast (v);
                pre = ((one - D) * vv + D) * xk;
                driveFactor = (D - one) * vv + one;
            }
            else
            {
                pre = v >= 0.5f ? xk : D * xk;
                driveFactor = v >= 0.5f ? D : one;
            }

            const auto y = highShelf.processSample (lowShelf.processSample (pre));
            const auto saturated = broadcast (0.93f) * y + broadcast (0.07f) * padeTanh (broadcast (1.7f) * y * driveFactor);
            const auto tt = broadcast (t);
            xk = tt * saturated + (one - tt) * xk;
        }

        x[0][i] = left (xk);
        x[1][i] = right (xk);

        const auto O = broadcast (r.highPassAmount[i]);
        auto sk = (one - O) * xk + O * highPass.processSample (xk);

        if (lowPassEngaged && i < r.lowPassActiveSamples)
        {
            const auto F = broadcast (r.lowPassFade.values[i]);
            sk = (one - F) * sk + F * lowPass.processSample (sk);
        }

        s[0][i] = left (sk);
        s[1][i] = right (sk);
    }

    inputDrift.storeInto (drift, AnalogueDrift::input);
    transformerDrift.storeInto (drift, AnalogueDrift::inputTransformer);
    lowShelf.store (inputTransformerLowShelf[0], inputTransformerLowShelf[1]);
    highShelf.store (inputTransformerHighShelf[0], inputTransformerHighShelf[1]);
    highPass.store (sideChainFilters[0].highPass, sideChainFilters[1].highPass);
    lowPass.store (sideChainFilters[0].lowPass, sideChainFilters[1].lowPass);
}

void CompressorEngine::runStereoOutputStage (juce::AudioBuffer<float>& block, SampleRamps& r) noexcept
{
    // A stage held off for the whole block never runs its branch; the loop
    // without it keeps the filters it does run in registers.
    const auto saturationEngaged = r.vintage.ramping() || r.vintage.constant > 1.0e-6f || r.drive.ramping()
                                   || r.drive.constant > 0.0f || detectorCoefficientsPerSample
                                   || currentDetectorCoefficients.allMode > 1.0e-6f;
    const auto transformerEngaged = r.outputTransformer.ramping() || r.outputTransformer.constant > 1.0e-6f;

    if (saturationEngaged)
    {
        if (transformerEngaged)
            runStereoOutputPass<true, true> (block, r);
        else
            runStereoOutputPass<true, false> (block, r);
    }
    else
    {
        if (transformerEngaged)
            runStereoOutputPass<false, true> (block, r);
        else
            runStereoOutputPass<false, false> (block, r);
    }
}

template <bool saturationEngaged, bool transformerEngaged>
void CompressorEngine::runStereoOutputPass (juce::AudioBuffer<float>& block, SampleRamps& r) noexcept
{
    using namespace stereo;
    const auto n = block.getNumSamples();
    auto stage = r.stage;
    float* x[2] { block.getWritePointer (0), block.getWritePointer (1) };
    const float* gains[2] { scratch.getReadPointer (gains0), scratch.getReadPointer (gains1) };
    const float* detail[2] { scratch.getReadPointer (detailGains0), scratch.getReadPointer (detailGains1) };
    DriftTrack2 transformerDrift (drift, AnalogueDrift::outputTransformer);
    DriftTrack2 outputDrift (drift, AnalogueDrift::output);

    StereoColourFilters filters;
    filters.transfer (colourFilters, vintageHarmonicsLowPass, true);
    auto& [harmonics, presence, lowBell, midBell, transformerShelf, depthShelf, tiltLow, tiltHigh] = filters.pairs;

    const auto one = broadcast (1.0f);
    const auto satGainA = broadcast (stage.satGainA), inverseSatGainA = broadcast (stage.inverseSatGainA);
    const auto satGainB = broadcast (stage.satGainB), inverseSatGainB = broadcast (stage.inverseSatGainB);
    const auto satBlend = broadcast (stage.satBlend), satRest = broadcast (1.0f - stage.satBlend);

    for (int i = 0; i < n; ++i)
    {
        const auto dOut = outputDrift.next();
        const auto dTransformer = transformerDrift.next();
        const auto v = r.vintage[i];
        stage.driveAmount = r.drive[i];
        const auto driveMakeup = r.drive.ramping() ? decibelsToGainOrZero (-4.0f * stage.driveAmount) : r.driveMakeup;
        const auto vintageMakeup = r.vintage.ramping() ? decibelsToGainOrZero (-5.0f * v) : r.vintageMakeup;
        const auto allMode = recordAt (i).allMode;

        auto y = set (x[0][i], x[1][i]) * set (gains[0][i], gains[1][i]);

        if (saturationEngaged && v > 1.0e-6f)
        {
            const auto h = padeTanh (broadcast (1.1f) * y);
            y = y + broadcast (v) * harmonics.processSample (broadcast (0.5f) * h * h + broadcast (0.7f) * h);
        }

        // OutputColourStage::process for both channels.
        const auto dg = set (detail[0][i], detail[1][i]);
        auto m = padeTanh (broadcast (1.04f) * (dg * y)) / broadcast (1.04f);

        if (saturationEngaged && allMode > 1.0e-6f)
        {
            const auto t1 = padeTanh (satGainA * dg * y) * inverseSatGainA;
            const auto t2 = satBlend * padeTanh (satGainB * t1) * inverseSatGainB + satRest * t1;
            auto all = broadcast (1.6f) * padeTanh (t2) + broadcast (0.6f) * padeTanh (t2 * t2 * t2);

            if (allMode < 0.999999f)
                all = m + (all - m) * broadcast (allMode);

            m = all;
        }

        if (saturationEngaged && stage.driveAmount > 0.0f)
            m = set (stage.drive (left (m), driveToneFilters[0], driveMakeup),
                     stage.drive (right (m), driveToneFilters[1], driveMakeup));

        auto u = presence.processSample (m);
        const auto tOut = r.outputTransformer[i];

        if (transformerEngaged && tOut > 1.0e-6f)
        {
            const auto e = transformerShelf.processSample (midBell.processSample (lowBell.processSample (u * dTransformer)));
            const auto tt = broadcast (tOut);
            u = tt * e + (one - tt) * u;
        }

        u = depthShelf.processSample (u);
        u = tiltHigh.processSample (tiltLow.processSample (u));

        const auto gainOut = broadcast ((stage.allModeGain - 1.0f) * allMode + 1.0f) * u * dOut
                             * broadcast (r.outputGain[i]) * broadcast (vintageMakeup);
        x[0][i] = left (gainOut);
        x[1][i] = right (gainOut);
    }

    transformerDrift.storeInto (drift, AnalogueDrift::outputTransformer);
    outputDrift.storeInto (drift, AnalogueDrift::output);
    filters.transfer (colourFilters, vintageHarmonicsLowPass, false);
}

void CompressorEngine::runInputStage (juce::AudioBuffer<float>& block, int numChannels, SampleRamps& r) noexcept
{
    const auto n = block.getNumSamples();

    for (int k = 0; k < numChannels; ++k)
    {
        const auto ku = (size_t) k;
        auto* x = block.getWritePointer (k);
        auto* s = scratch.getWritePointer (sideChain0 + k);
        DriftTrack inputDrift (drift, AnalogueDrift::input, k);
        DriftTrack transformerDrift (drift, AnalogueDrift::inputTransformer, k);
        auto lowShelf = inputTransformerLowShelf[ku];
        auto highShelf = inputTransformerHighShelf[ku];
        auto highPass = sideChainFilters[ku].highPass;
        auto lowPass = sideChainFilters[ku].lowPass;

        for (int i = 0; i < n; ++i)
        {
            const auto dIn = inputDrift.next();
            const auto D = transformerDrift.next();
            auto xk = r.inputGain[i] * x[i] * dIn;
            const auto t = r.inputTransformer[i];

            if (t > 1.0e-6f)
            {
                const auto v = r.vintage[i];
                float pre, driveFactor;

                if (r.vintage.ramping())
                {
                    pre = ((1.0f - D) * v + D) * xk;
                    driveFactor = (D - 1.0f) * v + 1.0f;
                }
                else
                {
                    // Settled at one end: vintage drifts the saturation drive,
                    // otherwise the level into the shelves.
                    pre = v >= 0.5f ? xk : D * xk;
                    driveFactor = v >= 0.5f ? D : 1.0f;
                }

                const auto y = highShelf.processSample (lowShelf.processSample (pre));
                xk = t * inputTransformerSaturate (y, driveFactor) + (1.0f - t) * xk;
            }

            x[i] = xk;

            const auto O = r.highPassAmount[i];
            auto sk = (1.0f - O) * xk + O * highPass.processSample (xk);

            if (i < r.lowPassActiveSamples)
            {
                const auto F = r.lowPassFade.values[i];
                sk = (1.0f - F) * sk + F * lowPass.processSample (sk);
            }

            s[i] = sk;
        }

        inputDrift.storeInto (drift, AnalogueDrift::input, k);
        transformerDrift.storeInto (drift, AnalogueDrift::inputTransformer, k);
        inputTransformerLowShelf[ku] = lowShelf;
        inputTransformerHighShelf[ku] = highShelf;
        sideChainFilters[ku].highPass = highPass;
        sideChainFilters[ku].lowPass = lowPass;
    }

    advanceUnusedDrift (drift, AnalogueDrift::input, numChannels, n);
    advanceUnusedDrift (drift, AnalogueDrift::inputTransformer, numChannels, n);

    // A switch that has turned off leaves its filters at rest.
    if (sideChainLowPassState == 0)
        for (auto& pair : sideChainFilters)
            pair.resetLowPass();
}

ReleaseContext CompressorEngine::makeReleaseContext (const BlockControls& c, const ReleaseShapeCurve& curve,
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
    ctx.sampleRate = sampleRateF();
    return ctx;
}

void CompressorEngine::runStereoDetectors (int n, const BlockControls& c, SampleRamps& r) noexcept
{
    if (vintageActive)
        runStereoDetectorPass<true> (n, c, r);
    else
        runStereoDetectorPass<false> (n, c, r);
}

template <bool vintage>
void CompressorEngine::runStereoDetectorPass (int n, const BlockControls& c, SampleRamps& r) noexcept
{
    const float* s[2] { scratch.getReadPointer (sideChain0), scratch.getReadPointer (sideChain1) };
    float* gainsOut[2] { scratch.getWritePointer (gains0), scratch.getWritePointer (gains1) };
    float* detailOut[2] { scratch.getWritePointer (detailGains0), scratch.getWritePointer (detailGains1) };

    ReleaseShapeCurve curve = releaseShapeCurveCache;
    auto ctx = makeReleaseContext (c, curve, false);

    DriftTrack grDrift[2] { { drift, AnalogueDrift::gainReduction, 0 }, { drift, AnalogueDrift::gainReduction, 1 } };

    // The state lives in locals for the loop, so the stores to the output
    // arrays cannot force it to be reloaded.
    auto linked = linkedDetector;
    auto channel = channelDetectors;
    auto lastGains = lastChannelGains;
    auto smallest = smallestGains;
    auto vintageDb = vintageGainDb;
    auto boostGains = detailGains;
    auto boostDb = detailGainsDb;
    DetailSlew slew { detailRiseCoef, slowReleaseCoef, detailFallStepDb, detailRiseStepDb };
    RememberedResult levelMemo[3];

    for (int i = 0; i < n; ++i)
    {
        const auto& rec = recordAt (i);
        slew.releaseCoef = rec.slowReleaseCoef;
        ctx.record = &rec;

        const float grDriftGain[2] { grDrift[0].next(), grDrift[1].next() };
        const auto L = linkRamping ? linkPerSample[(size_t) i] : r.linkValue;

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
        const auto eL = envelopeDb (levelMemo[2], linked);
        float e[2] { eL, eL };
        const auto& detail = detailRamping ? makeDetailCurve (detailPerSample[(size_t) i]) : r.detailCurve;

        if (! fullyLinked)
        {
            e[0] = envelopeDb (levelMemo[0], channel[0]);
            e[1] = envelopeDb (levelMemo[1], channel[1]);
        }

        float gain[2];

        if (vintage)
        {
            const auto knee = 15.0f * std::abs (curve.x) + 3.0f;
            const auto gL = softKneeGain (eL, T, R, knee);

            if (L >= 0.999999f)
            {
                const auto target = reductionDb (gL);
                const auto state = vintageGainStep ((vintageDb[0] + vintageDb[1]) / 2.0f, target,
                                                    vintageGainAttackCoef, vintageGainReleaseCoef);
                vintageDb = { state, state };
                gain[0] = gain[1] = gainFromDbSkippingUnity (state);
            }
            else
            {
                for (size_t k = 0; k < 2; ++k)
                {
                    const auto h = (1.0f - L) * softKneeGain (e[k], T, R, knee) + L * gL;
                    const auto target = reductionDb (h);
                    vintageDb[k] = vintageGainStep (vintageDb[k], target, vintageGainAttackCoef,
                                                        vintageGainReleaseCoef);
                    gain[k] = gainFromDbSkippingUnity (vintageDb[k]);
                }
            }
        }
        else
        {
            const auto gL = hardKneeGain (eL, T, R);

            if (fullyLinked)
            {
                gain[0] = gain[1] = gL;
            }
            else
            {
                gain[0] = (1.0f - L) * hardKneeGain (e[0], T, R) + L * gL;
                gain[1] = (1.0f - L) * hardKneeGain (e[1], T, R) + L * gL;
            }
        }

        for (int k = 0; k < 2; ++k)
        {
            const auto ku = (size_t) k;
            auto g = gain[k] * grDriftGain[k];
            if (vintageRampCounters[ku] > 0)
                g = applyVintageSwitchRamp (k, g);

            smallest[ku] = std::min (smallest[ku], g);
            lastGains[ku] = g;
            gainsOut[k][i] = g;
        }

        const auto bL = detailBoostDb (eL, T, detail);

        if (L >= 0.999f)
        {
            const auto t0 = fullyLinked ? bL : (1.0f - L) * detailBoostDb (e[0], T, detail) + L * bL;
            boostGains[0] = gainFromDbSkippingUnity (slew.step (boostDb[0], t0));
            boostDb[1] = boostDb[0];
            boostGains[1] = boostGains[0];
        }
        else
        {
            for (int k = 0; k < 2; ++k)
            {
                const auto tk = (1.0f - L) * detailBoostDb (e[k], T, detail) + L * bL;
                boostGains[(size_t) k] = gainFromDbSkippingUnity (slew.step (boostDb[(size_t) k], tk));
            }
        }

        detailOut[0][i] = boostGains[0];
        detailOut[1][i] = boostGains[1];
    }

    grDrift[0].storeInto (drift, AnalogueDrift::gainReduction, 0);
    grDrift[1].storeInto (drift, AnalogueDrift::gainReduction, 1);
    linkedDetector = linked;
    channelDetectors = channel;
    lastChannelGains = lastGains;
    smallestGains = smallest;
    vintageGainDb = vintageDb;
    detailGains = boostGains;
    detailGainsDb = boostDb;

    if (n > 0)
        slowReleaseCoef = slew.releaseCoef;
}

void CompressorEngine::runMonoDetector (int n, const BlockControls& c, SampleRamps& r) noexcept
{
    const auto* s = scratch.getReadPointer (sideChain0);
    auto* gainsOut = scratch.getWritePointer (gains0);
    auto* detailOut = scratch.getWritePointer (detailGains0);

    ReleaseShapeCurve curve = releaseShapeCurveCache;
    auto ctx = makeReleaseContext (c, curve, c.releaseAltMode);

    const auto vintage = vintageActive;
    auto& detector = channelDetectors[0];
    DriftTrack grDrift (drift, AnalogueDrift::gainReduction, 0);
    RememberedResult levelMemo;

    for (int i = 0; i < n; ++i)
    {
        const auto& rec = recordAt (i);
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
        const auto e = envelopeDb (levelMemo, detector);
        float gain;

        if (vintage)
        {
            const auto knee = 15.0f * std::abs (curve.x) + 3.0f;
            const auto target = reductionDb (softKneeGain (e, T, R, knee));
            vintageGainDb[0] = vintageGainStep (vintageGainDb[0], target, vintageGainAttackCoef, vintageGainReleaseCoef);
            gain = gainFromDbSkippingUnity (vintageGainDb[0]);
        }
        else
        {
            gain = hardKneeGain (e, T, R);
        }

        gain = applyVintageSwitchRamp (0, gain * grDriftGain);
        smallestGains[0] = std::min (smallestGains[0], gain);
        lastChannelGains[0] = gain;
        gainsOut[i] = gain;

        const auto& detail = detailRamping ? makeDetailCurve (detailPerSample[(size_t) i]) : r.detailCurve;
        detailGains[0] = gainFromDbSkippingUnity (slewDetailGain (0, detailBoostDb (e, T, detail)));
        detailOut[i] = detailGains[0];
    }

    grDrift.storeInto (drift, AnalogueDrift::gainReduction, 0);
    advanceUnusedDrift (drift, AnalogueDrift::gainReduction, 1, n);
}

template <int numChannels>
void CompressorEngine::runOutputChannels (juce::AudioBuffer<float>& block, SampleRamps& r) noexcept
{
    // The channels run side by side in one loop: their filter chains are
    // independent, which keeps the processor busy.
    const auto n = block.getNumSamples();
    auto stage = r.stage;
    float* x[numChannels];
    const float* gains[numChannels];
    const float* detail[numChannels];
    DriftTrack transformerDrift[numChannels], outputDrift[numChannels];
    ColourChannelFilters filters[numChannels];
    Biquad<float> harmonics[numChannels];

    for (int k = 0; k < numChannels; ++k)
    {
        x[k] = block.getWritePointer (k);
        gains[k] = scratch.getReadPointer (gains0 + k);
        detail[k] = scratch.getReadPointer (detailGains0 + k);
        transformerDrift[k] = DriftTrack (drift, AnalogueDrift::outputTransformer, k);
        outputDrift[k] = DriftTrack (drift, AnalogueDrift::output, k);
        filters[k] = colourFilters[(size_t) k];
        harmonics[k] = vintageHarmonicsLowPass[(size_t) k];
    }

    for (int i = 0; i < n; ++i)
    {
        const auto v = r.vintage[i];
        stage.driveAmount = r.drive[i];
        const auto driveMakeup = r.drive.ramping() ? decibelsToGainOrZero (-4.0f * stage.driveAmount) : r.driveMakeup;
        const auto vintageMakeup = r.vintage.ramping() ? decibelsToGainOrZero (-5.0f * v) : r.vintageMakeup;
        const auto outGain = r.outputGain[i];
        const auto outTransformer = r.outputTransformer[i];
        const auto allMode = recordAt (i).allMode;

        for (int k = 0; k < numChannels; ++k)
        {
            const auto dOut = outputDrift[k].next();
            const auto dTransformer = transformerDrift[k].next();
            auto y = x[k][i] * gains[k][i];

            if (v > 1.0e-6f)
            {
                const auto h = padeTanh (1.1f * y);
                y += v * harmonics[k].processSample (0.5f * h * h + 0.7f * h);
            }

            x[k][i] = stage.process (y, filters[k], driveToneFilters[(size_t) k], detail[k][i], outGain, outTransformer,
                                     driveMakeup, allMode, dTransformer, dOut)
                      * vintageMakeup;
        }
    }

    for (int k = 0; k < numChannels; ++k)
    {
        transformerDrift[k].storeInto (drift, AnalogueDrift::outputTransformer, k);
        outputDrift[k].storeInto (drift, AnalogueDrift::output, k);
        colourFilters[(size_t) k] = filters[k];
        vintageHarmonicsLowPass[(size_t) k] = harmonics[k];
    }
}

void CompressorEngine::runOutputStage (juce::AudioBuffer<float>& block, int numChannels, SampleRamps& r) noexcept
{
    if (numChannels >= 2)
        runStereoOutputStage (block, r);
    else
        runOutputChannels<1> (block, r);

    advanceUnusedDrift (drift, AnalogueDrift::outputTransformer, numChannels, block.getNumSamples());
    advanceUnusedDrift (drift, AnalogueDrift::output, numChannels, block.getNumSamples());
}

//==============================================================================
void CompressorEngine::applyDcBlockers (juce::AudioBuffer<float>& block) noexcept
{
    const auto channels = std::min (block.getNumChannels(), 2);
    const auto n = block.getNumSamples();

    if (channels == 2)
    {
        stereo::Biquad2d filter;
        filter.load (dcBlockers[0], dcBlockers[1]);
        auto* x0 = block.getWritePointer (0);
        auto* x1 = block.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const auto y = filter.processSample (_mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, x1[i], x0[i])));
            const auto f = _mm_cvtpd_ps (y);
            x0[i] = _mm_cvtss_f32 (f);
            x1[i] = _mm_cvtss_f32 (_mm_shuffle_ps (f, f, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        filter.store (dcBlockers[0], dcBlockers[1]);
        return;
    }

    for (int k = 0; k < channels; ++k)
    {
        auto filter = dcBlockers[(size_t) k];
        auto* x = block.getWritePointer (k);

        for (int i = 0; i < n; ++i)
            x[i] = (float) filter.processSample ((double) x[i]);

        dcBlockers[(size_t) k] = filter;
    }
}

void CompressorEngine::applyLimiter (juce::AudioBuffer<float>& block) noexcept
{
    const auto n = block.getNumSamples();

    if (! (limiterOnAmount.getCurrentValue() > 1.0e-6f || limiterOnAmount.getTargetValue() > 1.0e-6f))
    {
        limiterOnAmount.skip (n);
        limiterReleaseSmoother.skip (n);
        std::fill (limiterGains.begin(), limiterGains.end(), 1.0f);
        linkedLimiterGain = 1.0f;
        return;
    }

    RampedValue release;
    release.capture (limiterReleaseSmoother);

    if (block.getNumChannels() >= 2 && limiterGains.size() >= 2)
    {
        // Lanes: channel 0, channel 1, and the linked gain in lane 2; each lane
        // computes limiterGainFor exactly.
        using namespace stereo;
        auto* x0 = block.getWritePointer (0);
        auto* x1 = block.getWritePointer (1);
        Lanes gains { _mm_set_ps (1.0f, linkedLimiterGain, limiterGains[1], limiterGains[0]) };
        const auto ceiling = broadcast (limiterCeiling), clipLevel = broadcast (limiterClipLevel);
        const auto one = broadcast (1.0f), tiny = broadcast (1.0e-20f);
        const auto clipLanes = [clipLevel] (Lanes v) { return max (min (v, clipLevel), Lanes { _mm_sub_ps (_mm_setzero_ps(), clipLevel.v) }); };

        // Settled controls are read once, so the loop does not reload them
        // after every store to the block.
        const auto settled = ! release.ramping && ! limiterOnAmount.isSmoothing() && ! linkRamping;
        const auto settledRelease = release.value;
        const auto settledOn = limiterOnAmount.getTargetValue();
        const auto settledLink = linkSmoother.getCurrentValue();

        const auto runLoop = [&] (auto settledTag)
        {
            constexpr bool isSettled = decltype (settledTag)::value;

            for (int i = 0; i < n; ++i)
            {
                const auto rel = broadcast (isSettled ? settledRelease : release.next());
                const auto on = isSettled ? settledOn : limiterOnAmount.getNextValue();
                const auto L = std::clamp (
                    isSettled ? settledLink : (linkRamping ? linkPerSample[(size_t) i] : linkSmoother.getCurrentValue()),
                    0.0f, 1.0f);
                const auto a0 = x0[i], a1 = x1[i];

                const auto peaks = Lanes { _mm_set_ps (0.0f, std::max (std::abs (a0), std::abs (a1)), std::abs (a1), std::abs (a0)) };
                auto g = select (greaterThan (peaks, ceiling), ceiling / max (tiny, peaks), one);
                g = select (greaterOrEqual (g, gains), (one - rel) * g + rel * gains, g);
                gains = g;

                const auto a = set (a0, a1);
                const Lanes linkedGain { _mm_shuffle_ps (g.v, g.v, _MM_SHUFFLE (2, 2, 2, 2)) };
                const auto linkValue = broadcast (L);
                const auto limited = a + broadcast (on) * (linkValue * clipLanes (linkedGain * a)
                                                           + (one - linkValue) * clipLanes (g * a) - a);
                x0[i] = left (limited);
                x1[i] = right (limited);
            }
        };

        if (settled)
            runLoop (std::true_type {});
        else
            runLoop (std::false_type {});

        limiterGains[0] = left (gains);
        limiterGains[1] = right (gains);
        linkedLimiterGain = _mm_cvtss_f32 (_mm_shuffle_ps (gains.v, gains.v, _MM_SHUFFLE (2, 2, 2, 2)));
    }
    else
    {
        auto* x0 = block.getWritePointer (0);

        for (int i = 0; i < n; ++i)
        {
            const auto rel = release.next();
            const auto on = limiterOnAmount.getNextValue();
            limiterGains[0] = limiterGainFor (std::abs (x0[i]), limiterGains[0], rel);
            x0[i] = x0[i] + on * (clip (limiterGains[0] * x0[i]) - x0[i]);
        }
    }

    if (! release.ramping)
        limiterReleaseSmoother.skip (n);
}

void CompressorEngine::publishGainReduction (int numChannels) noexcept
{
    // The smallest gain of the block gives the largest reduction: the dB
    // conversion is monotonic, so it is converted once per block.
    const auto toDb = [] (float g) { return std::clamp (gainToDecibelsFloored (g, -80.0f), -80.0f, 0.0f); };
    const auto gr0 = toDb (smallestGains[0]);
    const auto gr1 = numChannels >= 2 ? toDb (smallestGains[1]) : gr0;
    meterFeed.gainReductionDb[0].store (gr0, std::memory_order_release);
    meterFeed.gainReductionDb[1].store (gr1, std::memory_order_release);
}

namespace
{
// The dry/wet mix of one channel with a wet amount that holds for the block,
// four samples at a time, returning the channel's peak. Each sample is the same
// (1 - wet) dry + wet x as the per-sample loop, and the peak is the same
// maximum: no |o| is negative zero, and a NaN never wins (max takes the
// running peak then, as std::max does).
float mixSettledChannel (float* x, const float* dry, int n, float wet) noexcept
{
    const auto dryGain = _mm_set1_ps (1.0f - wet), wetGain = _mm_set1_ps (wet);
    const auto signBit = _mm_set1_ps (-0.0f);
    auto peaks = _mm_setzero_ps();
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto o =
            _mm_add_ps (_mm_mul_ps (dryGain, _mm_loadu_ps (dry + i)), _mm_mul_ps (wetGain, _mm_loadu_ps (x + i)));
        _mm_storeu_ps (x + i, o);
        peaks = _mm_max_ps (_mm_andnot_ps (signBit, o), peaks);
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, peaks);
    auto peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));

    for (; i < n; ++i)
    {
        const auto o = (1.0f - wet) * dry[i] + wet * x[i];
        x[i] = o;
        peak = std::max (peak, std::abs (o));
    }

    return peak;
}
} // namespace

void CompressorEngine::applyMixAndMeasure (juce::AudioBuffer<float>& block, const BlockControls& c,
                                           SampleRamps& r) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min (block.getNumChannels(), 2);
    float* x[2] { block.getWritePointer (0), channels > 1 ? block.getWritePointer (1) : nullptr };
    const float* dry[2] { dryBuffer.getReadPointer (0), channels > 1 ? dryBuffer.getReadPointer (1) : nullptr };
    float peak[2] { 0.0f, 0.0f };
    const auto settled = ! c.wobbleOn && ! r.mix.ramping && ! r.bypass.ramping && ! r.limiterFade.ramping;

    if (settled)
    {
        const auto wet = r.bypass.value * r.mix.value * r.limiterFade.value;

        for (int k = 0; k < channels; ++k)
            peak[k] = mixSettledChannel (x[k], dry[k], n, wet);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto mix = r.mix.next();
            const auto b = r.bypass.next();
            const auto f = r.limiterFade.next();
            const auto wet = b * mix * f;

            if (c.wobbleOn)
            {
                const auto w0 = nextWobbleSample (wobblePhases[0], 641u, 0);
                x[0][i] = biasedSaturate (x[0][i], 1.008f + 0.004f * w0, 0.0012f * w0, 0.01f);

                if (channels > 1)
                {
                    const auto w1 = nextWobbleSample (wobblePhases[1], 797u, 1);
                    x[1][i] = biasedSaturate (x[1][i], 1.008f + 0.004f * w1, 0.0012f * w1, 0.01f);
                }
            }

            for (int k = 0; k < channels; ++k)
            {
                const auto o = (1.0f - wet) * dry[k][i] + wet * x[k][i];
                x[k][i] = o;
                peak[k] = std::max (peak[k], std::abs (o));
            }
        }
    }

    if (channels < 2)
        peak[1] = peak[0];

    meterFeed.peakLevelDb[0].store (gainToDecibelsFloored (peak[0], -100.0f), std::memory_order_release);
    meterFeed.peakLevelDb[1].store (gainToDecibelsFloored (peak[1], -100.0f), std::memory_order_release);
    meterFeed.meterUpdateCount.fetch_add (1);
}
