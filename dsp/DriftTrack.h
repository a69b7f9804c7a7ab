#pragma once

#include "dsp/AnalogueDrift.h"
#include "dsp/StereoSimd.h"

// One drift gain gliding toward its target, one step per sample. A stage
// loads its rows at the start of its pass and stores them back at the end.
struct DriftTrack
{
    float gain = 1.0f, target = 1.0f, c = 0.0f, d = 1.0f;

    DriftTrack() = default;
    DriftTrack (const AnalogueDrift& drift, AnalogueDrift::Row row, int channel) noexcept
        : gain (drift.driftGains[(size_t) row][(size_t) channel]),
          target (drift.driftTargets[(size_t) row][(size_t) channel]),
          c (drift.driftSmoothingCoef),
          d (1.0f - drift.driftSmoothingCoef)
    {
    }

    float next() noexcept { return gain = c * gain + d * target; }

    void advance (int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            next();
    }

    void storeInto (AnalogueDrift& drift, AnalogueDrift::Row row, int channel) const noexcept
    {
        drift.driftGains[(size_t) row][(size_t) channel] = gain;
    }
};

// The channels from firstChannel on that no stage used this block still glide.
inline void advanceUnusedDrift (AnalogueDrift& drift, AnalogueDrift::Row row, int firstChannel, int n) noexcept
{
    for (int ch = firstChannel; ch < 2; ++ch)
    {
        DriftTrack t (drift, row, ch);
        t.advance (n);
        t.storeInto (drift, row, ch);
    }
}

// Both channels' DriftTrack in one register.
struct DriftTrack2
{
    stereo::Lanes gain, target, c, d;

    DriftTrack2 (const AnalogueDrift& drift, AnalogueDrift::Row row) noexcept
        : gain (stereo::set (drift.driftGains[(size_t) row][0], drift.driftGains[(size_t) row][1])),
          target (stereo::set (drift.driftTargets[(size_t) row][0], drift.driftTargets[(size_t) row][1])),
          c (stereo::broadcast (drift.driftSmoothingCoef)),
          d (stereo::broadcast (1.0f - drift.driftSmoothingCoef))
    {
    }

    stereo::Lanes next() noexcept
    {
        using namespace stereo;
        return gain = c * gain + d * target;
    }

    void storeInto (AnalogueDrift& drift, AnalogueDrift::Row row) const noexcept
    {
        drift.driftGains[(size_t) row][0] = stereo::left (gain);
        drift.driftGains[(size_t) row][1] = stereo::right (gain);
    }
};
