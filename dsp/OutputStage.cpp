#include "dsp/OutputStage.h"

#include "dsp/DriftTrack.h"
#include "dsp/FilterDesign.h"
#include "dsp/StereoColourFilters.h"

namespace
{
constexpr float driveToneResonance = 0.707f;

float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

float toneCutoffFor (float tone, double sampleRate) noexcept
{
    return filterDesign::belowNyquist (tone <= 0.5f ? juce::jmap (tone, 0.0f, 0.5f, 19000.0f, 12000.0f) : 12000.0f,
                                       sampleRate);
}
} // namespace

//==============================================================================
void OutputStage::buildTables (double rate)
{
    using ArrayCoeffs = juce::dsp::IIR::ArrayCoefficients<double>;
    using Coeffs = BiquadCoefficients<double>;

    for (size_t k = 0; k < 256; ++k)
    {
        const auto t = (float) k / 255.0f;
        depthShelfTable[k] = Coeffs::fromArray (
            ArrayCoeffs::makeLowShelf (rate, 90.0f, 0.707f, decibelsToGainOrZero (t * 48.0f - 24.0f)));
        drivePresenceTable[k] = Coeffs::fromArray (
            ArrayCoeffs::makePeakFilter (rate, 1500.0f, 0.707f, decibelsToGainOrZero (t * 5.0f)));
    }
}

void OutputStage::prepareFixedFilters (double rate)
{
    using namespace filterDesign;
    const auto tiltLow = lowShelf<double> (rate, 90.0f, 0.7f, std::pow (10.0f, 0.075f));
    const auto tiltHigh = highShelf<double> (rate, 10000.0f, 0.7f, std::pow (10.0f, -0.05f));
    const auto outLowBell = bell<double> (rate, 150.0f, 0.707f, std::pow (10.0f, 0.1f));
    const auto outMidBell = bell<double> (rate, 750.0f, 0.5f, std::pow (10.0f, 0.05f));
    const auto outHigh = highShelf<double> (rate, 1500.0f, 0.5f, std::pow (10.0f, 0.075f));
    const auto vintageLowPass = Coeffs::fromArray (ArrayCoeffs::makeLowPass (rate, belowNyquist (4500.0f, rate)));

    for (size_t k = 0; k < 2; ++k)
    {
        auto& f = colourFilters[k];
        resetWith (f.tiltLowShelf, tiltLow);
        resetWith (f.tiltHighShelf, tiltHigh);
        resetWith (f.outputTransformerLowBell, outLowBell);
        resetWith (f.outputTransformerMidBell, outMidBell);
        resetWith (f.outputTransformerHighShelf, outHigh);
        resetWith (vintageHarmonicsLowPass[k], vintageLowPass);
    }
}

void OutputStage::prepare (double rate, int stretchLength, const BlockControls& c)
{
    sampleRate = rate;
    buildTables (rate);
    prepareFixedFilters (rate);

    const auto fast = (double) controlSmoothingSeconds;
    resetSmoother (depthSmoother, rate, fast, depthSmoother.getTargetValue());
    resetSmoother (driveSmoother, rate, fast, clamp01 (c.drive));
    resetSmoother (driveToneSmoother, rate, fast, clamp01 (c.drive));
    resetSmoother (drivePresenceSmoother, rate, fast, clamp01 (c.drive));
    resetSmoother (outputGainSmoother, rate, fast, decibelsToGainOrZero (c.outGainDb));
    resetSmoother (outputTransformerAmount, rate, fast, c.outputTransformerOn ? 1.0f : 0.0f);

    const auto tone = driveToneSmoother.getCurrentValue();
    driveToneCutoffHz = filterDesign::belowNyquist (tone <= 0.5f ? 19000.0f - 14000.0f * tone : 12000.0f, rate);

    for (auto& f : driveToneFilters)
        f.setCutoff (rate, driveToneCutoffHz, driveToneResonance);

    drivePresenceIndex = driveToPresenceIndex (5.0f * drivePresenceSmoother.getCurrentValue());
    depthShelfIndex = depthToShelfIndex (c.depth);

    for (auto& f : colourFilters)
    {
        f.drivePresence.setCoefficients (drivePresenceTable[(size_t) drivePresenceIndex]);
        f.depthShelf.setCoefficients (depthShelfTable[(size_t) depthShelfIndex]);
    }

    driveRamp.prepare (stretchLength);
    outputGainRamp.prepare (stretchLength);
    outputTransformerRamp.prepare (stretchLength);

    for (auto& row : harmonicsInput)
        row.resize ((size_t) stretchLength, 0.0f);

    allModeRow.resize ((size_t) stretchLength, 0.0f);
    driveAmountRow.resize ((size_t) stretchLength, 0.0f);
    driveMakeupRow.resize ((size_t) stretchLength, 0.0f);
    reset();
}

