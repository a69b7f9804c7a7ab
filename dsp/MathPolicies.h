#pragma once

#include "dsp/DspPrimitives.h"

#include <emmintrin.h>

// The decibel conversions of the gain computer in two forms. ReferenceMath is
// the straightforward one on the C library's pow and log10; FastMath replaces
// them by polynomial exp2 and log2, four values at a time. Tests hold the
// signal path with FastMath to the one with ReferenceMath within 1e-5 per
// sample; the release coefficients (whose rounding is amplified by slow
// one-poles) stay on std::exp in both.
struct ReferenceMath
{
    // decibelsToGainOrZero: -100 dB and below is 0.
    static float gainFromDb (float dB) noexcept { return decibelsToGainOrZero (dB); }

    // gainToDecibelsFloored at -100 dB.
    static float dbFromGain (float gain) noexcept { return gainToDecibelsFloored (gain, -100.0f); }
};

namespace fastMath
{
// 2^x for |x| <= 126: x = k + f with k an integer and |f| <= 1/2, 2^f by its
// Taylor series to the 7th power (relative error below 1e-8 before rounding).
inline __m128 exp2 (__m128 x) noexcept
{
    x = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-126.0f)), _mm_set1_ps (126.0f));

    // k = x rounded to the nearest integer (ties to even, as the conversion
    // would): adding 1.5 * 2^23 rounds away the fraction and leaves k in the
    // low mantissa bits.
    const auto shifter = _mm_set1_ps (12582912.0f);
    const auto shifted = _mm_add_ps (x, shifter);
    const auto k = _mm_sub_epi32 (_mm_castps_si128 (shifted), _mm_castps_si128 (shifter));
    const auto f = _mm_sub_ps (x, _mm_sub_ps (shifted, shifter));

    // Estrin's scheme: the pairs, then the quadruples, so the chain of
    // dependent steps is three deep rather than seven.
    const auto f2 = _mm_mul_ps (f, f);
    const auto f4 = _mm_mul_ps (f2, f2);
    const auto c = [] (float v) { return _mm_set1_ps (v); };
    const auto p01 = _mm_add_ps (_mm_mul_ps (c (6.9314718055994531e-1f), f), c (1.0f));
    const auto p23 = _mm_add_ps (_mm_mul_ps (c (5.5504108664821580e-2f), f), c (2.4022650695910071e-1f));
    const auto p45 = _mm_add_ps (_mm_mul_ps (c (1.3333558146428443e-3f), f), c (9.6181291076284772e-3f));
    const auto p67 = _mm_add_ps (_mm_mul_ps (c (1.5252733804059841e-5f), f), c (1.5403530393381606e-4f));
    const auto p03 = _mm_add_ps (_mm_mul_ps (p23, f2), p01);
    const auto p47 = _mm_add_ps (_mm_mul_ps (p67, f2), p45);
    const auto p = _mm_add_ps (_mm_mul_ps (p47, f4), p03);

    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    return _mm_mul_ps (p, scale);
}

// log2 x for normal positive x: x = 2^e m with m in [sqrt(1/2), sqrt(2)], and
// log2 m = 2 atanh (t) / ln 2 with t = (m - 1) / (m + 1), |t| <= 0.172, by its
// odd series to the 9th power.
inline __m128 log2 (__m128 x) noexcept
{
    // The mantissa moves to [sqrt(1/2), sqrt(2)) in integer steps: adding the
    // distance from the threshold (0x3fb504f4, just above sqrt(2)) to 2 carries
    // into the exponent exactly for the mantissas that halve.
    const auto bits = _mm_add_epi32 (_mm_castps_si128 (x), _mm_set1_epi32 (0x3f800000 - 0x3f3504f4));
    const auto e = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127));
    const auto m = _mm_castsi128_ps (_mm_add_epi32 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f3504f4)));

    const auto one = _mm_set1_ps (1.0f);
    const auto t = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
    const auto t2 = _mm_mul_ps (t, t);
    const auto t4 = _mm_mul_ps (t2, t2);
    const auto c = [] (float v) { return _mm_set1_ps (v); };
    // The odd coefficients 2 / (k ln 2), k = 1, 3, .., 9, by Estrin's scheme.
    const auto p13 = _mm_add_ps (_mm_mul_ps (c (0.96179669f), t2), c (2.88539008f));
    const auto p57 = _mm_add_ps (_mm_mul_ps (c (0.41219858f), t2), c (0.57707802f));
    const auto p59 = _mm_add_ps (_mm_mul_ps (c (0.32059889f), t4), p57);
    const auto p = _mm_add_ps (_mm_mul_ps (p59, t4), p13);
    return _mm_add_ps (_mm_cvtepi32_ps (e), _mm_mul_ps (p, t));
}
} // namespace fastMath

struct FastMath
{
    // -100 dB and below (and NaN) is 0, as in decibelsToGainOrZero.
    static __m128 gainFromDb (__m128 dB) noexcept
    {
        const auto audible = _mm_cmpgt_ps (dB, _mm_set1_ps (-100.0f));
        const auto g = fastMath::exp2 (_mm_mul_ps (dB, _mm_set1_ps (0.16609640474436813f))); // log2 (10) / 20
        return _mm_and_ps (audible, g);
    }

    // Floored at -100 dB; every gain below 1e-6 (and 0, negatives and NaN)
    // lands on the floor, as in gainToDecibelsFloored.
    static __m128 dbFromGain (__m128 gain) noexcept
    {
        const auto g = _mm_max_ps (gain, _mm_set1_ps (1.0e-6f));
        const auto dB = _mm_mul_ps (fastMath::log2 (g), _mm_set1_ps (6.0205999132796239f)); // 20 log10 (2)
        return _mm_max_ps (dB, _mm_set1_ps (-100.0f));
    }

    // One value through the same lane arithmetic, so a scalar step gives the
    // bits a vector of four would.
    static float gainFromDb (float dB) noexcept { return _mm_cvtss_f32 (gainFromDb (_mm_set_ss (dB))); }
    static float dbFromGain (float gain) noexcept { return _mm_cvtss_f32 (dbFromGain (_mm_set_ss (gain))); }
};
