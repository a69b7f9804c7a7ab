#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::ui
{
// The ease-in-out curve of every crossfade: (3 - 2t) t². The input is clamped
// to 0..1 first, so a late timer tick lands on the end value instead of past it.
inline float smoothstep (float t)
{
    const auto u = juce::jlimit (0.0f, 1.0f, t);
    return (3.0f - 2.0f * u) * u * u;
}
} // namespace Orvane::ui