void OutputStage::reset() noexcept
{
    for (size_t k = 0; k < 2; ++k)
    {
        colourFilters[k].reset();
        vintageHarmonicsLowPass[k].reset();
        driveToneFilters[k].reset();
    }
}

void OutputStage::updateFilterSelections (const BlockControls& c, int n, int numChannels) noexcept
{
    depthSmoother.setTargetValue (c.depth);
    depthSmoother.skip (n);
    const auto depthIndex = depthToShelfIndex (depthSmoother.getCurrentValue());

    if (depthIndex != depthShelfIndex)
    {
        depthShelfIndex = depthIndex;

        for (int k = 0; k < numChannels; ++k)
            colourFilters[(size_t) k].depthShelf.setCoefficients (depthShelfTable[(size_t) depthIndex]);
    }

    driveToneSmoother.skip (n);
    const auto cutoff = toneCutoffFor (driveToneSmoother.getCurrentValue(), sampleRate);

    if (cutoff != driveToneCutoffHz)
    {
        driveToneCutoffHz = cutoff;

        for (int k = 0; k < numChannels; ++k)
            driveToneFilters[(size_t) k].setCutoff (sampleRate, cutoff, driveToneResonance);
    }

    drivePresenceSmoother.skip (n);
    const auto presenceIndex = driveToPresenceIndex (5.0f * drivePresenceSmoother.getCurrentValue());

    if (presenceIndex != drivePresenceIndex)
    {
        drivePresenceIndex = presenceIndex;

        for (int k = 0; k < numChannels; ++k)
            colourFilters[(size_t) k].drivePresence.setCoefficients (drivePresenceTable[(size_t) presenceIndex]);
    }
}

OutputColourStage OutputStage::makeColourStage (const BlockControls& c) const noexcept
{
    OutputColourStage stage;
    const auto d = clamp01 (c.drive);
    stage.driveScale = d < 0.5f ? 0.5f : juce::jmap (d, 0.5f, 1.0f, 0.5f, 1.25f);

    // A hot input drives the saturators less hard.
    const auto g = c.inGainDb;
    const auto s = g > 10.0f ? std::clamp (1.0f - (g - 10.0f) / 60.0f, 0.35f, 1.0f) : 1.0f;
    stage.satGainA = std::max (0.01f, 1.2f * s);
    stage.satGainB = std::max (0.01f, 1.4f * s);
    stage.satBlend = std::clamp (0.85f * s, 0.25f, 0.85f);
    stage.inverseSatGainA = 1.0f / stage.satGainA;
    stage.inverseSatGainB = 1.0f / stage.satGainB;
    stage.allModeGain = decibelsToGainOrZero (3.8f);
    stage.driveAmount = driveSmoother.getCurrentValue();
    return stage;
}

void OutputStage::beginBlock (const BlockControls& c, int n, int numChannels, float vintageAmount) noexcept
{
    outputGainSmoother.setTargetValue (decibelsToGainOrZero (c.outGainDb));
    outputTransformerAmount.setTargetValue (c.outputTransformerOn ? 1.0f : 0.0f);
    driveSmoother.setTargetValue (clamp01 (c.drive));
    driveToneSmoother.setTargetValue (clamp01 (c.drive));
    drivePresenceSmoother.setTargetValue (clamp01 (c.drive));

    updateFilterSelections (c, n, std::min (numChannels, 2));
    driveRamp.beginBlock (driveSmoother);
    outputGainRamp.beginBlock (outputGainSmoother);
    outputTransformerRamp.beginBlock (outputTransformerAmount);

    blockStage = makeColourStage (c);
    driveMakeup = driveMakeupCache.get (-4.0f * driveSmoother.getCurrentValue());
    vintageMakeup = vintageMakeupCache.get (-5.0f * vintageAmount);
}

