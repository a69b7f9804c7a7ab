#pragma once

#include <juce_core/juce_core.h>

// The longest file name, in bytes, that the usual file systems accept (ext4,
// btrfs, XFS, APFS; NTFS counts 255 UTF-16 units, which is never fewer).
inline constexpr int maxFileNameBytes = 255;

// The longest start of text whose UTF-8 form takes at most maxBytes bytes,
// ending on a whole character.
juce::String withUtf8LengthAtMost (const juce::String& text, int maxBytes);
