#pragma once

#include "core/ParameterLayout.h"

#include <array>
#include <atomic>

// Where the audio thread reads its controls: the parameters' raw values in
// RawParam order, the wobble flag and the three voicing amounts (0..100).
struct ControlSources
{
    const std::array<std::atomic<float>*, (size_t) RawParam::count>& rawParameterValues;
    const std::atomic<bool>& wobbleEnabled;
    const std::atomic<float>& voicingSpeedPercent;
    const std::atomic<float>& voicingTailPercent;
    const std::atomic<float>& voicingDcPercent;
};

// Every control of the path as read once at the start of a block.
struct BlockControls
{
    float inGainDb, outGainDb, attackMs, releaseMs, ratio, drive, releaseShape, mix, depth, detail;
    bool vintageRequested, bypassOn, dualMonoOn, inputTransformerOn, outputTransformerOn;
    int hpfIndex, lpfIndex;
    float hpfHz, lpfHz;
    int mode;
    bool wobbleOn;
    float speed, tail, dc;
    bool releaseAltMode;

    static BlockControls read (const ControlSources& sources) noexcept;
};