void OutputStage::process (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                           const float* const* detailGains, const PerSampleValues& vintage,
                           const DetectorRecords& track, AnalogueDrift& drift) noexcept
{
    const auto n = (int) block.getNumSamples();
    Ramps r;
    r.vintage = vintage;
    r.drive = driveRamp.capture (driveSmoother, n);
    r.outputGain = outputGainRamp.capture (outputGainSmoother, n);
    r.outputTransformer = outputTransformerRamp.capture (outputTransformerAmount, n);

    if (block.getNumChannels() < 2)
    {
        processMono (block, gains, detailGains, r, track, drift);
    }
    else
    {
        // A stage held off for the whole block never runs its branch; the loop
        // without it keeps the filters it does run in registers.
        const auto saturationEngaged = r.vintage.ramping() || r.vintage.constant > 1.0e-6f || r.drive.ramping()
                                       || r.drive.constant > 0.0f || track.variesPerSample()
                                       || track.current().allMode > 1.0e-6f;
        const auto transformerEngaged = r.outputTransformer.ramping() || r.outputTransformer.constant > 1.0e-6f;

        if (! saturationEngaged && ! r.outputTransformer.ramping() && ! r.outputGain.ramping())
        {
            if (transformerEngaged)
                processStereoSettled<true> (block, gains, detailGains, r, track, drift);
            else
                processStereoSettled<false> (block, gains, detailGains, r, track, drift);
        }
        else if (saturationEngaged)
        {
            if (transformerEngaged)
                processStereo<true, true> (block, gains, detailGains, r, track, drift);
            else
                processStereo<true, false> (block, gains, detailGains, r, track, drift);
        }
        else
        {
            if (transformerEngaged)
                processStereo<false, true> (block, gains, detailGains, r, track, drift);
            else
                processStereo<false, false> (block, gains, detailGains, r, track, drift);
        }
    }

    const auto channels = (int) block.getNumChannels();
    advanceUnusedDrift (drift, AnalogueDrift::outputTransformer, channels, n);
    advanceUnusedDrift (drift, AnalogueDrift::output, channels, n);
}

namespace
{
// x *= g, and (when harmonics is given) the vintage harmonics filter's input
// for each sample.
void applyGainAndHarmonicsInput (float* x, const float* g, float* harmonics, int n) noexcept
{
    using namespace stereo;
    inFours (n, [=] (int i, int count)
    {
        const auto y = loadFour (x + i, count) * loadFour (g + i, count);
        storeFour (x + i, y, count);

        if (harmonics != nullptr)
        {
            const auto h = padeTanh (broadcast (1.1f) * y);
            storeFour (harmonics + i, broadcast (0.5f) * h * h + broadcast (0.7f) * h, count);
        }
    });
}

inline stereo::Lanes plainSaturation (stereo::Lanes dg, stereo::Lanes y) noexcept
{
    using namespace stereo;
    return padeTanh (broadcast (1.04f) * (dg * y)) / broadcast (1.04f);
}

void saturateInPlace (float* x, const float* d, int n) noexcept
{
    using namespace stereo;
    inFours (n, [=] (int i, int count)
             { storeFour (x + i, plainSaturation (loadFour (d + i, count), loadFour (x + i, count)), count); });
}

// The all-mode saturator blended with the plain one by each sample's amount.
struct AllModeSaturator
{
    stereo::Lanes satGainA, inverseSatGainA, satGainB, inverseSatGainB, satBlend, satRest;

