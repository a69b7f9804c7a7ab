#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A slot parameter counts as modified when it differs from its reference value
// as the user would read it on screen, not when two floats differ in their last
// bits. Both functions only read parameter ranges: no lock, no allocation.

// Rounds a plain value to the resolution at which the parameter is displayed.
double quantiseForDisplay (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, double x);

// Compares two normalised values at display resolution.
bool parameterValuesEqual (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                           float a, float b);
