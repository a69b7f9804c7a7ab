#pragma once

#include "dsp/DetectorCoefficients.h"
#include "dsp/DspPrimitives.h"

// One program-dependent envelope follower: the linked stereo detector or a
// per-channel one. Its release state (start level, in-release flag, hold
// countdown) persists across blocks, so the release does not depend on the
// host's block size.
struct EnvelopeDetector
{
    float envelope = 0.0f;
    bool inRelease = false;
    int holdSamples = 0;
    float releaseStart = 0.0f;

    void reset() noexcept { *this = {}; }
};

// What the release laws read besides the detector itself.
struct ReleaseContext
{
    const DetectorCoefficients* record = nullptr;
    const ReleaseShapeCurve* curve = nullptr;
    bool shapeRamping = false;   // ReleaseShape is still moving
    bool releaseAltMode = false; // ReleaseShape below 0.5: the voicing variants apply
    bool voicing = false;        // the voicing controls bend this law
    float speed = 0.5f, tail = 0.5f, dc = 0.5f;
    float fastReleaseFloor = 0.0f, slowReleaseFloor = 0.0f;
    float sampleRate = 44100.0f;
};

// Attack step for E < level: the normal one-pole, or in vintage mode a blend
// that catches small overshoots with the fast coefficient.
void attackStep (EnvelopeDetector& d, float level, const DetectorCoefficients& r, bool vintage) noexcept;

// The four release laws for E >= level.
void releaseLawLinkedVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;  // law A
void releaseLawLinkedNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;   // law B
void releaseLawChannelVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept; // law C
void releaseLawChannelNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;  // law D

inline void linkedDetectorStep (EnvelopeDetector& d, float level, bool vintage, const ReleaseContext& ctx) noexcept
{
    if (d.envelope < level)
        attackStep (d, level, *ctx.record, vintage);
    else if (vintage)
        releaseLawLinkedVintage (d, level, ctx);
    else
        releaseLawLinkedNormal (d, level, ctx);
}

inline void channelDetectorStep (EnvelopeDetector& d, float level, bool vintage, const ReleaseContext& ctx) noexcept
{
    if (d.envelope < level)
        attackStep (d, level, *ctx.record, vintage);
    else if (vintage)
        releaseLawChannelVintage (d, level, ctx);
    else
        releaseLawChannelNormal (d, level, ctx);
}
