#include "dsp/EnvelopeDetector.h"

#include "dsp/MathPolicies.h"

namespace
{
enum class Side
{
    positive,
    negative,
    centre
};

Side sideOf (const ReleaseShapeCurve& c) noexcept
{
    if (c.x > 1.0e-5f)
        return Side::positive;

    return c.x < -1.0e-5f ? Side::negative : Side::centre;
}

float a13Of (const ReleaseShapeCurve& c) noexcept
{
    return c.x > 0.0f ? c.pos13 : c.neg13;
}

float dB (float gain) noexcept
{
    return gainToDecibelsFloored (gain, -100.0f);
}

float exponential (float x) noexcept
{
    return std::exp (x);
}

// timeToCoefficient and onePoleCoefficient, with the exp remembered.
float rememberedTimeToCoefficient (RememberedResult& memo, float seconds, float floorCoef, float sampleRate) noexcept
{
    return std::max (floorCoef, memo.get (-1.0f / (std::max (seconds, 1.0e-5f) * sampleRate), exponential));
}

float rememberedOnePoleCoefficient (RememberedResult& memo, float seconds, float sampleRate) noexcept
{
    return memo.get (-1.0f / (seconds * sampleRate), exponential);
}

float releaseStartDb (EnvelopeDetector& d) noexcept
{
    return d.memo.startDb.get (d.releaseStart + 1.0e-12f, dB);
}

void plainRelease (EnvelopeDetector& d, float level, const DetectorCoefficients& r) noexcept
{
    d.envelope = r.releaseCoef * (d.envelope - level) + level;
}

void captureReleaseStart (EnvelopeDetector& d, float level, float startFactor) noexcept
{
    if (!d.inRelease)
        d.releaseStart = startFactor * (d.envelope - level) + level;
}

int holdLength (const ReleaseContext& ctx, Side side, float holdScale) noexcept
{
    if (ctx.record->releaseMs <= 40.0f)
        return 0;

    const auto holdMs = side == Side::negative ? 12.0f : 6.0f;
    return juce::roundToInt (a13Of (*ctx.curve) * holdMs * holdScale * ctx.sampleRate / 1000.0f);
}

// Weight of the slow coefficient in laws A and C: small near the start of the
// release, growing as the envelope falls toward the level.
// (Once the envelope is above the start level, q holds at 1, so the weight is
// remembered.)
// The weight's 1 / (1 + e^(-4 (q^p - 1/2))) on the polynomial exp2 and log2.
// It only blends two coefficients a hair apart, so its rounding stays far
// below theirs.
float fastSigmoidWeight (float q, float p) noexcept
{
    const auto qp = fastMath::exp2 (_mm_mul_ps (_mm_set_ss (p), fastMath::log2 (_mm_set_ss (std::max (q, 1.0e-30f)))));
    const auto e = fastMath::exp2 (_mm_mul_ps (_mm_set_ss (-4.0f * 1.44269504f), _mm_sub_ps (qp, _mm_set_ss (0.5f))));
    return 1.0f / (1.0f + _mm_cvtss_f32 (e));
}

float slowWeight (EnvelopeDetector& d, float level, const ReleaseShapeCurve& c, Side side, bool useFastMath) noexcept
{
    const auto q =
        std::clamp (std::max (d.envelope - level, 0.0f) / std::max (d.releaseStart - level, 1.0e-9f), 0.0f, 1.0f);
    const auto p = side == Side::negative ? juce::jmap (c.negAmount, 1.0f, 0.8f) : 5.0f * std::abs (c.x) + 1.0f;
    auto& m = d.memo;

    if (!(q == m.weightQ && p == m.weightP))
    {
        m.weightQ = q;
        m.weightP = p;
        m.weight = useFastMath ? fastSigmoidWeight (q, p) : 1.0f / (1.0f + std::exp (-4.0f * (std::pow (q, p) - 0.5f)));
    }

    return m.weight;
}

float voicedMix (float mix, bool voicing, float dc) noexcept
{
    return voicing ? std::clamp (juce::jmap (dc, 1.0f, 2.2f) * mix, 0.0f, 1.0f) : mix;
}

// E <- (((1 - z) fastC + z slowC) mix + (1 - mix) releaseCoef) (E - L) + L, the
// common last step of laws A and C. With mix 0 it is exactly the plain release.
void blendedRelease (EnvelopeDetector& d, float level, const ReleaseContext& ctx, Side side, float fastTime,
                     float slowTime, float mix) noexcept
{
    const auto& r = *ctx.record;

    if (mix == 0.0f)
    {
        plainRelease (d, level, r);
        return;
    }

    const auto fastC =
        rememberedTimeToCoefficient (d.memo.fastExp, std::max (0.01f, fastTime), ctx.fastReleaseFloor, ctx.sampleRate);
    const auto slowC =
        rememberedTimeToCoefficient (d.memo.slowExp, std::max (0.012f, slowTime), ctx.slowReleaseFloor, ctx.sampleRate);
    const auto z = slowWeight (d, level, *ctx.curve, side, ctx.fastMath);
    const auto c = ((1.0f - z) * fastC + z * slowC) * mix + (1.0f - mix) * r.releaseCoef;
    d.envelope = c * (d.envelope - level) + level;
}
} // namespace

void releaseLawLinkedVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;
    const auto& c = *ctx.curve;

    if (c.centred && !ctx.shapeRamping)
        return plainReleaseStep (d, level, r);

    const auto w = std::clamp ((r.releaseMs - 50.0f) / 450.0f, 0.0f, 1.0f);
    const auto depth = (1.0f - w) + w * (0.85f + 0.15f * std::clamp (d.envelope / r.thresholdGain, 0.0f, 1.0f));
    const auto side = sideOf (c);

    float startFactor = 0.4f, fastFactor = 0.85f, slowFactor = 1.4f * std::abs (c.x) + 1.6f;

    if (side == Side::positive)
    {
        startFactor = juce::jmap (c.pos13, 0.4f, 0.65f);
        fastFactor = juce::jmap (c.pos13, 0.42f, 0.1f);
        slowFactor = juce::jmap (c.pos13, 0.95f, 0.7f);
    }
    else if (side == Side::negative)
    {
        startFactor = juce::jmap (c.neg13, 0.46f, 0.64f);
        fastFactor = juce::jmap (c.neg13, 0.95f, 1.2f);
        slowFactor = juce::jmap (c.neg13, 2.1f, 4.4f);
    }

    if (ctx.releaseAltMode)
    {
        fastFactor *= juce::jmap (ctx.speed, 1.0f, 0.4f);
        slowFactor *= juce::jmap (ctx.tail, 1.0f, 0.45f);
    }

    captureReleaseStart (d, level, startFactor);

    const auto mix = side == Side::positive ? c.pos16 : side == Side::negative ? 0.2f * c.neg16 : 0.0f;
    blendedRelease (d, level, ctx, side, r.releaseSec * fastFactor * depth, r.releaseSec * slowFactor * depth,
                    voicedMix (mix, ctx.releaseAltMode, ctx.dc));
    d.inRelease = true;
}

void releaseLawLinkedNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;
    const auto& c = *ctx.curve;
    const auto alt = ctx.releaseAltMode;
    const auto side = sideOf (c);

    const auto lo = alt ? 10.0f : 50.0f;
    const auto hi = alt ? 250.0f : 500.0f;
    const auto w = std::clamp (juce::jmap (r.releaseMs, lo, hi, 0.0f, 1.0f), 0.0f, 1.0f);
    const auto depth = alt ? juce::jmap (ctx.speed, 0.8f, 0.6f) : 0.85f;
    const auto T = r.releaseSec *
                   ((1.0f - w) + w * (depth + (1.0f - depth) * std::clamp (d.envelope / r.thresholdGain, 0.0f, 1.0f)));
    // Short releases have w = 0, so T is exactly releaseSec and its coefficient
    // is the record's own.
    const auto plainC = w == 0.0f ? r.releaseCoef : rememberedOnePoleCoefficient (d.memo.plainExp, T, ctx.sampleRate);

    if (!d.inRelease)
    {
        const auto startFactor = side == Side::negative ? juce::jmap (c.neg13, 0.45f, 0.62f) : 0.45f;
        d.releaseStart = startFactor * (d.envelope - level) + level;
        d.holdSamples = holdLength (ctx, side, alt ? juce::jmap (ctx.speed, 1.0f, 0.05f) : 1.0f);
    }

    if (d.holdSamples > 0)
    {
        --d.holdSamples;
    }
    else
    {
        auto mix = side == Side::positive ? c.pos16 : side == Side::negative ? 0.24f * c.neg16 : 0.0f;
        mix = voicedMix (mix, alt, ctx.dc);
        const auto E = d.envelope;
        const auto plain = plainC * (E - level) + level;

        if (mix == 0.0f)
        {
            d.envelope = plain;
        }
        else
        {
            const auto g = smoothStep01 ((dB (E + 1.0e-12f) - (releaseStartDb (d) - 3.0f)) / 6.0f);
            const auto fastFactor = alt ? juce::jmap (ctx.speed, 0.35f, 0.15f) : 0.35f;
            const auto slowFactor = alt ? juce::jmap (ctx.tail, 2.2f, 0.95f) : 2.2f;
            const auto fastC =
                rememberedOnePoleCoefficient (d.memo.fastExp, std::max (0.01f, fastFactor * T), ctx.sampleRate);
            const auto slowC =
                rememberedOnePoleCoefficient (d.memo.slowExp, std::max (0.012f, slowFactor * T), ctx.sampleRate);
            const auto coef = (1.0f - g) * fastC + g * slowC;
            d.envelope = (1.0f - mix) * plain + mix * (coef * (E - level) + level);
        }
    }

    d.inRelease = true;
}