    void processChannel (float* x, const float* d, const float* allMode, int n) const noexcept
    {
        using namespace stereo;
        inFours (n, [&] (int i, int count)
        {
            const auto y = loadFour (x + i, count);
            const auto dg = loadFour (d + i, count);
            const auto amount = loadFour (allMode + i, count);
            const auto m = plainSaturation (dg, y);
            const auto t1 = padeTanh (satGainA * dg * y) * inverseSatGainA;
            const auto t2 = satBlend * padeTanh (satGainB * t1) * inverseSatGainB + satRest * t1;
            const auto all = broadcast (1.6f) * padeTanh (t2) + broadcast (0.6f) * padeTanh (t2 * t2 * t2);
            const auto blended = m + (all - m) * amount;
            const auto partial = greaterThan (broadcast (0.999999f), amount);
            const auto mixed = select (partial, blended, all);
            storeFour (x + i, select (greaterThan (amount, broadcast (1.0e-6f)), mixed, m), count);
        });
    }
};
} // namespace

template <bool saturationEngaged, bool transformerEngaged>
void OutputStage::processStereo (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                                 const float* const* detail, const Ramps& r, const DetectorRecords& track,
                                 AnalogueDrift& drift) noexcept
{
    using namespace stereo;
    const auto n = (int) block.getNumSamples();
    auto stage = blockStage;
    float* x[2] { block.getChannelPointer (0), block.getChannelPointer (1) };
    DriftTrack2 transformerDrift (drift, AnalogueDrift::outputTransformer);
    DriftTrack2 outputDrift (drift, AnalogueDrift::output);

    StereoColourFilters filters;
    filters.transfer (colourFilters, vintageHarmonicsLowPass, true);
    auto& [harmonics, presence, lowBell, midBell, transformerShelf, depthShelf, tiltLow, tiltHigh] = filters.pairs;

    const auto satGainA = broadcast (stage.satGainA), inverseSatGainA = broadcast (stage.inverseSatGainA);
    const auto satGainB = broadcast (stage.satGainB), inverseSatGainB = broadcast (stage.inverseSatGainB);
    const auto satBlend = broadcast (stage.satBlend), satRest = broadcast (1.0f - stage.satBlend);
    TptLowPass2 driveTone;
    driveTone.load (driveToneFilters[0], driveToneFilters[1]);

    // The saturators run in passes around their two recursive filters (the
    // harmonics low-pass and the Drive tone): the free-running parts go four
    // samples of one channel at a time, the recursive ones sample by sample.
    // Each sample sees the same operations in the same order as in one loop.
    const auto vintageEngaged = saturationEngaged && (r.vintage.ramping() || r.vintage.constant > 1.0e-6f);
    const auto allModeEngaged = saturationEngaged && (track.variesPerSample() || track.current().allMode > 1.0e-6f);
    const auto driveEngaged = saturationEngaged && (r.drive.ramping() || r.drive.constant > 0.0f);

    for (int k = 0; k < 2; ++k)
        applyGainAndHarmonicsInput (x[k], gains[k], vintageEngaged ? harmonicsInput[(size_t) k].data() : nullptr, n);

    if (vintageEngaged)
    {
        const float* h[2] { harmonicsInput[0].data(), harmonicsInput[1].data() };

        for (int i = 0; i < n; ++i)
        {
            const auto v = r.vintage[i];

            if (v > 1.0e-6f)
            {
                const auto y = set (x[0][i], x[1][i]) + broadcast (v) * harmonics.processSample (set (h[0][i], h[1][i]));
                x[0][i] = left (y);
                x[1][i] = right (y);
            }
        }
    }

    if (allModeEngaged)
    {
        for (int i = 0; i < n; ++i)
            allModeRow[(size_t) i] = track.at (i).allMode;

        const AllModeSaturator all { satGainA, inverseSatGainA, satGainB, inverseSatGainB, satBlend, satRest };

        for (int k = 0; k < 2; ++k)
            all.processChannel (x[k], detail[k], allModeRow.data(), n);
    }
    else
    {
        for (int k = 0; k < 2; ++k)
            saturateInPlace (x[k], detail[k], n);
    }

    if (driveEngaged)
    {
        // The Drive shaper and its output saturation run four samples at a
        // time around the tone filter, which alone goes sample by sample.
        float* gainRow = allModeRow.data();
        float* amountRow = driveAmountRow.data();
        float* makeupRow = driveMakeupRow.data();
        float* tone[2] { harmonicsInput[0].data(), harmonicsInput[1].data() };

        for (int i = 0; i < n; ++i)
        {
            stage.driveAmount = r.drive[i];
            gainRow[i] = stage.driveInputGain();
            amountRow[i] = stage.driveAmount;
            makeupRow[i] = r.drive.ramping() ? decibelsToGainOrZero (-4.0f * stage.driveAmount) : driveMakeup;
        }

        for (int k = 0; k < 2; ++k)
            inFours (n, [&] (int i, int count)
                     { storeFour (tone[k] + i, OutputColourStage::driveShape (loadFour (x[k] + i, count), loadFour (gainRow + i, count)), count); });

        for (int i = 0; i < n; ++i)
        {
            if (amountRow[i] > 0.0f)
            {
                const auto in = set (tone[0][i], tone[1][i]);
                const auto lp = referenceForm ? driveTone.processSample (in) : driveTone.processSampleStateSpace (in);
                tone[0][i] = left (lp);
                tone[1][i] = right (lp);
            }
        }

        for (int k = 0; k < 2; ++k)
            inFours (n, [&] (int i, int count)
            {
                const auto m = loadFour (x[k] + i, count);
                const auto d = loadFour (amountRow + i, count);
                const auto out = OutputColourStage::driveFinish (m, loadFour (tone[k] + i, count), d, loadFour (makeupRow + i, count));
                storeFour (x[k] + i, select (greaterThan (d, broadcast (0.0f)), out, m), count);
            });
    }

    struct Source
    {
        float* const* x;
        const Ramps& r;
        const DetectorRecords& track;
        DriftTrack2 &outputDrift, &transformerDrift;
        float allModeGain, vintageMakeup;

        __m128d input (int i) const noexcept { return _mm_cvtps_pd (set (x[0][i], x[1][i]).v); }
        bool transformerOn (int i) const noexcept { return transformerEngaged && r.outputTransformer[i] > 1.0e-6f; }
        float transformerAmount (int i) const noexcept { return r.outputTransformer[i]; }
        __m128d nextTransformerDrift() noexcept { return _mm_cvtps_pd (transformerDrift.next().v); }

        void output (int i, __m128d u) noexcept
        {
            const auto dOut = outputDrift.next();
            const auto vMakeup = r.vintage.ramping() ? decibelsToGainOrZero (-5.0f * r.vintage[i]) : vintageMakeup;
            const auto allMode = track.at (i).allMode;
            const auto gainOut = broadcast ((allModeGain - 1.0f) * allMode + 1.0f) * Lanes { _mm_cvtpd_ps (u) } * dOut
                                 * broadcast (r.outputGain[i]) * broadcast (vMakeup);
            x[0][i] = left (gainOut);
            x[1][i] = right (gainOut);
        }
    } source { x, r, track, outputDrift, transformerDrift, stage.allModeGain, vintageMakeup };

    runOutputFilters (filters.pairs, n, true, source);

    transformerDrift.storeInto (drift, AnalogueDrift::outputTransformer);
    outputDrift.storeInto (drift, AnalogueDrift::output);
    filters.transfer (colourFilters, vintageHarmonicsLowPass, false);
    driveTone.store (driveToneFilters[0], driveToneFilters[1]);
}

