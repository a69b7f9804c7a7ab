#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

// One period each of smooth, band-limited noise: mean 0, maximum exactly 1.0.
// The wobble stage reads tables 0 and 1.
inline constexpr int wobbleTableSize = 2048;

extern const std::array<std::array<float, wobbleTableSize>, 4> wobbleTables;

// Advances a 32-bit phase by step (wrapping) and reads the table with linear
// interpolation: the top 11 bits pick the entry, the low 21 bits the fraction.
inline float nextWobbleSample (uint32_t& phase, uint32_t step, int table) noexcept
{
    phase += step;
    const auto i = phase >> 21;
    const auto frac = (float) (phase & 0x1FFFFFu) * (1.0f / 2097152.0f);
    const auto& t = wobbleTables[(std::size_t) (table & 3)];
    const auto a = t[i];
    return a + (t[(i + 1) & 2047u] - a) * frac;
}

// Four samples at once, lane j what the (j + 1)th of four nextWobbleSample
// calls gives; the phase advances by `count` (1..4) steps, and the lanes past
// it are read but not kept.
inline __m128 nextWobbleFour (uint32_t& phase, uint32_t step, int table, int count) noexcept
{
    const auto& t = wobbleTables[(std::size_t) (table & 3)];
    uint32_t p[4];

    for (uint32_t j = 0; j < 4; ++j)
        p[j] = phase + step * (j + 1);

    phase += step * (uint32_t) count;
    const auto at = [&t] (uint32_t q, uint32_t offset) { return t[((q >> 21) + offset) & 2047u]; };
    const auto a = _mm_set_ps (at (p[3], 0), at (p[2], 0), at (p[1], 0), at (p[0], 0));
    const auto b = _mm_set_ps (at (p[3], 1), at (p[2], 1), at (p[1], 1), at (p[0], 1));
    const auto fractions = _mm_and_si128 (_mm_set_epi32 ((int) p[3], (int) p[2], (int) p[1], (int) p[0]),
                                          _mm_set1_epi32 (0x1FFFFF));
    const auto frac = _mm_mul_ps (_mm_cvtepi32_ps (fractions), _mm_set1_ps (1.0f / 2097152.0f));
    return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), frac));
}
