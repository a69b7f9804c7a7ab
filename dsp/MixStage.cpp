#include "dsp/MixStage.h"

#include "dsp/DspPrimitives.h"
#include "dsp/PerSampleValues.h"
#include "dsp/StereoSimd.h"
#include "dsp/WobbleTables.h"

#include <emmintrin.h>

namespace
{
// The larger of peak and each |x|, four at a time: no |x| is negative zero,
// and a NaN never wins (max takes the running peak then, as std::max does).
float peakOf (const float* x, int n, float peak) noexcept
{
    const auto signBit = _mm_set1_ps (-0.0f);
    auto peaks = _mm_set1_ps (peak);
    int i = 0;

    for (; i + 4 <= n; i += 4)
        peaks = _mm_max_ps (_mm_andnot_ps (signBit, _mm_loadu_ps (x + i)), peaks);

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, peaks);
    peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));

    for (; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));

    return peak;
}

// The output of one sample: the dry sample itself where nothing of the wet
// signal is mixed in (the arithmetic would turn -0 into +0 and, with
// denormals flushed, a subnormal into 0).
inline float mixSample (float dry, float x, float wet) noexcept
{
    return wet == 0.0f ? dry : (1.0f - wet) * dry + wet * x;
}

// The dry/wet mix of one channel with a wet amount that holds for the block,
// four samples at a time, returning the channel's peak. Each sample is the
// same as mixSample gives, and the peak the same maximum as peakOf.
float mixSettledChannel (float* x, const float* dry, int n, float wet) noexcept
{
    if (wet == 0.0f)
    {
        std::copy (dry, dry + n, x);
        return peakOf (x, n, 0.0f);
    }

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

// biasedSaturate (x, 1.008 + 0.004 w, 0.0012 w, 0.01) for four samples.
stereo::Lanes wobbleFour (stereo::Lanes x, stereo::Lanes w) noexcept
{
    using namespace stereo;
    return biasedSaturate (x, broadcast (1.008f) + broadcast (0.004f) * w, broadcast (0.0012f) * w, broadcast (0.01f));
}

// The wobble of one channel, four samples at a time.
void wobbleChannel (float* x, int n, uint32_t& phase, uint32_t step, int table) noexcept
{
    using namespace stereo;
    inFours (n, [&] (int i, int count)
             { storeFour (x + i, wobbleFour (loadFour (x + i, count), { nextWobbleFour (phase, step, table, count) }), count); });
}
} // namespace

void MixStage::prepare (double sampleRate, int capacity, int numChannels, float mix, bool bypassOn)
{
    dry.setSize (std::max (1, numChannels), capacity, false, false, true);
    resetSmoother (mixSmoother, sampleRate, controlSmoothingSeconds, std::clamp (mix, 0.0f, 1.0f));
    resetSmoother (bypassActiveGain, sampleRate, controlSmoothingSeconds, bypassOn ? 0.0f : 1.0f);
}

void MixStage::reset() noexcept
{
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
    bypassActiveGain.setCurrentAndTargetValue (bypassActiveGain.getTargetValue());
}

void MixStage::bypassTarget (bool bypassOn) noexcept { bypassActiveGain.setTargetValue (bypassOn ? 0.0f : 1.0f); }

void MixStage::setTargets (float mix, bool bypassOn) noexcept
{
    bypassTarget (bypassOn);
    mixSmoother.setTargetValue (std::clamp (mix, 0.0f, 1.0f));
}

void MixStage::pushDrySamples (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto n = block.getNumSamples();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        std::copy (block.getChannelPointer (ch), block.getChannelPointer (ch) + n, dry.getWritePointer ((int) ch));
}

std::array<float, 2> MixStage::mixWetSamples (const juce::dsp::AudioBlock<float>& block,
                                              juce::SmoothedValue<float>& limiterFade, bool wobbleOn) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto channels = std::min ((int) block.getNumChannels(), 2);
    float* x[2] { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
    const float* d[2] { dry.getReadPointer (0), channels > 1 ? dry.getReadPointer (1) : nullptr };
    std::array<float, 2> peak { 0.0f, 0.0f };

    RampedValue mix, bypass, fade;
    mix.capture (mixSmoother);
    bypass.capture (bypassActiveGain);
    fade.capture (limiterFade);

    // The wobble colours the wet signal before the mix.
    if (wobbleOn)
    {
        wobbleChannel (x[0], n, wobblePhases[0], 641u, 0);

        if (channels > 1)
            wobbleChannel (x[1], n, wobblePhases[1], 797u, 1);
    }

    if (! mix.ramping && ! bypass.ramping && ! fade.ramping)
    {
        const auto wet = bypass.value * mix.value * fade.value;

        for (int k = 0; k < channels; ++k)
            peak[(size_t) k] = mixSettledChannel (x[k], d[k], n, wet);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto m = mix.next();
            const auto b = bypass.next();
            const auto f = fade.next();
            const auto wet = b * m * f;

            for (int k = 0; k < channels; ++k)
            {
                const auto o = mixSample (d[k][i], x[k][i], wet);
                x[k][i] = o;
                peak[(size_t) k] = std::max (peak[(size_t) k], std::abs (o));
            }
        }
    }

    if (channels < 2)
        peak[1] = peak[0];

    return peak;
}
