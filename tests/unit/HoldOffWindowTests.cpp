/*
 * Checks a timed window measured on the wrapping 32-bit millisecond counter: cleared, it is
 * inactive at each tested uptime; started, it runs for its length; and its scoped guard closes it
 * even when an exception leaves the block.
 */
#include "core/HoldOffWindow.h"

#include <gtest/gtest.h>

namespace
{
TEST (HoldOffWindow, ClearedWindowIsNeverActiveWhateverTheUptime)
{
    HoldOffWindow w;

    // The values lie on both sides of 0x80000000, where a signed difference from zero changes
    // sign.
    for (juce::uint32 now : { 0u, 1u, 0x7fffffffu, 0x80000000u, 0x80000001u, 0xfffffff0u })
        EXPECT_FALSE (w.isActiveAt (now)) << now;

    w.start (300);
    w.clear();

    for (juce::uint32 now : { 0u, 0x80000000u, 0xffffffffu })
        EXPECT_FALSE (w.isActiveAt (now)) << now;
}

TEST (HoldOffWindow, OpenWindowLastsItsLengthAcrossTheCounterWrap)
{
    HoldOffWindow w;
    w.start (10000);
    const auto now = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (w.isActive());
    EXPECT_TRUE (w.isActiveAt (now + 5000));
    // now is read after start(), so the window ends no later than now + 10000.
    EXPECT_FALSE (w.isActiveAt (now + 10001));

    w.start (0);
    EXPECT_FALSE (w.isActiveAt (juce::Time::getMillisecondCounter()));
}

TEST (HoldOffWindow, ScopedWindowClosesWhenTheOperationEnds)
{
    HoldOffWindow w;

    try
    {
        const ScopedHoldOff holdOff (w, 300);
        EXPECT_TRUE (w.isActive());
        throw std::runtime_error ("failed operation");
    }
    catch (const std::runtime_error&)
    {
    }

    EXPECT_FALSE (w.isOpen());
}
} // namespace
