#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs the JUCE message loop on the test thread for a while, or until a
// condition holds. Tests that need timers or async callbacks use these.
namespace testing_support
{
void runMessageLoopFor (int milliseconds);
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
} // namespace testing_support
