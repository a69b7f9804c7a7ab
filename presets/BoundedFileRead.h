#pragma once

#include <juce_core/juce_core.h>

// Reads a whole file into memory, refusing files larger than maxBytes (also
// when the file grows while it is read) and short reads.
bool readFileBounded (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out);

inline constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;
inline constexpr juce::int64 maxManifestFileBytes = 256 * 1024;
