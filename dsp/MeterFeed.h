#pragma once

#include <array>
#include <atomic>

// The meter values the audio thread publishes for the editor's LED meters.
// The audio thread stores the four levels with release ordering, then bumps
// the counter, so a reader that sees a new count also sees that block's values.
struct MeterFeed
{
    std::array<std::atomic<float>, 2> peakLevelDb { -100.0f, -100.0f };
    std::array<std::atomic<float>, 2> gainReductionDb { 0.0f, 0.0f };
    std::atomic<int> meterUpdateCount { 0 };
};
