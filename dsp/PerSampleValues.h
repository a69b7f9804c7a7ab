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

    // The values from sample start on.
    PerSampleValues from (int start) const noexcept
    {
        return { values != nullptr ? values + start : nullptr, constant };
    }
};

// Advances a smoother over n samples of a block, which its stage may run in
// stretches. rampsInBlock tells whether the smoother ramped as the block
// started: then every step is written to storage (sized at preparation) and
// the result points there, even once the ramp has ended within the block, so
// each stretch sees what a single pass over the whole block would.
inline PerSampleValues captureRamp (juce::SmoothedValue<float>& s, bool rampsInBlock, std::vector<float>& storage,
                                    int n) noexcept
{
    PerSampleValues v;

    if (rampsInBlock)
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
