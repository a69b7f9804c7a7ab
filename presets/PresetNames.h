#pragma once

#include <juce_core/juce_core.h>

inline constexpr int maxUserPresetNameLength = 64;

// Turns a typed name into a safe file name: no path separators, control or
// reserved characters, no trailing dots or spaces, at most 64 characters, and
// no device name that Windows would refuse. Returns an empty String and sets
// error to "Preset name is invalid." when nothing usable is left.
juce::String sanitisePresetName (const juce::String& name, juce::String& error);
