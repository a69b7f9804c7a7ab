#pragma once

#include "dsp/OutputColourStage.h"
#include "dsp/StereoSimd.h"

#include <algorithm>
#include <array>
#include <type_traits>

// The output stage's filters of both channels as lane pairs, in the order
// harmonics, presence, the three output-transformer sections, depth, tilt.
struct StereoColourFilters
{
    struct Pairs
    {
        stereo::Biquad2 harmonics;
        stereo::Biquad2d presence, lowBell, midBell, transformerShelf, depthShelf, tiltLow, tiltHigh;
    } pairs;

    // Loads the pairs from the channels' filters, or stores their state back.
    void transfer (std::array<ColourChannelFilters, 2>& f, std::array<Biquad<float>, 2>& harmonicsFilters, bool load) noexcept
    {
        auto transferPair = [load] (auto& pair, auto& a, auto& b)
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

// The filters after the saturators, both channels in the two lanes of each
// pair: presence (unless skipped), the output transformer's three sections
// blended in by its amount, the depth shelf and the tilt, each sample through
// them in that order. They run as a wavefront, filter k on sample i - k, so
// that each filter's recursion runs beside the others' instead of waiting for
// them; every filter still sees its samples in order and the same arithmetic,
// so the output is the same as a sample-by-sample loop's.
//
// Source gives the samples and takes the results: input (i), transformerOn (i),
// transformerAmount (i), nextTransformerDrift() (once per sample, in order)
// and output (i, y) (in order).
template <typename Source>
inline void runOutputFilters (StereoColourFilters::Pairs& p, int n, bool presenceOn, Source& source) noexcept
{
    constexpr int depth = 6; // the last stage lags the first by six samples
    __m128d v[depth] {}, dry[3] {};

    const auto iteration = [&] (int t, auto checkedTag)
    {
        constexpr bool checked = decltype (checkedTag)::value;
        const auto valid = [n, t] (int lag) { return ! checked || (t - lag >= 0 && t - lag < n); };

        if (valid (6))
            source.output (t - 6, p.tiltHigh.processSample (v[5]));

        if (valid (5))
            v[5] = p.tiltLow.processSample (v[4]);

        if (valid (4))
            v[4] = p.depthShelf.processSample (v[3]);

        if (valid (3))
        {
            const auto i = t - 3;

            if (source.transformerOn (i))
            {
                const auto e = p.transformerShelf.processSample (v[2]);
                const auto tt = _mm_set1_pd ((double) source.transformerAmount (i));
                v[3] = _mm_add_pd (_mm_mul_pd (tt, e), _mm_mul_pd (_mm_sub_pd (_mm_set1_pd (1.0), tt), dry[2]));
            }
            else
            {
                v[3] = dry[2];
            }
        }

        if (valid (2))
        {
            if (source.transformerOn (t - 2))
                v[2] = p.midBell.processSample (v[1]);

            dry[2] = dry[1];
        }

        if (valid (1))
        {
            const auto dTransformer = source.nextTransformerDrift();

            if (source.transformerOn (t - 1))
                v[1] = p.lowBell.processSample (_mm_mul_pd (v[0], dTransformer));

            dry[1] = v[0];
        }

        if (valid (0))
        {
            const auto m = source.input (t);
            v[0] = presenceOn ? p.presence.processSample (m) : m;
        }
    };

    // The first and last six steps fill and drain the wavefront.
    const auto fill = std::min (depth, n);
    int t = 0;

    for (; t < fill; ++t)
        iteration (t, std::true_type {});

    for (; t < n; ++t)
        iteration (t, std::false_type {});

    for (; t < n + depth; ++t)
        iteration (t, std::true_type {});
}
