#pragma once

#include "dsp/DetectorCoefficients.h"
#include "dsp/DspPrimitives.h"

#include <limits>

// The last results of the release laws' costly pure steps. Their inputs often
// hold still from one sample to the next (a block-constant release time, the
// start level of a release), and an equal input gives the same result, so the
// remembered value is exactly what the call would return.
struct ReleaseLawMemo
{
    RememberedResult fastExp, slowExp, plainExp, startDb;
    float weightQ = std::numeric_limits<float>::quiet_NaN(), weightP = 0.0f, weight = 0.0f;
};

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
    ReleaseLawMemo memo;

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
    bool fastMath = false; // polynomial exp and pow in the release weights (see MathPolicies.h)
};

// Attack step for E < level: the normal one-pole, or in vintage mode a blend
// that catches small overshoots with the fast coefficient.
inline void attackStep (EnvelopeDetector& d, float level, const DetectorCoefficients& r, bool vintage) noexcept
{
    if (vintage)
    {
        const auto u = std::clamp (std::max (level - d.envelope, 0.0f) / std::max (1.0e-12f, level), 0.0f, 1.0f);
        const auto w = (3.0f - 2.0f * u) * u * u;
        const auto c = (1.0f - w) * r.fastAttackCoef + w * r.attackCoef;
        d.envelope = c * (d.envelope - level) + level;
    }
    else
    {
        d.envelope = r.attackCoef * (d.envelope - level) + level;
    }

    d.inRelease = false;
    d.holdSamples = 0;
}

// The plain one-pole release every law falls back to at the centre of the
// release-shape curve.
inline void plainReleaseStep (EnvelopeDetector& d, float level, const DetectorCoefficients& r) noexcept
{
    d.envelope = r.releaseCoef * (d.envelope - level) + level;
    d.inRelease = true;
}

// The four release laws for E >= level.
void releaseLawLinkedVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;  // law A
void releaseLawLinkedNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;   // law B
void releaseLawChannelVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept; // law C
void releaseLawChannelNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept;  // law D

// The common cases run inline here, each exactly as its law computes it: the
// attack, the plain release at the centre of the curve, and law B at the
// centre with a short release (no hold, and its time is the record's).
inline void linkedDetectorStep (EnvelopeDetector& d, float level, bool vintage, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;

    if (d.envelope < level)
    {
        attackStep (d, level, r, vintage);
    }
    else if (vintage)
    {
        if (ctx.curve->centred && !ctx.shapeRamping)
            plainReleaseStep (d, level, r);
        else
            releaseLawLinkedVintage (d, level, ctx);
    }
    else if (ctx.curve->centred && r.releaseMs <= (ctx.releaseAltMode ? 10.0f : 50.0f))
    {
        if (!d.inRelease)
        {
            d.releaseStart = 0.45f * (d.envelope - level) + level;
            d.holdSamples = 0;
        }

        if (d.holdSamples > 0)
            --d.holdSamples;
        else
            d.envelope = r.releaseCoef * (d.envelope - level) + level;

        d.inRelease = true;
    }
    else
    {
        releaseLawLinkedNormal (d, level, ctx);
    }
}

inline void channelDetectorStep (EnvelopeDetector& d, float level, bool vintage, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;

    if (d.envelope < level)
        attackStep (d, level, r, vintage);
    else if (ctx.curve->centred && (!vintage || !ctx.shapeRamping))
        plainReleaseStep (d, level, r);
    else if (vintage)
        releaseLawChannelVintage (d, level, ctx);
    else
        releaseLawChannelNormal (d, level, ctx);
}
