/*
 * Checks that raises collapse into one pending run, which the next timer tick consumes. Most tests
 * call timerCallback() by hand; the last one uses the real timer and the message loop.
 */
#include "core/MessageThreadPoller.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct CountingPoller
{
    int runs = 0;
    std::function<void()> extra;
    // Counts before calling extra, so extra can tell which run it is in. Declared last, the poller
    // is destroyed before the members its callback uses.
    Orvane::rt::MessageThreadPoller poller { [this] { ++runs; if (extra) extra(); } };
};

TEST (MessageThreadPoller, RunsOncePerTickWhateverTheNumberOfRaises)
{
    CountingPoller p;
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 0);

    for (int i = 0; i < 1000; ++i)
        p.poller.raise();

    p.poller.timerCallback();
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 1);
}

TEST (MessageThreadPoller, RaiseInsideCallbackRunsOnTheNextTickNotRecursively)
{
    CountingPoller p;
    p.extra = [&] { if (p.runs == 1) p.poller.raise(); };
    p.poller.raise();
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 1);
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 2);
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 2);
}

TEST (MessageThreadPoller, DropCancelsAPendingRun)
{
    CountingPoller p;
    p.poller.raise();
    p.poller.drop();
    p.poller.timerCallback();
    EXPECT_EQ (p.runs, 0);
}

TEST (MessageThreadPoller, RealTimerRunsAt16msAndStopsForGood)
{
    CountingPoller p;
    p.poller.startTimer (Orvane::rt::MessageThreadPoller::defaultIntervalMs);
    EXPECT_EQ (p.poller.getTimerInterval(), 16);

    std::thread raiser ([&] { p.poller.raise(); });
    // Joined before the loop runs, so the raise from the other thread must stay pending until a
    // tick.
    raiser.join();
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return p.runs == 1; }, 2000));

    p.poller.raise();
    p.poller.stop();
    EXPECT_FALSE (p.poller.isPending());
    // With the timer stopped this raise stays pending. The 80 ms wait, five intervals long, shows
    // that nothing consumes it before the restart.
    p.poller.raise();
    testing_support::runMessageLoopFor (80);
    EXPECT_EQ (p.runs, 1);

    // Restarted, it runs only because of the raise after the stop.
    p.poller.startTimer (16);
    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return p.runs == 2; }, 2000));
    p.poller.stop();
}
} // namespace
