#pragma once

#include <functional>

namespace Orvane::platform
{
// The keyboard modifiers and mouse buttons as they are right now, read from
// the system rather than from the last event that reached a component.
struct LiveInputState
{
    bool ctrlDown = false;
    bool shiftDown = false;
    bool altDown = false;
    bool windowsKeyDown = false;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool middleButtonDown = false;
};

// Reads the current state. On Linux it comes from JUCE's real-time modifiers,
// which know nothing of a Windows key, so that key always reads as not held.
LiveInputState readLiveInputState();

// Replaces the system source while it lives (for tests); nests.
class ScopedLiveInputSource
{
public:
    explicit ScopedLiveInputSource (std::function<LiveInputState()> source);
    ~ScopedLiveInputSource();

    ScopedLiveInputSource (const ScopedLiveInputSource&) = delete;
    ScopedLiveInputSource& operator= (const ScopedLiveInputSource&) = delete;

private:
    std::function<LiveInputState()> previous;
};
} // namespace Orvane::platform
