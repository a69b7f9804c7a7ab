// Automation from several threads while the message thread recompares the
// active slot and runs slot operations. Built and run under ThreadSanitizer
// by the test command; in the plain build it checks the end state only.

#include "core/VarkoAudioProcessor.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
juce::uint32 exactMask (VarkoAudioProcessor& p)
{
    p.recompareRequested.store (true);
    p.messagePoller.raise();
    testing_support::runMessageLoopUntil ([&] { return ! p.messagePoller.isPending(); }, 2000);
    testing_support::runMessageLoopFor (40);
    return p.getDirtyMask (p.getActiveSlot());
}

class AutomationThreads
{
public:
    AutomationThreads (VarkoAudioProcessor& p, int numThreads)
    {
        for (int t = 0; t < numThreads; ++t)
        {
            threads.emplace_back ([this, &p, t]
            {
                juce::Random random (100 + t);
                auto& params = p.getParameters();

                while (! stop.load())
                {
                    auto* prm = params[random.nextInt (params.size())];
                    prm->beginChangeGesture();
                    prm->setValueNotifyingHost (random.nextFloat());
                    prm->endChangeGesture();
                    changes.fetch_add (1);
                }
            });
        }
    }

    ~AutomationThreads() { join(); }

    void join()
    {
        stop.store (true);

        for (auto& t : threads)
            if (t.joinable())
                t.join();
    }

    std::atomic<int> changes { 0 };

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

// An audio thread that only reads what the signal path reads.
class AudioThread
{
public:
    explicit AudioThread (VarkoAudioProcessor& p)
        : thread ([this, &p]
          {
              juce::AudioBuffer<float> buffer (2, 256);
              juce::MidiBuffer midi;

              while (! stop.load())
              {
                  buffer.clear();
                  p.processBlock (buffer, midi);
              }
          })
    {
    }

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (SlotThreading, AutomationWhileThePollerRecomparesEndsWithTheExactMask)
{
    VarkoAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    {
        AudioThread audio (p);
        AutomationThreads automation (p, 4);
        testing_support::runMessageLoopFor (600);
        automation.join();
        EXPECT_GT (automation.changes.load(), 0);
    }

    // Whatever the races left behind, the next recompare is exact.
    const auto mask = exactMask (p);
    p.recompareRequested.store (true);
    p.messagePoller.raise();
    EXPECT_EQ (exactMask (p), mask);
    EXPECT_EQ (p.isSlotDirty (p.getActiveSlot()), mask != 0);
    p.releaseResources();
}

TEST (SlotThreading, SlotOperationsAndHostStateCallsWhileAutomationRuns)
{
    VarkoAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::MemoryBlock saved;

    {
        AudioThread audio (p);
        AutomationThreads automation (p, 3);

        // A host thread saving and restoring the project meanwhile.
        std::atomic<bool> stopHost { false };
        std::thread host ([&]
        {
            while (! stopHost.load())
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
                p.setStateInformation (state.getData(), (int) state.getSize());
            }
        });

        for (int i = 0; i < 40; ++i)
        {
            p.switchToSlotB();
            p.captureBaseline (p.getActiveSlot());
            testing_support::runMessageLoopFor (5);
            p.switchToSlotA();
            p.copySlot (0, 1);
            p.resetSlotToDefaults (i % 2);
            testing_support::runMessageLoopFor (5);
        }

        stopHost.store (true);
        host.join();
        automation.join();
        p.getStateInformation (saved);
    }

    VarkoAudioProcessor q;
    q.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (q.hostStateRestored.load());
    EXPECT_EQ (q.getActiveSlot(), p.getActiveSlot());
    const auto mask = exactMask (p);
    EXPECT_EQ (exactMask (p), mask);
    p.releaseResources();
}
} // namespace
