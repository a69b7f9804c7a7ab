#pragma once

#include <juce_core/juce_core.h>

// Preset files written by other programs may start with a byte-order mark:
// UTF-8 with a mark, as Windows editors save it, or UTF-16 in either byte
// order. This turns such bytes into plain UTF-8 (the mark removed); bytes
// without a mark are left as they are. False for UTF-16 that does not decode
// (an odd number of bytes, a lone surrogate); bytes is then unchanged.
bool convertPresetTextToUtf8 (juce::MemoryBlock& bytes);
