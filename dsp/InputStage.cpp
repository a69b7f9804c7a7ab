#include "dsp/InputStage.h"

#include "dsp/DriftTrack.h"
#include "dsp/FilterDesign.h"

#include <emmintrin.h>

namespace
{
// What both stereo loops carry from sample to sample: the two drift tracks and
// each channel's shelves, as lane pairs.
struct StereoLoopState
{
    DriftTrack2 inputDrift, transformerDrift;
    stereo::Biquad2 low, high;

    StereoLoopState (AnalogueDrift& drift, const std::array<Biquad<float>, 2>& lowShelf,
                     const std::array<Biquad<float>, 2>& highShelf) noexcept
        : inputDrift (drift, AnalogueDrift::input), transformerDrift (drift, AnalogueDrift::inputTransformer)
    {
        low.load (lowShelf[0], lowShelf[1]);
        high.load (highShelf[0], highShelf[1]);
    }

    void storeInto (AnalogueDrift& drift, std::array<Biquad<float>, 2>& lowShelf,
                    std::array<Biquad<float>, 2>& highShelf) const noexcept
    {
        inputDrift.storeInto (drift, AnalogueDrift::input);
        transformerDrift.storeInto (drift, AnalogueDrift::inputTransformer);
        low.store (lowShelf[0], lowShelf[1]);
        high.store (highShelf[0], highShelf[1]);
    }
};
} // namespace

void InputStage::prepare (double sampleRate, int stretchLength, float inGainDb, bool transformerOn)
{
    const auto low = filterDesign::lowShelf<float> (sampleRate, 60.0f, 0.7f, std::pow (10.0f, 0.055f));
    const auto high = filterDesign::highShelf<float> (sampleRate, 10000.0f, 0.7f, std::pow (10.0f, -0.05f));

    for (size_t k = 0; k < 2; ++k)
    {
        filterDesign::resetWith (lowShelf[k], low);
        filterDesign::resetWith (highShelf[k], high);
    }

    resetSmoother (gainSmoother, sampleRate, controlSmoothingSeconds, decibelsToGainOrZero (inGainDb));
    resetSmoother (transformerAmount, sampleRate, controlSmoothingSeconds, transformerOn ? 1.0f : 0.0f);
    gainRamp.prepare (stretchLength);

    for (size_t k = 0; k < 2; ++k)
    {
        shelved[k].resize ((size_t) stretchLength, 0.0f);
        driveFactors[k].resize ((size_t) stretchLength, 0.0f);
    }

    transformerRamp.prepare (stretchLength);
}

void InputStage::reset() noexcept
{
    for (size_t k = 0; k < 2; ++k)
    {
        lowShelf[k].reset();
        highShelf[k].reset();
    }
}

void InputStage::setTargets (float inGainDb, bool transformerOn) noexcept
{
    gainSmoother.setTargetValue (decibelsToGainOrZero (inGainDb));
    transformerAmount.setTargetValue (transformerOn ? 1.0f : 0.0f);
    gainRamp.beginBlock (gainSmoother);
    transformerRamp.beginBlock (transformerAmount);
}

void InputStage::sanitise (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Four at a time: a sample whose exponent bits are all set is not finite
    // and becomes +0; every other sample keeps its bits.
    const auto exponentBits = _mm_set1_epi32 (0x7f800000);
    const auto n = (int) block.getNumSamples();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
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

void InputStage::process (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& vintage,
                          AnalogueDrift& drift) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto gain = gainRamp.capture (gainSmoother, n);
    const auto transformer = transformerRamp.capture (transformerAmount, n);

    if (block.getNumChannels() < 2)
    {
        processMono (block, gain, transformer, vintage, drift);
        return;
    }

    // The loop without the transformer, for blocks where it does not run for a
    // single sample.
    if (! transformer.ramping() && transformer.constant > 1.0e-6f && ! vintage.ramping())
        processStereoSettled (block, gain, transformer.constant, vintage.constant >= 0.5f, drift);
    else if (transformer.ramping() || transformer.constant > 1.0e-6f)
        processStereo<true> (block, gain, transformer, vintage, drift);
    else
        processStereo<false> (block, gain, transformer, vintage, drift);
}

