#pragma once

#include "presets/FileNameLimits.h"

#include <juce_core/juce_core.h>

inline constexpr int maxUserPresetNameLength = 64;

// So that the preset's file name, with its ".orv", stays within the file
// system's limit.
inline constexpr int maxUserPresetNameBytes = maxFileNameBytes - 4;

// Turns a typed name into a safe file name: no path separators, control or
// reserved characters, no dots or spaces at either end (a leading dot would
// hide the file), no ".orv" left at its end, at most 64 characters and
// maxUserPresetNameBytes bytes of UTF-8, no "..", and no device name that
// Windows would refuse. Returns an empty String and sets error to "Preset
// name is invalid." when nothing usable is left.
juce::String sanitisePresetName (const juce::String& name, juce::String& error);
