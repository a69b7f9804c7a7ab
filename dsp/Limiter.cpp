/*
 * Holds peaks at a fixed ceiling by a gain that drops at once and recovers gradually, one gain per
 * channel plus one driven by the louder of the two, then clips and mixes linked and separate
 * results. A mode change runs over several blocks: requestMode starts a fade-out and
 * updateModeFade swaps the mode once the fade gain is near zero. Nothing here applies or advances
 * that fade gain; the caller does so through modeFade(), and without it the swap would never come.
 */
#include "dsp/Limiter.h"

#include "dsp/DspPrimitives.h"
#include "dsp/StereoSimd.h"

namespace
{
constexpr float ceiling = 0.998849f; // 10^(-0.0005), -0.01 dBFS
// Slightly above the ceiling, so a sample the gain has brought down to the ceiling passes the clip
// unchanged.
constexpr float clipLevel = 0.9996546f;

float clip (float x) noexcept { return std::clamp (x, -clipLevel, clipLevel); }

// Instant attack, one-pole release. From a stored gain of 1, a peak of 2 gives 0.4994 at once; a
// following peak of 0.5 asks for 1, and with release 0.999 the gain creeps to 0.001 + 0.999 *
// 0.4994, about 0.4999.
float limiterGainFor (float peak, float storedGain, float release) noexcept
{
    if (peak <= ceiling && storedGain == 1.0f)
        return 1.0f; // (1 - release) + release is exactly 1

    auto g = peak > ceiling ? ceiling / std::max (1.0e-20f, peak) : 1.0f;

    if (g >= storedGain)
        g = (1.0f - release) * g + release * storedGain;

    return g;
}
} // namespace

// Aggro recovers with the short time, every other mode, off included, with the long one.
float Limiter::releaseCoefficientFor (int mode) const noexcept
{
    return onePoleCoefficient (mode == aggro ? 0.01f : 0.15f, sampleRate);
}

void Limiter::prepare (double rate, int mode) noexcept
{
    // Set before releaseCoefficientFor, which reads it.
    sampleRate = (float) rate;
    activeMode = requestedMode = mode;
    fadeState = FadeState::idle;
    releaseCoef = releaseCoefficientFor (activeMode);
    resetSmoother (modeFadeGain, rate, 0.02, 1.0f);
    resetSmoother (onAmount, rate, controlSmoothingSeconds, activeMode != off ? 1.0f : 0.0f);
    resetSmoother (releaseSmoother, rate, controlSmoothingSeconds, releaseCoef);
    reset();
}

// A gain of 1 means no reduction. Mode, fade and smoothers stay as they are.
void Limiter::reset() noexcept
{
    gains = { 1.0f, 1.0f };
    linkedGain = 1.0f;
}

bool Limiter::updateModeFade() noexcept
{
    if (fadeState == FadeState::fadingOut && modeFadeGain.getCurrentValue() <= 1.0e-4f)
    {
        if (requestedMode != activeMode)
        {
            // Assigned first, since the release and the on amount below are derived from it. The
            // gains restart at 1 so the old mode's reduction does not carry over.
            activeMode = requestedMode;
            reset();
            releaseCoef = releaseCoefficientFor (activeMode);
            onAmount.setTargetValue (activeMode != off ? 1.0f : 0.0f);
            releaseSmoother.setTargetValue (releaseCoef);
        }

        modeFadeGain.setTargetValue (1.0f);
        fadeState = FadeState::fadingIn;
        return true;
    }

    if (fadeState == FadeState::fadingIn && modeFadeGain.getCurrentValue() >= 0.9999f)
        fadeState = FadeState::idle;

    return false;
}

void Limiter::requestMode (int mode) noexcept
{
    if (mode == activeMode)
        return;

    requestedMode = mode;

    // A request during a fade-out only replaces the mode to switch to, so the latest one wins.
    // During a fade-in the fade turns round from its present level.
    if (fadeState != FadeState::fadingOut)
    {
        fadeState = FadeState::fadingOut;
        modeFadeGain.setTargetValue (0.0f);
    }
}

