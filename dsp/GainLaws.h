#pragma once

#include "dsp/EnvelopeDetector.h"
#include "dsp/MathPolicies.h"

#include <array>
#include <type_traits>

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

// reductionDb of the gain of a level in dB. The fast form skips the round trip
// through the gain: it returns the level clamped to the range the round trip
// can give (-100..0 dB), which differs from the reference composition only by
// the rounding of the two conversions.
template <typename Math>
float reductionDbOfLevel (float dBValue) noexcept
{
    if constexpr (std::is_same_v<Math, FastMath>)
        return std::clamp (dBValue, -100.0f, 0.0f) + 0.0f; // + 0 makes -0 the 0 dB of the reference
    else
        return reductionDb<Math> (Math::gainFromDb (dBValue));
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

// The fast laws four lanes at a time, lane by lane the arithmetic of the
// scalar ones.
namespace lanes
{
inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// softKneeGainDb lane by lane, for knees wider than 1e-4 dB.
inline __m128 softKneeGainDb (__m128 levelDb, __m128 T, __m128 R, __m128 knee) noexcept
{
    const auto e = _mm_sub_ps (levelDb, T);
    const auto h = _mm_mul_ps (knee, _mm_set1_ps (0.5f));
    const auto slope = _mm_sub_ps (_mm_div_ps (_mm_set1_ps (1.0f), R), _mm_set1_ps (1.0f));
    const auto eh = _mm_add_ps (e, h);
    const auto inKnee = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (slope, eh), eh), _mm_mul_ps (_mm_set1_ps (2.0f), knee));
    const auto aboveKnee = _mm_cmpge_ps (e, h);
    const auto belowKnee = _mm_cmple_ps (e, _mm_xor_ps (h, _mm_set1_ps (-0.0f)));
    return _mm_andnot_ps (belowKnee, select (aboveKnee, _mm_mul_ps (slope, e), inKnee));
}

// reductionDbOfLevel<FastMath> lane by lane.
inline __m128 reductionDbOfLevel (__m128 dB) noexcept
{
    const auto clamped = _mm_min_ps (_mm_set1_ps (0.0f), _mm_max_ps (_mm_set1_ps (-100.0f), dB));
    return _mm_add_ps (clamped, _mm_setzero_ps());
}

// reductionDb<FastMath> lane by lane: the clamped gain 1 gives 0 dB.
inline __m128 reductionDb (__m128 gain) noexcept
{
    const auto clamped = _mm_min_ps (_mm_max_ps (gain, _mm_set1_ps (1.0e-12f)), _mm_set1_ps (1.0f));
    const auto unity = _mm_cmpeq_ps (clamped, _mm_set1_ps (1.0f));
    return _mm_andnot_ps (unity, FastMath::dbFromGain (clamped));
}

