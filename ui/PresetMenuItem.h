#pragma once

#include <juce_core/juce_core.h>

// One row of the preset browser.
enum PresetMenuItemKind : int
{
    groupHeader = 0,
    preset = 1,
    separator = 2,
    savePreset = 3,
    deleteCurrentPreset = 4
};

struct PresetMenuItem
{
    int kind = PresetMenuItemKind::preset;
    juce::String id;    // header: the group name; preset: the preset key
    juce::String label; // header: the text shown; preset: the display name
    bool isCurrent = false;
    bool isFactory = false;

    // A header's group is its id, or its label when the id is empty.
    juce::String groupKey() const { return id.isNotEmpty() ? id : label; }
};
