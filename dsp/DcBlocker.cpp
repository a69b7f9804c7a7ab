/*
 * Removes constant offset from up to two channels in place, carrying each filter's state from one
 * block to the next. Stereo runs both filters together as two SIMD lanes; mono takes the scalar
 * path.
 */
#include "dsp/DcBlocker.h"

#include "dsp/StereoSimd.h"

void DcBlocker::prepare (double sampleRate) noexcept
{
    // The cutoff is 10 Hz at normal rates; the 0.45 factor keeps it below half the sample rate if
    // that rate is tiny.
    const auto coefficients = BiquadCoefficients<double>::fromArray (
        juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (sampleRate, std::min (10.0, 0.45 * sampleRate), 0.707));

    for (auto& f : filters)
        f.setCoefficients (coefficients);

    reset();
}

void DcBlocker::reset() noexcept
{
    for (auto& f : filters)
        f.reset();
}

void DcBlocker::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = std::min ((int) block.getNumChannels(), 2);
    const auto n = (int) block.getNumSamples();

    if (channels == 2)
    {
        stereo::Biquad2d filter;
        filter.load (filters[0], filters[1]);
        auto* x0 = block.getChannelPointer (0);
        auto* x1 = block.getChannelPointer (1);

        for (int i = 0; i < n; ++i)
        {
            // _mm_set_ps lists the highest lane first, so channel 0 sits in lane 0.
            const auto y = filter.processSample (_mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, x1[i], x0[i])));
            const auto f = _mm_cvtpd_ps (y);
            x0[i] = _mm_cvtss_f32 (f);
            x1[i] = _mm_cvtss_f32 (_mm_shuffle_ps (f, f, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        // Without this the next block would resume from stale state.
        filter.store (filters[0], filters[1]);
        return;
    }

    for (int k = 0; k < channels; ++k)
    {
        auto filter = filters[(size_t) k];
        auto* x = block.getChannelPointer ((size_t) k);

        for (int i = 0; i < n; ++i)
            x[i] = (float) filter.processSample ((double) x[i]);

        filters[(size_t) k] = filter;
    }
}
