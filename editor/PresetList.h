#pragma once

#include "editor/PresetCatalogue.h"

// True for a key inside a folder other than "User" (a bare name is not one).
bool isFactoryPresetKey (const juce::String& key);

// The first folder and the last segment of a key; false without a folder or
// with an empty one of the two.
bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name);

// The name a key is shown by: its name part when it splits, else the key.
juce::String presetKeyDisplayName (const juce::String& key);

// The order inside a folder: with pinDefault, "Factory/Default" first; then by
// name in natural order, ignoring case.
bool presetEntryLess (bool pinDefault, const PresetEntry& a, const PresetEntry& b);

// The editor's preset list from the preset service's keys: duplicates
// (ignoring case) dropped, natural order ignoring case.
std::vector<PresetEntry> buildPresetEntries (const juce::StringArray& keys);

PresetCatalogue buildPresetCatalogue (const std::vector<PresetEntry>& entries);

