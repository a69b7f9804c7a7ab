#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The small pure functions the compressor path is built from. All of them run
// per sample on the audio thread: single precision, no allocation, no throw.

// Clipped rational tanh: the curve every saturator of the path uses. It stops
// short of +-1 (0.99970853 at the clip points).
inline float padeTanh (float x) noexcept
{
    const auto c = std::clamp (x, -2.7f, 2.7f);
    return c * (27.0f + c * c) / (27.0f + 9.0f * c * c + 1.0e-6f);
}

inline float smoothStep01 (float x) noexcept
{
    const auto c = std::clamp (x, 0.0f, 1.0f);
    return (3.0f - 2.0f * c) * c * c;
}

// -100 dB and below is exact silence.
inline float decibelsToGainOrZero (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f;
}

inline float gainToDecibelsFloored (float gain, float floorDb) noexcept
{
    return gain > 0.0f ? std::max (floorDb, 20.0f * std::log10 (gain)) : floorDb;
}

// Remembers the last conversion, so a per-block make-up gain that does not
// move costs one comparison.
struct CachedDecibelsToGain
{
    float lastDb = std::numeric_limits<float>::quiet_NaN();
    float lastGain = 0.0f;

    float get (float dB) noexcept
    {
        if (dB == lastDb)
            return lastGain;

        lastDb = dB;
        lastGain = decibelsToGainOrZero (dB);
        return lastGain;
    }
};

// The last result of a costly pure function of one float. An equal input gives
// the same result, so a repeated input skips the call and stays exact.
struct RememberedResult
{
    float input = std::numeric_limits<float>::quiet_NaN();
    float result = 0.0f;

    template <typename Function>
    float get (float x, Function&& f) noexcept
    {
        if (!(x == input))
        {
            input = x;
            result = f (x);
        }

        return result;
    }
};

// Per-sample smoothing factor c of a one-pole y <- c*y + (1 - c)*target.
inline float onePoleCoefficient (float seconds, float sampleRate) noexcept
{
    return std::exp (-1.0f / (seconds * sampleRate));
}

// A release coefficient that never runs faster than its floor.
inline float timeToCoefficient (float seconds, float floorCoef, float sampleRate) noexcept
{
    return std::max (floorCoef, std::exp (-1.0f / (std::max (seconds, 1.0e-5f) * sampleRate)));
}

inline int indexForRange (float value, float lo, float hi) noexcept
{
    const auto t = lo < hi ? (value - lo) / (hi - lo) : 0.0f;
    return std::clamp (juce::roundToInt (255.0f * t), 0, 255);
}

inline int depthToShelfIndex (float depthDb) noexcept { return indexForRange (depthDb, -24.0f, 24.0f); }
inline int driveToPresenceIndex (float presenceDb) noexcept { return indexForRange (presenceDb, 0.0f, 5.0f); }

inline float inputTransformerSaturate (float x, float k) noexcept
{
    return 0.93f * x + 0.07f * padeTanh (1.7f * x * k);
}

// The gain in dB of the soft knee (0 below it).
inline float softKneeGainDb (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    const auto e = levelDb - thresholdDb;

    if (kneeDb <= 1.0e-4f)
        return levelDb <= thresholdDb ? 0.0f : e / ratio + thresholdDb - levelDb;

    const auto h = kneeDb * 0.5f;

    if (e <= -h)
        return 0.0f;

    if (e >= h)
        return (1.0f / ratio - 1.0f) * e;

    return (1.0f / ratio - 1.0f) * (e + h) * (e + h) / (2.0f * kneeDb);
}

inline float softKneeGain (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    return decibelsToGainOrZero (softKneeGainDb (levelDb, thresholdDb, ratio, kneeDb));
}

// The shape of the program-dependent release, from ReleaseShape (0..1).
struct ReleaseShapeCurve
{
    float x = 0.0f;
    bool centred = true;
    float negAmount = 0.0f;
    float pos13 = 0.0f;
    float pos16 = 0.0f;
    float neg13 = 0.0f;
    float neg16 = 0.0f;
};

inline ReleaseShapeCurve makeReleaseShapeCurve (float v) noexcept
{
    ReleaseShapeCurve c;
    c.x = 2.0f * (v - 0.5f);
    c.centred = std::abs (c.x) <= 1.0e-5f;

    if (c.x > 1.0e-5f)
    {
        const auto pos = std::max (c.x, 0.0f);
        c.pos13 = std::pow (pos, 1.3f);
        c.pos16 = std::pow (pos, 1.6f);
    }
    else if (c.x < -1.0e-5f)
    {
        c.negAmount = std::max (-c.x, 0.0f);
        c.neg13 = std::pow (c.negAmount, 1.3f);
        c.neg16 = std::pow (c.negAmount, 1.6f);
    }

    return c;
}

// The low-level boost of the Detail control.
struct DetailCurve
{
    float detail = 0.0f;
    float widthDb = 9.0f;
    float amountDb = 0.0f;
};

inline DetailCurve makeDetailCurve (float value) noexcept
{
    const auto d = std::clamp (value, 0.0f, 12.0f);
    const auto r = d / 12.0f;
    return { d, 9.0f + 3.0f * d / 12.0f, d * (1.0f - 0.08f * r * r) };
}

inline float detailBoostDb (float levelDb, float thresholdDb, const DetailCurve& curve) noexcept
{
    if (curve.detail <= 1.0e-6f || thresholdDb - levelDb <= 0.0f)
        return 0.0f;

    const auto g = std::min (1.0f, (thresholdDb - levelDb) / curve.widthDb);
    return (3.0f - 2.0f * g) * g * g * curve.amountDb;
}

// A saturator moved to the operating point `bias`, with its offset removed and
// its small-signal gain normalised to 1, blended in by `amount`.
inline float biasedSaturate (float x, float k, float bias, float amount) noexcept
{
    const auto e = padeTanh (k * bias);
    const auto f = padeTanh (k * (x + bias));
    const auto slope = std::max (0.05f, k * (1.0f - e * e));
    return x + amount * ((f - e) / slope - x);
}

// One random drift gain, uniformly spread over widthDb around 0 dB.
inline float drawDriftGain (juce::Random& generator, float widthDb) noexcept
{
    const auto u = generator.nextFloat();
    return decibelsToGainOrZero (u * widthDb - widthDb * 0.5f);
}
