#pragma once

#include "dsp/EnvelopeDetector.h"
#include "dsp/MathPolicies.h"

#include <array>

// The gain computer's per-sample laws, shared by its per-sample and its
// block-wise passes.
namespace gainLaws
{
inline float dB (float gain) noexcept { return gainToDecibelsFloored (gain, -100.0f); }

// The Detail boost state s moves toward the target with a one-pole, its steps
// limited to the rise and fall rates.
struct DetailSlew
{
    float riseCoef, releaseCoef, fallStepDb, riseStepDb;

    float step (float& s, float targetDb) const noexcept
    {
        const auto tau = std::clamp (targetDb, 0.0f, 12.0f);

        if (tau == 0.0f && s == 0.0f)
            return 0.0f; // at rest: the step would be exactly 0

        const auto coefficient = tau > s ? riseCoef : releaseCoef;
        const auto delta = std::clamp ((1.0f - coefficient) * (tau - s), -fallStepDb, riseStepDb);
        s = std::clamp (s + delta, 0.0f, 12.0f);
        return s;
    }
};

// Math::gainFromDb, without the conversion for the common 0 dB.
template <typename Math>
float gainFromDbSkippingUnity (float dBValue) noexcept
{
    return dBValue == 0.0f ? 1.0f : Math::gainFromDb (dBValue);
}

// The level of a gain clamped to 1e-12..1 in dB, without the conversion for
// a gain of 1 (no reduction), whose level is exactly 0 dB.
template <typename Math>
float reductionDb (float gain) noexcept
{
    const auto clamped = std::clamp (gain, 1.0e-12f, 1.0f);
    return clamped == 1.0f ? 0.0f : Math::dbFromGain (clamped);
}

// A detector's envelope in dB; in silence the envelope stops moving, and so
// does the conversion.
template <typename Math>
float envelopeDb (RememberedResult& memo, const EnvelopeDetector& d) noexcept
{
    return memo.get (d.envelope + 1.0e-12f, [] (float g) { return Math::dbFromGain (g); });
}

template <typename Math>
float hardKneeGain (float levelDb, float thresholdDb, float ratio) noexcept
{
    return levelDb > thresholdDb ? Math::gainFromDb ((levelDb - thresholdDb) / ratio + thresholdDb - levelDb) : 1.0f;
}

template <typename Math>
float softKneeGain (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
{
    return Math::gainFromDb (softKneeGainDb (levelDb, thresholdDb, ratio, kneeDb));
}

// hardKneeGain<FastMath> for four levels at once, lane by lane the same
// arithmetic.
inline __m128 hardKneeGains (__m128 levelDb, __m128 thresholdDb, __m128 ratio) noexcept
{
    const auto gainDb = _mm_sub_ps (_mm_add_ps (_mm_div_ps (_mm_sub_ps (levelDb, thresholdDb), ratio), thresholdDb), levelDb);
    const auto above = _mm_cmpgt_ps (levelDb, thresholdDb);
    return _mm_or_ps (_mm_and_ps (above, FastMath::gainFromDb (gainDb)), _mm_andnot_ps (above, _mm_set1_ps (1.0f)));
}

// The conversions of the two channels at once: two calls of the reference,
// or both channels in the lanes of one fast conversion (bit for bit what two
// single calls give).
template <typename Math>
struct PairMath
{
    using Pair = const float (&)[2];

    static void gainFromDb (Pair dB, float (&out)[2]) noexcept
    {
        out[0] = Math::gainFromDb (dB[0]);
        out[1] = Math::gainFromDb (dB[1]);
    }

    static void dbFromGain (Pair gain, float (&out)[2]) noexcept
    {
        out[0] = Math::dbFromGain (gain[0]);
        out[1] = Math::dbFromGain (gain[1]);
    }

    static void gainFromDbSkippingUnity (Pair dB, float (&out)[2]) noexcept
    {
        out[0] = gainLaws::gainFromDbSkippingUnity<Math> (dB[0]);
        out[1] = gainLaws::gainFromDbSkippingUnity<Math> (dB[1]);
    }

    static void reductionDb (Pair gain, float (&out)[2]) noexcept
    {
        out[0] = gainLaws::reductionDb<Math> (gain[0]);
        out[1] = gainLaws::reductionDb<Math> (gain[1]);
    }
};

template <>
struct PairMath<FastMath>
{
    using Pair = const float (&)[2];

    static void store (__m128 v, float (&out)[2]) noexcept
    {
        out[0] = _mm_cvtss_f32 (v);
        out[1] = _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    static __m128 load (Pair p) noexcept { return _mm_set_ps (0.0f, 0.0f, p[1], p[0]); }

    static void gainFromDb (Pair dB, float (&out)[2]) noexcept { store (FastMath::gainFromDb (load (dB)), out); }
    static void dbFromGain (Pair gain, float (&out)[2]) noexcept { store (FastMath::dbFromGain (load (gain)), out); }

    // dB == 0 gives 1, as gainFromDbSkippingUnity.
    static void gainFromDbSkippingUnity (Pair dB, float (&out)[2]) noexcept
    {
        const auto v = load (dB);
        const auto unity = _mm_cmpeq_ps (v, _mm_setzero_ps());
        store (_mm_or_ps (_mm_and_ps (unity, _mm_set1_ps (1.0f)), _mm_andnot_ps (unity, FastMath::gainFromDb (v))), out);
    }

    // The clamped gain 1 gives 0 dB, as reductionDb.
    static void reductionDb (Pair gain, float (&out)[2]) noexcept
    {
        const auto clamped = _mm_min_ps (_mm_max_ps (load (gain), _mm_set1_ps (1.0e-12f)), _mm_set1_ps (1.0f));
        const auto unity = _mm_cmpeq_ps (clamped, _mm_set1_ps (1.0f));
        store (_mm_andnot_ps (unity, FastMath::dbFromGain (clamped)), out);
    }
};

// One sample of Detail for both channels: the boosts of the channel levels
// e and the linked level eL, mixed by the link L, each slewed and converted.
// Near full link both channels share the first one's state.
template <typename Math>
void stereoDetailStep (const DetailSlew& slew, float L, float eL, const float* e, float T, const DetailCurve& detail,
                       std::array<float, 2>& boostGains, std::array<float, 2>& boostDb) noexcept
{
    const auto fullyLinked = L == 1.0f;
    const auto bL = detailBoostDb (eL, T, detail);

    if (L >= 0.999f)
    {
        const auto t0 = fullyLinked ? bL : (1.0f - L) * detailBoostDb (e[0], T, detail) + L * bL;
        boostGains[0] = gainFromDbSkippingUnity<Math> (slew.step (boostDb[0], t0));
        boostDb[1] = boostDb[0];
        boostGains[1] = boostGains[0];
    }
    else
    {
        float steps[2];

        for (size_t k = 0; k < 2; ++k)
            steps[k] = slew.step (boostDb[k], (1.0f - L) * detailBoostDb (e[k], T, detail) + L * bL);

        float gains[2];
        PairMath<Math>::gainFromDbSkippingUnity (steps, gains);
        boostGains = { gains[0], gains[1] };
    }
}

inline float vintageGainStep (float stateDb, float targetDb, float attackCoef, float releaseCoef) noexcept
{
    const auto coefficient = stateDb > targetDb ? attackCoef : releaseCoef;
    return coefficient * (stateDb - targetDb) + targetDb;
}

inline float vintageLevel (float s, float g) noexcept { return 0.3f * std::abs (s * g) + 0.7f * std::abs (s); }
} // namespace gainLaws

