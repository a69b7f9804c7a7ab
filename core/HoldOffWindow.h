#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// A short window, on the wrapping 32-bit millisecond counter, during which a
// state replacement is running and per-parameter comparisons are skipped.
// "No window" is a state of its own rather than a deadline of 0, so a cleared
// window never reads as active, however long the machine has been up.
class HoldOffWindow
{
public:
    // Opens a window of ms milliseconds from now (a window ending now when ms <= 0).
    void start (int milliseconds) noexcept
    {
        const auto now = juce::Time::getMillisecondCounter();
        const auto deadline = milliseconds > 0 ? now + (juce::uint32) milliseconds : now;
        word.store (activeBit | deadline, std::memory_order_release);
    }

    void clear() noexcept { word.store (0, std::memory_order_release); }

    bool isActive() const noexcept { return isActiveAt (juce::Time::getMillisecondCounter()); }

    bool isActiveAt (juce::uint32 now) const noexcept
    {
        const auto w = word.load (std::memory_order_acquire);

        if ((w & activeBit) == 0)
            return false;

        return (juce::int32) (now - (juce::uint32) w) < 0;
    }

    bool isOpen() const noexcept { return (word.load (std::memory_order_acquire) & activeBit) != 0; }

private:
    // The deadline in the low 32 bits, "a window is open" in bit 32: one word,
    // so a lock-free reader never sees a deadline without its state.
    static constexpr juce::uint64 activeBit = (juce::uint64) 1 << 32;
    std::atomic<juce::uint64> word { 0 };

    static_assert (std::atomic<juce::uint64>::is_always_lock_free);
};

// Opens a hold-off window for the lifetime of an operation and closes it when
// the operation ends, whether it succeeds, fails or throws.
class ScopedHoldOff
{
public:
    ScopedHoldOff (HoldOffWindow& w, int milliseconds) noexcept : window (w) { window.start (milliseconds); }
    ~ScopedHoldOff() { window.clear(); }

private:
    HoldOffWindow& window;

    JUCE_DECLARE_NON_COPYABLE (ScopedHoldOff)
};
