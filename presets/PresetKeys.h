#pragma once

#include <juce_core/juce_core.h>

// Preset keys name presets by their path below the preset root: '/' separators,
// no ".orv" extension ("Factory/Default", "User/My Bass"). A key without '/' is
// a bare name.

inline constexpr const char* presetFileExtension = ".orv";
inline constexpr const char* factoryFolderName = "Factory";
inline constexpr const char* userFolderName = "User";

// Trims, turns '\' into '/', drops a trailing ".orv" (any case), removes
// leading '/' and collapses doubled '/'.
juce::String normalisePresetKey (const juce::String& key);

// The same clean-up for a relative file path that keeps its extension.
juce::String normaliseRelativePresetPath (const juce::String& path);

// True when a preset key (already normalised) is one a caller may resolve:
// not empty, not absolute, no "..", no ':' and no leading '~'.
bool isSafePresetKey (const juce::String& normalisedKey);

// True when a normalised relative path may name a shipped factory file: it
// lies inside "Factory" (so a tampered manifest can never reach a user
// preset), has no "..", no ':' and no empty or "." segment.
bool isValidFactoryRelativePath (const juce::String& normalisedPath);

bool hasPresetFileExtension (const juce::File& file);

// True when file lies below folder by its path and no entry on the way from
// the folder down to the file (the file included) is a symbolic link, so
// nothing below the folder can lead out of it. The folder itself may be a
// link or lie behind one.
bool liesInsideFolder (const juce::File& file, const juce::File& folder);