void releaseLawChannelVintage (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;
    const auto& c = *ctx.curve;

    if (c.centred && !ctx.shapeRamping)
        return plainReleaseStep (d, level, r);

    const auto side = sideOf (c);
    float startFactor = 0.45f, fastFactor = 0.7f, slowFactor = 1.7f * std::abs (c.x) + 1.8f;

    if (side == Side::positive)
    {
        startFactor = 0.4f + 0.3f * c.pos13;
        fastFactor = 0.35f - 0.27f * c.pos13;
        slowFactor = 0.9f - 0.3f * c.pos13;
    }
    else if (side == Side::negative)
    {
        startFactor = 0.48f + 0.2f * c.neg13;
        fastFactor = 0.85f + 0.33f * c.neg13;
        slowFactor = 2.1f + 2.7f * c.neg13;
    }

    if (ctx.voicing)
    {
        fastFactor *= juce::jmap (ctx.speed, 1.0f, 0.4f);
        slowFactor *= juce::jmap (ctx.tail, 1.0f, 0.45f);
    }

    captureReleaseStart (d, level, startFactor);

    const auto mix = side == Side::positive ? c.pos16 : side == Side::negative ? 0.2f * c.neg16 : 0.0f;
    blendedRelease (d, level, ctx, side, r.releaseSec * fastFactor, r.releaseSec * slowFactor,
                    voicedMix (mix, ctx.voicing, ctx.dc));
    d.inRelease = true;
}

void releaseLawChannelNormal (EnvelopeDetector& d, float level, const ReleaseContext& ctx) noexcept
{
    const auto& r = *ctx.record;
    const auto& c = *ctx.curve;

    if (c.centred)
        return plainReleaseStep (d, level, r);

    const auto side = sideOf (c);

    if (!d.inRelease)
    {
        const auto startFactor = side == Side::negative ? juce::jmap (c.neg13, 0.45f, 0.62f) : 0.45f;
        d.releaseStart = startFactor * (d.envelope - level) + level;
        d.holdSamples = holdLength (ctx, side, ctx.voicing ? juce::jmap (ctx.speed, 1.0f, 0.2f) : 1.0f);
    }

    if (d.holdSamples > 0)
    {
        --d.holdSamples;
    }
    else
    {
        const auto positive = side == Side::positive;
        auto fastFactor = positive ? juce::jmap (c.pos13, 0.42f, 0.1f) : juce::jmap (c.neg13, 0.95f, 1.25f);
        auto slowFactor = positive ? juce::jmap (c.pos13, 0.95f, 0.7f) : juce::jmap (c.neg13, 2.2f, 4.8f);

        if (ctx.voicing)
        {
            fastFactor *= juce::jmap (ctx.speed, 1.0f, 0.45f);
            slowFactor *= juce::jmap (ctx.tail, 1.0f, 0.45f);
        }

        const auto E = d.envelope;
        const auto g = smoothStep01 ((dB (E + 1.0e-12f) - (releaseStartDb (d) - 5.0f)) / 10.0f);
        const auto fastC = rememberedTimeToCoefficient (d.memo.fastExp, std::max (0.01f, r.releaseSec * fastFactor),
                                                        ctx.fastReleaseFloor, ctx.sampleRate);
        const auto slowC = rememberedTimeToCoefficient (d.memo.slowExp, std::max (0.012f, r.releaseSec * slowFactor),
                                                        ctx.slowReleaseFloor, ctx.sampleRate);
        const auto coef = (1.0f - g) * fastC + g * slowC;
        const auto mix = voicedMix (positive ? c.pos16 : 0.24f * c.neg16, ctx.voicing, ctx.dc);
        d.envelope = (1.0f - mix) * (r.releaseCoef * (E - level) + level) + mix * (coef * (E - level) + level);
    }

    d.inRelease = true;
}
