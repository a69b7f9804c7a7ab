#pragma once

#include "dsp/PerSampleValues.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// The Safe/Aggro peak limiter below -0.01 dBFS with a hard clip behind it,
// linked across the channels as far as the stereo link goes. A change of mode
// fades the wet signal out over 20 ms, switches while it is silent (the caller
// then clears the compressor's state) and fades back in.
class Limiter
{
public:
    enum Mode
    {
        off,
        safe,
        aggro
    };

    void prepare (double sampleRate, int mode) noexcept;
    void reset() noexcept;

    // Once per block, before the mode request: returns true when a fade-out
    // has just ended, so the path starts the new mode from rest.
    bool updateModeFade() noexcept;
    void requestMode (int mode) noexcept;

    // The mode crossfade's gain on the wet signal, for the mix.
    juce::SmoothedValue<float>& modeFade() noexcept { return modeFadeGain; }

    void process (const juce::dsp::AudioBlock<float>& block, const PerSampleValues& link) noexcept;

private:
    enum class FadeState : uint8_t
    {
        idle,
        fadingOut,
        fadingIn
    };

    float releaseCoefficientFor (int mode) const noexcept;

    float sampleRate = 44100.0f;
    juce::SmoothedValue<float> modeFadeGain, onAmount, releaseSmoother;
    std::array<float, 2> gains { 1.0f, 1.0f };
    float linkedGain = 1.0f;
    float releaseCoef = 0.0f;
    FadeState fadeState = FadeState::idle;
    int activeMode = safe;
    int requestedMode = safe;
};
