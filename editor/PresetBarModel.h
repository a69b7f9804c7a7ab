#pragma once

#include "editor/PresetCatalogue.h"
#include "ui/PresetMenuItem.h"

#include <map>
#include <vector>

// The parts of the preset bar that depend on nothing but their arguments: the
// rows of the preset menu built from the grouped preset list, the menu's
// height, the previous/next choice and the reopen block after the bar closed
// the menu.
namespace PresetBarModel
{
inline constexpr int rowHeight = 28;
inline constexpr int maximumListHeight = 308; // eleven rows
inline constexpr int padding = 8;
inline constexpr int gapBelowBar = 6;
inline constexpr int reopenBlockMs = 220;

// The folder names in menu order: natural order of their lower-case copies,
// with the first one named "Factory" in any case moved to the front.
juce::StringArray groupOrder (const PresetCatalogue& catalogue);

// The text after the last '/' of a key, or the whole key when there is no
// '/' or nothing follows it.
juce::String lastKeySegment (const juce::String& key);

// Removes every entry whose key's last segment equals one of the names
// (ignoring case), keeping the order of the rest; returns the new end.
std::vector<PresetEntry>::iterator removeFactoryNameDuplicates (std::vector<PresetEntry>::iterator first,
                                                                std::vector<PresetEntry>::iterator last,
                                                                const juce::StringArray& factoryNames);

// The user presets as the menu lists them: without those named like a preset
// of the folder "Factory", sorted by the natural order of their lower-case keys.
std::vector<PresetEntry> arrangedUserPresets (const PresetCatalogue& catalogue);

// Every row of the menu: each folder's header and presets in group order, the
// "USER" header (also when no user preset exists) with the user presets, a
// separator, the save row and the delete row. A preset row is current when
// its key equals activeKey exactly.
std::vector<PresetMenuItem> buildMenuItems (const PresetCatalogue& catalogue, const juce::String& activeKey);

// Rows shown with the given groups collapsed: headers, action rows and
// separators always; preset rows only below an expanded header (a group
// without an entry counts as expanded).
int countVisibleMenuItems (const std::vector<PresetMenuItem>& items, const std::map<juce::String, bool>& expanded);

// The menu's height for that many visible rows: the list grows up to eleven
// rows and scrolls beyond.
int menuHeightForRows (int visibleRows);

// The entry "<" (step -1) or ">" (step +1) loads: the neighbour of the first
// entry whose key equals activeKey exactly (of the first entry when none
// does, or when activeKey is empty), wrapping around at both ends. -1 when
// there are no entries.
int steppedEntryIndex (const std::vector<PresetEntry>& entries, const juce::String& activeKey, int step);

// The deadline until which the bar refuses to reopen the menu it just closed.
// Never 0, which stands for "no deadline".
juce::uint32 reopenDeadlineFrom (juce::uint32 nowMs);

// True while now lies before the deadline. Millisecond counters wrap after
// about 49.7 days, so the remaining time is taken as the wrapped difference
// and only a remainder within the block's length counts: a deadline that has
// passed never turns into one weeks ahead.
bool isReopenBlocked (juce::uint32 nowMs, juce::uint32 deadlineMs);
} // namespace PresetBarModel
