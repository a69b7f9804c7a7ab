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

// A smoother's values over a block that its stage runs in stretches. Whether
// the smoother ramps is decided as the block starts: then every step of each
// stretch is written to the row (one stretch long, sized at preparation) and
// the values point there, even once the ramp has ended within the block, so
// each stretch sees what a single pass over the whole block would.
struct StretchRamp
{
    std::vector<float> row;
    bool rampsInBlock = false;

    void prepare (int stretchLength) { row.resize ((size_t) stretchLength, 0.0f); }
    void beginBlock (const juce::SmoothedValue<float>& s) noexcept { rampsInBlock = s.isSmoothing(); }

    // Advances the smoother over the n samples of the next stretch.
    PerSampleValues capture (juce::SmoothedValue<float>& s, int n) noexcept
    {
        PerSampleValues v;

        if (rampsInBlock)
        {
            auto* values = row.data();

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
};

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
