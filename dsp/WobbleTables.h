#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
