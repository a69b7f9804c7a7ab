#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One preset the editor lists: its key, the text shown for it and whether the
// key names a factory preset.
struct PresetEntry
{
    juce::String key;
    juce::String name;
    bool isFactory = false;
};

// The list grouped for the preset menu: every folder but "User" on its own,
// and the user presets (keys in "User" or without a folder).
struct PresetCatalogue
{
    std::map<juce::String, std::vector<PresetEntry>> folders;
    std::vector<PresetEntry> userPresets;
};

// The catalogue in menu order: the folder groups with "Factory" first, then
// the user presets without those named like a factory preset.
struct PresetMenuArrangement
{
    juce::StringArray groupOrder;
    std::vector<PresetEntry> userPresets;
};

// True for a key inside a folder other than "User" (a bare name is not one).
bool isFactoryPresetKey (const juce::String& key);

// The first folder and the last segment of a key; false without a folder or
// with an empty one of the two.
bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name);

// The order inside a folder: with pinDefault, "Factory/Default" first; then by
// name in natural order, ignoring case.
bool presetEntryLess (bool pinDefault, const PresetEntry& a, const PresetEntry& b);

// The last segment of a key (the whole key when it has none).
juce::String lastKeySegment (const juce::String& key);

// Removes the entries whose key's last segment equals one of the factory
// names (ignoring case); keeps the order of the rest. Returns the new end.
std::vector<PresetEntry>::iterator removeFactoryNameDuplicates (std::vector<PresetEntry>::iterator first,
                                                                std::vector<PresetEntry>::iterator last,
                                                                const juce::StringArray& factoryNames);

// The editor's preset list from the preset service's keys: duplicates
// (ignoring case) dropped, natural order ignoring case.
std::vector<PresetEntry> buildPresetEntries (const juce::StringArray& keys);

PresetCatalogue buildPresetCatalogue (const std::vector<PresetEntry>& entries);

PresetMenuArrangement arrangePresetCatalogue (const PresetCatalogue& catalogue);