namespace
{
// padeTanh (1.04 d x g) / 1.04, four samples of one channel at a time, as the
// per-sample stage computes it.
void saturateChannel (float* x, const float* g, const float* d, int n) noexcept
{
    using namespace stereo;
    inFours (n, [=] (int i, int count)
             { storeFour (x + i, plainSaturation (loadFour (d + i, count), loadFour (x + i, count) * loadFour (g + i, count)), count); });
}

// A filter whose coefficients are the identity and whose state is at rest
// gives its input back exactly.
bool isRestingIdentity (const Biquad<double>& f) noexcept
{
    const auto& c = f.coefficients.c;
    return c[0] == 1.0 && c[1] == c[3] && c[2] == c[4] && f.s1 == 0.0 && f.s2 == 0.0;
}
} // namespace

// All controls settled and the saturators beyond the plain one held off: the
// saturation runs four samples at a time per channel, then the filters.
template <bool transformerEngaged>
void OutputStage::processStereoSettled (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                                        const float* const* detail, const Ramps& r,
                                        const DetectorRecords& track, AnalogueDrift& drift) noexcept
{
    using namespace stereo;
    const auto n = (int) block.getNumSamples();
    float* x[2] { block.getChannelPointer (0), block.getChannelPointer (1) };

    for (int k = 0; k < 2; ++k)
        saturateChannel (x[k], gains[k], detail[k], n);

    const auto skipPresence = isRestingIdentity (colourFilters[0].drivePresence)
                              && isRestingIdentity (colourFilters[1].drivePresence);
    DriftTrack2 transformerDrift (drift, AnalogueDrift::outputTransformer);
    DriftTrack2 outputDrift (drift, AnalogueDrift::output);
    StereoColourFilters filters;
    filters.transfer (colourFilters, vintageHarmonicsLowPass, true);

    struct Source
    {
        float* const* x;
        DriftTrack2 &outputDrift, &transformerDrift;
        bool transformerEngagedNow;
        float amount;
        Lanes allModeFactor, outGain, makeup;

        __m128d input (int i) const noexcept { return _mm_cvtps_pd (set (x[0][i], x[1][i]).v); }
        bool transformerOn (int) const noexcept { return transformerEngagedNow; }
        float transformerAmount (int) const noexcept { return amount; }
        __m128d nextTransformerDrift() noexcept { return _mm_cvtps_pd (transformerDrift.next().v); }

        void output (int i, __m128d u) noexcept
        {
            const auto gainOut = allModeFactor * Lanes { _mm_cvtpd_ps (u) } * outputDrift.next() * outGain * makeup;
            x[0][i] = left (gainOut);
            x[1][i] = right (gainOut);
        }
    };

    const auto tOut = r.outputTransformer.constant;
    Source source { x,
                    outputDrift,
                    transformerDrift,
                    transformerEngaged && tOut > 1.0e-6f,
                    tOut,
                    broadcast ((blockStage.allModeGain - 1.0f) * track.current().allMode + 1.0f),
                    broadcast (r.outputGain.constant),
                    broadcast (vintageMakeup) };

    runOutputFilters (filters.pairs, n, ! skipPresence, source);

    transformerDrift.storeInto (drift, AnalogueDrift::outputTransformer);
    outputDrift.storeInto (drift, AnalogueDrift::output);
    filters.transfer (colourFilters, vintageHarmonicsLowPass, false);
}

