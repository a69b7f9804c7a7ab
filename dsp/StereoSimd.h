#pragma once

#include "dsp/Biquad.h"
#include "dsp/TptLowPass.h"

#include <algorithm>
#include <array>

#include <emmintrin.h>

// Two channels side by side in the low lanes of an SSE register. Every
// operation is the same IEEE single-precision arithmetic, in the same order,
// as the scalar code it replaces, so the results are identical per channel.
namespace stereo
{
struct Lanes
{
    __m128 v;
};

inline Lanes set (float left, float right) noexcept { return { _mm_set_ps (0.0f, 0.0f, right, left) }; }
inline Lanes broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
inline float left (Lanes a) noexcept { return _mm_cvtss_f32 (a.v); }
inline float right (Lanes a) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (1, 1, 1, 1))); }

inline Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Lanes operator/ (Lanes a, Lanes b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

inline Lanes min (Lanes a, Lanes b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Lanes max (Lanes a, Lanes b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
inline Lanes abs (Lanes a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Lanes greaterThan (Lanes a, Lanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Lanes greaterOrEqual (Lanes a, Lanes b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }

// Lane by lane: mask ? a : b.
inline Lanes select (Lanes mask, Lanes a, Lanes b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
}

// padeTanh, lane by lane.
inline Lanes padeTanh (Lanes x) noexcept
{
    const Lanes c { _mm_max_ps (_mm_min_ps (x.v, _mm_set1_ps (2.7f)), _mm_set1_ps (-2.7f)) };
    return c * (broadcast (27.0f) + c * c) / ((broadcast (27.0f) + broadcast (9.0f) * c * c) + broadcast (1.0e-6f));
}

// biasedSaturate, lane by lane.
inline Lanes biasedSaturate (Lanes x, Lanes k, Lanes bias, Lanes amount) noexcept
{
    const auto e = padeTanh (k * bias);
    const auto f = padeTanh (k * (x + bias));
    const auto slope = max (k * (broadcast (1.0f) - e * e), broadcast (0.05f));
    return x + amount * ((f - e) / slope - x);
}

// Four consecutive samples of one channel in the four lanes, for the stateless
// steps that run four samples at a time: the four from p, or the last count
// (< 4) padded with zeros.
inline Lanes loadFour (const float* p, int count) noexcept
{
    if (count == 4)
        return { _mm_loadu_ps (p) };

    alignas (16) float v[4] {};
    std::copy (p, p + count, v);
    return { _mm_load_ps (v) };
}

inline void storeFour (float* p, Lanes x, int count) noexcept
{
    if (count == 4)
    {
        _mm_storeu_ps (p, x.v);
        return;
    }

    alignas (16) float v[4];
    _mm_store_ps (v, x.v);
    std::copy (v, v + count, p);
}

// Calls four (offset, count) over n samples, four at a time.
template <typename Four>
inline void inFours (int n, Four&& four) noexcept
{
    int i = 0;

    for (; i + 4 <= n; i += 4)
        four (i, 4);

    if (i < n)
        four (i, n - i);
}

// A pair of second-order sections, one per channel, computed as Biquad does.
struct Biquad2
{
    Lanes c[5];
    Lanes s1, s2;

    void load (const Biquad<float>& a, const Biquad<float>& b) noexcept
    {
        for (size_t i = 0; i < 5; ++i)
            c[i] = set (a.coefficients.c[i], b.coefficients.c[i]);

        s1 = set (a.s1, b.s1);
        s2 = set (a.s2, b.s2);
    }

    void store (Biquad<float>& a, Biquad<float>& b) const noexcept
    {
        a.s1 = left (s1);
        b.s1 = right (s1);
        a.s2 = left (s2);
        b.s2 = right (s2);
    }

    Lanes processSample (Lanes x) noexcept
    {
        const auto y = (c[0] * x) + s1;
        s1 = ((c[1] * x) - (c[3] * y)) + s2;
        s2 = (c[2] * x) - (c[4] * y);
        return y;
    }
};

// The same pair in double precision (the output stage's colour filters and
// the DC blocker).
struct Biquad2d
{
    __m128d c[5];
    __m128d s1, s2;

    void load (const Biquad<double>& a, const Biquad<double>& b) noexcept
    {
        for (size_t i = 0; i < 5; ++i)
            c[i] = _mm_set_pd (b.coefficients.c[i], a.coefficients.c[i]);

        s1 = _mm_set_pd (b.s1, a.s1);
        s2 = _mm_set_pd (b.s2, a.s2);
    }

    void store (Biquad<double>& a, Biquad<double>& b) const noexcept
    {
        a.s1 = _mm_cvtsd_f64 (s1);
        b.s1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s1, s1));
        a.s2 = _mm_cvtsd_f64 (s2);
        b.s2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s2, s2));
    }

    __m128d processSample (__m128d x) noexcept
    {
        const auto y = _mm_add_pd (_mm_mul_pd (c[0], x), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c[1], x), _mm_mul_pd (c[3], y)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (c[2], x), _mm_mul_pd (c[4], y));
        return y;
    }
};

// A pair of TptLowPass filters, one per channel, computed as TptLowPass does.
struct TptLowPass2
{
    Lanes g, h, r2, s1, s2;
    std::array<Lanes, 9> stateSpace;

    void load (const TptLowPass& a, const TptLowPass& b) noexcept
    {
        g = set (a.g, b.g);
        h = set (a.h, b.h);
        r2 = set (a.r2, b.r2);
        s1 = set (a.s1, b.s1);
        s2 = set (a.s2, b.s2);

        for (size_t k = 0; k < stateSpace.size(); ++k)
            stateSpace[k] = set (a.stateSpace[k], b.stateSpace[k]);
    }

    void store (TptLowPass& a, TptLowPass& b) const noexcept
    {
        a.s1 = left (s1);
        b.s1 = right (s1);
        a.s2 = left (s2);
        b.s2 = right (s2);
    }

    Lanes processSample (Lanes x) noexcept { return TptLowPass::step (x, g, h, r2, s1, s2); }
    Lanes processSampleStateSpace (Lanes x) noexcept { return TptLowPass::stateSpaceStep (x, stateSpace, s1, s2); }
};
} // namespace stereo
