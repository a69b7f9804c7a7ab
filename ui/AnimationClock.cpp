/*
 * Supplies the current time from the system unless a manual clock is installed.
 */
#include "ui/AnimationClock.h"

namespace Orvane::ui
{
namespace
{
class SystemAnimationClock final : public AnimationClock
{
public:
    juce::uint32 millisecondCounter() override { return juce::Time::getMillisecondCounter(); }
    juce::int64 wallClockMillis() override { return juce::Time::currentTimeMillis(); }
    double highResolutionMillis() override { return juce::Time::getMillisecondCounterHiRes(); }
};

SystemAnimationClock systemClock;
AnimationClock* installedClock = nullptr;
} // namespace

AnimationClock& AnimationClock::current()
{
    return installedClock != nullptr ? *installedClock : systemClock;
}

// Remembers the clock it replaces before the body installs this one. Nested clocks must be
// destroyed in reverse order, or the destructor would put back the wrong one.
ManualAnimationClock::ManualAnimationClock (juce::uint32 startMs)
    : previous (installedClock), nowCounter (startMs), nowWall ((juce::int64) startMs), nowHiRes ((double) startMs)
{
    installedClock = this;
}

ManualAnimationClock::~ManualAnimationClock()
{
    installedClock = previous;
}
} // namespace Orvane::ui
