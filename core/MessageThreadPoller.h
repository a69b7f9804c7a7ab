#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Orvane::rt
{
// Carries "something changed" from threads that must not block or allocate to
// the message thread. Any thread raises the pending flag with one atomic
// store; the timer runs the callback once per tick when the flag was raised.
class MessageThreadPoller : public juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToRun);
    ~MessageThreadPoller() override;

    void raise() noexcept { pending.store (true, std::memory_order_release); }
    void drop() noexcept { pending.store (false, std::memory_order_release); }
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    // Stops the timer and drops any pending request.
    void stop();

    void timerCallback() override;

    static constexpr int defaultIntervalMs = 16;

private:
    std::function<void()> callback;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
} // namespace Orvane::rt
