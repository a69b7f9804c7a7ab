#pragma once

#include "editor/ScFilterControl.h"

#include <vector>

namespace testing_support
{
// A stored frequency behind a side-chain strip (0 = OFF, as the parameter
// hooks report it) with every hook call recorded in order.
struct RecordedStripValue
{
    void hook (ScFilterControl& strip)
    {
        strip.setHooks ([this] { return hz; },
                        [this] (float v)
                        {
                            hz = v;
                            calls.push_back ("set " + juce::String (v));
                        },
                        [this] { calls.push_back ("begin"); },
                        [this] { calls.push_back ("end"); });
    }

    // Begins not yet ended.
    int openGestures() const
    {
        int open = 0;
        for (const auto& c : calls)
            open += c == "begin" ? 1 : (c == "end" ? -1 : 0);
        return open;
    }

    float hz = 0.0f;
    std::vector<juce::String> calls;
};
} // namespace testing_support