// gainFromDbSkippingUnity<FastMath> lane by lane: 0 dB gives 1.
inline __m128 gainFromDbSkippingUnity (__m128 dB) noexcept
{
    const auto unity = _mm_cmpeq_ps (dB, _mm_setzero_ps());
    return select (unity, _mm_set1_ps (1.0f), FastMath::gainFromDb (dB));
}
} // namespace lanes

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

    static void reductionDbOfLevel (Pair dB, float (&out)[2]) noexcept
    {
        out[0] = gainLaws::reductionDbOfLevel<Math> (dB[0]);
        out[1] = gainLaws::reductionDbOfLevel<Math> (dB[1]);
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

    static void gainFromDbSkippingUnity (Pair dB, float (&out)[2]) noexcept
    {
        store (lanes::gainFromDbSkippingUnity (load (dB)), out);
    }

    static void reductionDb (Pair gain, float (&out)[2]) noexcept { store (lanes::reductionDb (load (gain)), out); }

    static void reductionDbOfLevel (Pair dB, float (&out)[2]) noexcept
    {
        out[0] = gainLaws::reductionDbOfLevel<FastMath> (dB[0]);
        out[1] = gainLaws::reductionDbOfLevel<FastMath> (dB[1]);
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

// 0.3 |s g| + 0.7 |s|. The gain g is never negative, so |s g| is |s| g, bit
// for bit, and the gain's path to the level skips the sign.
inline float vintageLevel (float s, float g) noexcept
{
    const auto magnitude = std::abs (s);
    return 0.3f * (magnitude * g) + 0.7f * magnitude;
}

// The Vintage gain of the two channels for one sample: the soft knee of the
// levels (mixed with the linked level's by the link L), the reduction it asks
// for, the gain smoothing in dB and the gain. The state is the smoothed
// reduction of each channel.
template <typename Math>
struct VintageGainLaw
{
    std::array<float, 2> stateDb;
    float attackCoef, releaseCoef;

    explicit VintageGainLaw (const std::array<float, 2>& state, float attack, float release) noexcept
        : stateDb (state), attackCoef (attack), releaseCoef (release)
    {
    }

    const std::array<float, 2>& state() const noexcept { return stateDb; }

    void step (float L, float eL, const float (&e)[2], float T, float R, float knee, float (&gain)[2]) noexcept
    {
        if (L >= 0.999999f)
        {
            const auto target = reductionDbOfLevel<Math> (softKneeGainDb (eL, T, R, knee));
            const auto s = vintageGainStep ((stateDb[0] + stateDb[1]) / 2.0f, target, attackCoef, releaseCoef);
            stateDb = { s, s };
            gain[0] = gain[1] = gainFromDbSkippingUnity<Math> (s);
            return;
        }

        float targets[2];
        const float kneeDb[2] { softKneeGainDb (e[0], T, R, knee), softKneeGainDb (e[1], T, R, knee) };

        // Without any link each target is the reduction of its own knee gain
        // alone.
        if (L == 0.0f)
        {
            PairMath<Math>::reductionDbOfLevel (kneeDb, targets);
        }
        else
        {
            const auto gL = softKneeGain<Math> (eL, T, R, knee);
            float knees[2];
            PairMath<Math>::gainFromDb (kneeDb, knees);
            PairMath<Math>::reductionDb ({ (1.0f - L) * knees[0] + L * gL, (1.0f - L) * knees[1] + L * gL }, targets);
        }

        for (size_t k = 0; k < 2; ++k)
            stateDb[k] = vintageGainStep (stateDb[k], targets[k], attackCoef, releaseCoef);

        PairMath<Math>::gainFromDbSkippingUnity ({ stateDb[0], stateDb[1] }, gain);
    }
};


// The fast form keeps both channels in the lanes of one register from the
// knee to the gain, with no branch on the signal; lane by lane it is the arithmetic of the
// scalar form above with FastMath (the knees the Vintage path uses are 3 dB
// and wider).
template <>
struct VintageGainLaw<FastMath>
{
    __m128 stateDb;
    __m128 attackCoef, releaseCoef;

    explicit VintageGainLaw (const std::array<float, 2>& state, float attack, float release) noexcept
        : stateDb (_mm_set_ps (0.0f, 0.0f, state[1], state[0])),
          attackCoef (_mm_set1_ps (attack)),
          releaseCoef (_mm_set1_ps (release))
    {
    }

    std::array<float, 2> state() const noexcept
    {
        float s[2];
        PairMath<FastMath>::store (stateDb, s);
        return { s[0], s[1] };
    }

    void step (float L, float eL, const float (&e)[2], float T, float R, float knee, float (&gain)[2]) noexcept
    {
        const auto Tv = _mm_set1_ps (T), Rv = _mm_set1_ps (R), kneeV = _mm_set1_ps (knee);
        __m128 targets;

        if (L >= 0.999999f)
        {
            targets = lanes::reductionDbOfLevel (lanes::softKneeGainDb (_mm_set1_ps (eL), Tv, Rv, kneeV));
            const auto swapped = _mm_shuffle_ps (stateDb, stateDb, _MM_SHUFFLE (3, 2, 0, 1));
            stateDb = _mm_div_ps (_mm_add_ps (stateDb, swapped), _mm_set1_ps (2.0f));
        }
        else
        {
            const auto kneeDb = lanes::softKneeGainDb (PairMath<FastMath>::load (e), Tv, Rv, kneeV);

            if (L == 0.0f)
            {
                targets = lanes::reductionDbOfLevel (kneeDb);
            }
            else
            {
                const auto gL = FastMath::gainFromDb (lanes::softKneeGainDb (_mm_set1_ps (eL), Tv, Rv, kneeV));
                const auto Lv = _mm_set1_ps (L);
                const auto mixed = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), Lv), FastMath::gainFromDb (kneeDb)),
                                               _mm_mul_ps (Lv, gL));
                targets = lanes::reductionDb (mixed);
            }
        }

        const auto coefficient = lanes::select (_mm_cmpgt_ps (stateDb, targets), attackCoef, releaseCoef);
        stateDb = _mm_add_ps (_mm_mul_ps (coefficient, _mm_sub_ps (stateDb, targets)), targets);
        PairMath<FastMath>::store (lanes::gainFromDbSkippingUnity (stateDb), gain);
    }
};
} // namespace gainLaws

