#pragma once

// Side-chain filter index maps shared by the signal path, the parameter texts
// and the editor. HPF index 0 is off, 1..241 are 10..250 Hz; LPF index
// 0..190 are 1000..20000 Hz in 100 Hz steps and 191 is off.

constexpr int hpfIndexMax = 241;
constexpr int lpfIndexOff = 191;

constexpr int hpfIndexToHz (int index) noexcept
{
    if (index <= 0)
        return 0;

    if (index > hpfIndexMax)
        return 250;

    return index + 9;
}

constexpr float lpfIndexToHz (int index) noexcept
{
    if (index < 0)
        return 1000.0f;

    if (index >= lpfIndexOff)
        return 0.0f;

    return 1000.0f + 100.0f * (float) index;
}
