#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A control's value for each sample of the block: an array while its
// smoother ramps, one value otherwise.
struct PerSampleValues
{
    const float* values = nullptr;
    float constant = 0.0f;

    bool ramping() const noexcept { return values != nullptr; }
    float operator[] (int i) const noexcept { return values != nullptr ? values[i] : constant; }
};

// Advances a smoother over n samples: while it ramps, every step is written to
// storage (sized at preparation) and the result points there.
inline PerSampleValues captureRamp (juce::SmoothedValue<float>& s, std::vector<float>& storage, int n) noexcept
{
    PerSampleValues v;

    if (s.isSmoothing())
    {
        auto* values = storage.data();

        for (int i = 0; i < n; ++i)
            values[i] = s.getNextValue();

        v.values = values;
    }
    else
    {
        v.constant = s.getCurrentValue();
    }

    return v;
}

// A control that is advanced once per sample while it ramps and otherwise
// contributes its settled value to every sample.
struct RampedValue
{
    juce::SmoothedValue<float>* smoother = nullptr;
    bool ramping = false;
    float value = 0.0f;

    void capture (juce::SmoothedValue<float>& s) noexcept
    {
        smoother = &s;
        ramping = s.isSmoothing();
        value = s.getCurrentValue();
    }

    float next() noexcept { return ramping ? smoother->getNextValue() : value; }
};

inline void resetSmoother (juce::SmoothedValue<float>& s, double sampleRate, double seconds, float value)
{
    s.reset (sampleRate, seconds);
    s.setCurrentAndTargetValue (value);
}

// The ramp time of the controls that have no other one given.
inline constexpr float controlSmoothingSeconds = 0.023f;