template <bool transformerEngaged>
void InputStage::processStereo (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain,
                                const PerSampleValues& transformer, const PerSampleValues& vintage,
                                AnalogueDrift& drift) noexcept
{
    using namespace stereo;
    const auto n = (int) block.getNumSamples();
    float* x[2] { block.getChannelPointer (0), block.getChannelPointer (1) };
    StereoLoopState state (drift, lowShelf, highShelf);
    auto& [inputDrift, transformerDrift, low, high] = state;
    const auto one = broadcast (1.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto dIn = inputDrift.next();
        const auto D = transformerDrift.next();
        auto xk = broadcast (gain[i]) * set (x[0][i], x[1][i]) * dIn;
        const auto t = transformer[i];

        if (transformerEngaged && t > 1.0e-6f)
        {
            const auto v = vintage[i];
            Lanes pre, driveFactor;

            if (vintage.ramping())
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

            const auto y = high.processSample (low.processSample (pre));
            const auto saturated = broadcast (0.93f) * y + broadcast (0.07f) * padeTanh (broadcast (1.7f) * y * driveFactor);
            const auto tt = broadcast (t);
            xk = tt * saturated + (one - tt) * xk;
        }

        x[0][i] = left (xk);
        x[1][i] = right (xk);
    }

    state.storeInto (drift, lowShelf, highShelf);
}

// The transformer engaged with its amount and Vintage settled: the shelves run
// sample by sample, then the saturator, which holds no state, four samples at
// a time per channel, each sample as the per-sample loop computes it.
void InputStage::processStereoSettled (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain, float t,
                                       bool vintageDrive, AnalogueDrift& drift) noexcept
{
    using namespace stereo;
    const auto n = (int) block.getNumSamples();
    float* x[2] { block.getChannelPointer (0), block.getChannelPointer (1) };
    float* y[2] { shelved[0].data(), shelved[1].data() };
    float* k[2] { driveFactors[0].data(), driveFactors[1].data() };
    StereoLoopState state (drift, lowShelf, highShelf);
    auto& [inputDrift, transformerDrift, low, high] = state;
    const auto one = broadcast (1.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto dIn = inputDrift.next();
        const auto D = transformerDrift.next();
        const auto xk = broadcast (gain[i]) * set (x[0][i], x[1][i]) * dIn;
        const auto pre = vintageDrive ? xk : D * xk;
        const auto driveFactor = vintageDrive ? D : one;
        const auto shelf = high.processSample (low.processSample (pre));
        x[0][i] = left (xk);
        x[1][i] = right (xk);
        y[0][i] = left (shelf);
        y[1][i] = right (shelf);
        k[0][i] = left (driveFactor);
        k[1][i] = right (driveFactor);
    }

    state.storeInto (drift, lowShelf, highShelf);

    const auto tt = broadcast (t), rest = one - tt;

    for (int ch = 0; ch < 2; ++ch)
        inFours (n, [&] (int i, int count)
        {
            const auto shelf = loadFour (y[ch] + i, count);
            const auto saturated = broadcast (0.93f) * shelf
                                   + broadcast (0.07f) * padeTanh (broadcast (1.7f) * shelf * loadFour (k[ch] + i, count));
            storeFour (x[ch] + i, tt * saturated + rest * loadFour (x[ch] + i, count), count);
        });
}

void InputStage::processMono (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& gain,
                              const PerSampleValues& transformer, const PerSampleValues& vintage,
                              AnalogueDrift& drift) noexcept
{
    const auto n = (int) block.getNumSamples();
    auto* x = block.getChannelPointer (0);
    DriftTrack inputDrift (drift, AnalogueDrift::input, 0);
    DriftTrack transformerDrift (drift, AnalogueDrift::inputTransformer, 0);
    auto low = lowShelf[0];
    auto high = highShelf[0];

    for (int i = 0; i < n; ++i)
    {
        const auto dIn = inputDrift.next();
        const auto D = transformerDrift.next();
        auto xk = gain[i] * x[i] * dIn;
        const auto t = transformer[i];

        if (t > 1.0e-6f)
        {
            const auto v = vintage[i];
            float pre, driveFactor;

            if (vintage.ramping())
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

            const auto y = high.processSample (low.processSample (pre));
            xk = t * inputTransformerSaturate (y, driveFactor) + (1.0f - t) * xk;
        }

        x[i] = xk;
    }

    inputDrift.storeInto (drift, AnalogueDrift::input, 0);
    transformerDrift.storeInto (drift, AnalogueDrift::inputTransformer, 0);
    lowShelf[0] = low;
    highShelf[0] = high;
    advanceUnusedDrift (drift, AnalogueDrift::input, 1, n);
    advanceUnusedDrift (drift, AnalogueDrift::inputTransformer, 1, n);
}
