#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::ui
{
// The time source of every animated widget. Widgets ask it for "now" instead
// of the system, so a test can install a manual clock and step fades, flashes
// and ballistics tick by tick by calling the widget's timer callback itself.
class AnimationClock
{
public:
    virtual ~AnimationClock() = default;

    // JUCE's millisecond counter (wraps like Time::getMillisecondCounter).
    virtual juce::uint32 millisecondCounter() = 0;

    // Wall-clock milliseconds (like Time::currentTimeMillis).
    virtual juce::int64 wallClockMillis() = 0;

    // Milliseconds with sub-millisecond resolution (like
    // Time::getMillisecondCounterHiRes).
    virtual double highResolutionMillis() = 0;

    // The clock widgets read now: the system clock unless one was installed.
    static AnimationClock& current();

    static juce::uint32 nowMs() { return current().millisecondCounter(); }
    static juce::int64 wallNowMs() { return current().wallClockMillis(); }
    static double hiResNowMs() { return current().highResolutionMillis(); }

    // How far a fade of durationMs that started at startMs (a nowMs value)
    // has got, 0..1; the counter's wrap is harmless, a fade of no length is
    // complete.
    static float progressSince (juce::uint32 startMs, int durationMs)
    {
        if (durationMs <= 0)
            return 1.0f;

        const auto elapsed = (float) (juce::uint32) (nowMs() - startMs);
        return juce::jlimit (0.0f, 1.0f, elapsed / (float) durationMs);
    }
};

// A clock that moves only when told to; installs itself while it lives.
class ManualAnimationClock : public AnimationClock
{
public:
    explicit ManualAnimationClock (juce::uint32 startMs = 100000);
    ~ManualAnimationClock() override;

    juce::uint32 millisecondCounter() override { return nowCounter; }
    juce::int64 wallClockMillis() override { return nowWall; }
    double highResolutionMillis() override { return nowHiRes; }

    void advance (int milliseconds)
    {
        nowCounter += (juce::uint32) milliseconds;
        nowWall += milliseconds;
        nowHiRes += milliseconds;
    }

private:
    AnimationClock* previous = nullptr;
    juce::uint32 nowCounter;
    juce::int64 nowWall;
    double nowHiRes;

    JUCE_DECLARE_NON_COPYABLE (ManualAnimationClock)
};
} // namespace Orvane::ui