void Limiter::process (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& link) noexcept
{
    const auto n = (int) block.getNumSamples();

    // Both values are tested because at the start of a switch-on the current value is still 0, and
    // during a switch-off the target already is. When truly off, the block is left untouched and
    // the smoothers still move on by n samples.
    if (! (onAmount.getCurrentValue() > 1.0e-6f || onAmount.getTargetValue() > 1.0e-6f))
    {
        onAmount.skip (n);
        releaseSmoother.skip (n);
        reset();
        return;
    }

    RampedValue release;
    release.capture (releaseSmoother);

    if (block.getNumChannels() >= 2)
    {
        // Lanes: channel 0, channel 1, and the linked gain in lane 2; each lane
        // computes limiterGainFor exactly.
        using namespace stereo;
        auto* x0 = block.getChannelPointer (0);
        auto* x1 = block.getChannelPointer (1);
        // _mm_set_ps lists the highest lane first. Lane 3 is a filler: its peak is always 0, so
        // its gain stays 1 and never disturbs the at-rest test.
        Lanes g4 { _mm_set_ps (1.0f, linkedGain, gains[1], gains[0]) };
        const auto ceil4 = broadcast (ceiling), clip4 = broadcast (clipLevel);
        const auto one = broadcast (1.0f), tiny = broadcast (1.0e-20f);
        const auto clipLanes = [clip4] (Lanes v) { return max (min (v, clip4), Lanes { _mm_sub_ps (_mm_setzero_ps(), clip4.v) }); };

        // Settled controls are read once, so the loop does not reload them
        // after every store to the block.
        const auto settled = ! release.ramping && ! onAmount.isSmoothing() && ! link.ramping();
        const auto settledRelease = release.value;
        const auto settledOn = onAmount.getTargetValue();
        const auto settledLink = link.constant;

        // The tag's type makes isSettled a compile-time constant, so one body yields two loops and
        // the settled one never steps a smoother.
        const auto runLoop = [&] (auto settledTag)
        {
            constexpr bool isSettled = decltype (settledTag)::value;

            // At rest (every gain 1) a settled limiter with the link at an end
            // gives a sample at or below the ceiling back as x + 0, and stays
            // at rest: (1 - r) + r is exactly 1.
            const auto quietSkipAllowed = isSettled && settledOn == 1.0f && (settledLink == 1.0f || settledLink == 0.0f);
            auto atRest = _mm_movemask_ps (_mm_cmpeq_ps (g4.v, one.v)) == 0xF;

            for (int i = 0; i < n; ++i)
            {
                if (quietSkipAllowed && atRest && std::max (std::abs (x0[i]), std::abs (x1[i])) <= ceiling)
                {
                    // Turns -0 into +0, as the full calculation below would, so skipping leaves
                    // identical output.
                    x0[i] += 0.0f;
                    x1[i] += 0.0f;
                    continue;
                }

                const auto rel = broadcast (isSettled ? settledRelease : release.next());
                const auto on = isSettled ? settledOn : onAmount.getNextValue();
                const auto L = std::clamp (isSettled ? settledLink : link[i], 0.0f, 1.0f);
                const auto a0 = x0[i], a1 = x1[i];

                // For samples 0.5 and -2 the lanes are 0.5, 2 and 2, so from rest the gains become
                // 1, 0.4994 and 0.4994.
                const auto peaks = Lanes { _mm_set_ps (0.0f, std::max (std::abs (a0), std::abs (a1)), std::abs (a1), std::abs (a0)) };
                // The division runs in all lanes, including those with a peak of 0, hence the
                // floor; select then discards the lanes at or below the ceiling.
                auto g = select (greaterThan (peaks, ceil4), ceil4 / max (tiny, peaks), one);
                g = select (greaterOrEqual (g, g4), (one - rel) * g + rel * g4, g);
                g4 = g;
                atRest = _mm_movemask_ps (_mm_cmpeq_ps (g4.v, one.v)) == 0xF;

                const auto a = set (a0, a1);
                const Lanes linked { _mm_shuffle_ps (g.v, g.v, _MM_SHUFFLE (2, 2, 2, 2)) };
                const auto linkValue = broadcast (L);
                // Continuing those numbers with the limiter fully on, the 0.5 sample becomes
                // 0.2497 at link 1, stays 0.5 at link 0 and lands halfway, at about 0.375, at link
                // 0.5.
                const auto limited = a + broadcast (on) * (linkValue * clipLanes (linked * a)
                                                           + (one - linkValue) * clipLanes (g * a) - a);
                x0[i] = left (limited);
                x1[i] = right (limited);
            }
        };

        if (settled)
            runLoop (std::true_type {});
        else
            runLoop (std::false_type {});

        gains[0] = left (g4);
        gains[1] = right (g4);
        linkedGain = _mm_cvtss_f32 (_mm_shuffle_ps (g4.v, g4.v, _MM_SHUFFLE (2, 2, 2, 2)));
    }
    else
    {
        auto* x0 = block.getChannelPointer (0);

        for (int i = 0; i < n; ++i)
        {
            const auto rel = release.next();
            const auto on = onAmount.getNextValue();
            // One channel has nothing to link to, so the link amount is not read here.
            gains[0] = limiterGainFor (std::abs (x0[i]), gains[0], rel);
            x0[i] = x0[i] + on * (clip (gains[0] * x0[i]) - x0[i]);
        }
    }

    // The settled loop read the release once without stepping it, so its smoother catches up here;
    // a ramping release was already drawn sample by sample.
    if (! release.ramping)
        releaseSmoother.skip (n);
}
