#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One preset of the editor's preset list.
struct PresetEntry
{
    juce::String key;  // the preset key ("Factory/Default", "User/My Bass", or a bare name)
    juce::String name; // the text shown for it
    bool isFactory = false;
};

// The preset list grouped for the preset menu: every folder but "User", each
// with its presets, and the user presets (the "User" folder in any letter
// case, and keys without a folder).
struct PresetCatalogue
{
    std::map<juce::String, std::vector<PresetEntry>> folders;
    std::vector<PresetEntry> userPresets;
};