void OutputStage::processMono (const juce::dsp::AudioBlock<float>& block, const float* const* gains,
                               const float* const* detail, const Ramps& r, const DetectorRecords& track,
                               AnalogueDrift& drift) noexcept
{
    const auto n = (int) block.getNumSamples();
    auto stage = blockStage;
    auto* x = block.getChannelPointer (0);
    DriftTrack transformerDrift (drift, AnalogueDrift::outputTransformer, 0);
    DriftTrack outputDrift (drift, AnalogueDrift::output, 0);
    auto filters = colourFilters[0];
    auto harmonics = vintageHarmonicsLowPass[0];

    for (int i = 0; i < n; ++i)
    {
        const auto v = r.vintage[i];
        stage.driveAmount = r.drive[i];
        const auto makeup = r.drive.ramping() ? decibelsToGainOrZero (-4.0f * stage.driveAmount) : driveMakeup;
        const auto vMakeup = r.vintage.ramping() ? decibelsToGainOrZero (-5.0f * v) : vintageMakeup;
        const auto dOut = outputDrift.next();
        const auto dTransformer = transformerDrift.next();
        auto y = x[i] * gains[0][i];

        if (v > 1.0e-6f)
        {
            const auto h = padeTanh (1.1f * y);
            y += v * harmonics.processSample (0.5f * h * h + 0.7f * h);
        }

        x[i] = stage.process (y, filters, driveToneFilters[0], detail[0][i], r.outputGain[i], r.outputTransformer[i],
                              makeup, track.at (i).allMode, dTransformer, dOut)
               * vMakeup;
    }

    transformerDrift.storeInto (drift, AnalogueDrift::outputTransformer, 0);
    outputDrift.storeInto (drift, AnalogueDrift::output, 0);
    colourFilters[0] = filters;
    vintageHarmonicsLowPass[0] = harmonics;
}
