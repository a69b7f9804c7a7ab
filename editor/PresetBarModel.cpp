#include "editor/PresetBarModel.h"

#include <algorithm>

namespace PresetBarModel
{
namespace
{
bool naturallyLessIgnoringCase (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

PresetMenuItem headerRow (const juce::String& groupName)
{
    PresetMenuItem item;
    item.kind = PresetMenuItemKind::groupHeader;
    item.id = groupName;
    item.label = groupName.toUpperCase();
    return item;
}

PresetMenuItem presetRow (const PresetEntry& entry, const juce::String& activeKey)
{
    PresetMenuItem item;
    item.kind = PresetMenuItemKind::preset;
    item.id = entry.key;
    item.label = entry.name;
    item.isCurrent = entry.key == activeKey;
    item.isFactory = entry.isFactory;
    return item;
}

PresetMenuItem actionRow (PresetMenuItemKind kind)
{
    PresetMenuItem item;
    item.kind = kind;
    return item;
}

juce::StringArray factoryPresetNames (const PresetCatalogue& catalogue)
{
    juce::StringArray names;
    const auto factory = catalogue.folders.find ("Factory");

    if (factory != catalogue.folders.end())
        for (const auto& entry : factory->second)
            names.addIfNotAlreadyThere (lastKeySegment (entry.key), true);

    return names;
}
} // namespace

juce::StringArray groupOrder (const PresetCatalogue& catalogue)
{
    std::vector<juce::String> names;

    for (const auto& folder : catalogue.folders)
        names.push_back (folder.first);

    std::sort (names.begin(), names.end(), naturallyLessIgnoringCase);

    const auto factory = std::find_if (names.begin(), names.end(),
                                       [] (const juce::String& n) { return n.equalsIgnoreCase ("Factory"); });

    if (factory != names.end())
        std::rotate (names.begin(), factory, factory + 1);

    juce::StringArray order;

    for (const auto& n : names)
        order.add (n);

    return order;
}

juce::String lastKeySegment (const juce::String& key)
{
    const auto slash = key.lastIndexOfChar ('/');

    if (slash < 0 || slash == key.length() - 1)
        return key;

    return key.substring (slash + 1);
}

std::vector<PresetEntry>::iterator removeFactoryNameDuplicates (std::vector<PresetEntry>::iterator first,
                                                                std::vector<PresetEntry>::iterator last,
                                                                const juce::StringArray& factoryNames)
{
    return std::remove_if (first, last, [&factoryNames] (const PresetEntry& entry) {
        return factoryNames.contains (lastKeySegment (entry.key), true);
    });
}

std::vector<PresetEntry> arrangedUserPresets (const PresetCatalogue& catalogue)
{
    auto users = catalogue.userPresets;
    const auto factoryNames = factoryPresetNames (catalogue);

    if (! factoryNames.isEmpty())
        users.erase (removeFactoryNameDuplicates (users.begin(), users.end(), factoryNames), users.end());

    std::sort (users.begin(), users.end(),
               [] (const PresetEntry& a, const PresetEntry& b) { return naturallyLessIgnoringCase (a.key, b.key); });
    return users;
}

std::vector<PresetMenuItem> buildMenuItems (const PresetCatalogue& catalogue, const juce::String& activeKey)
{
    std::vector<PresetMenuItem> items;

    for (const auto& group : groupOrder (catalogue))
    {
        items.push_back (headerRow (group));

        for (const auto& entry : catalogue.folders.at (group))
            items.push_back (presetRow (entry, activeKey));
    }

    items.push_back (headerRow ("User"));

    for (const auto& entry : arrangedUserPresets (catalogue))
        items.push_back (presetRow (entry, activeKey));

    items.push_back (actionRow (PresetMenuItemKind::separator));
    items.push_back (actionRow (PresetMenuItemKind::savePreset));
    items.push_back (actionRow (PresetMenuItemKind::deleteCurrentPreset));
    return items;
}

int countVisibleMenuItems (const std::vector<PresetMenuItem>& items, const std::map<juce::String, bool>& expanded)
{
    int visible = 0;
    bool open = true;

    for (const auto& item : items)
    {
        if (item.kind == PresetMenuItemKind::groupHeader)
        {
            const auto state = expanded.find (item.groupKey());
            open = state == expanded.end() || state->second;
            ++visible;
        }
        else if (item.kind != PresetMenuItemKind::preset || open)
        {
            ++visible;
        }
    }

    return visible;
}

int menuHeightForRows (int visibleRows)
{
    return std::min (rowHeight * std::max (visibleRows, 0), maximumListHeight) + padding;
}

int steppedEntryIndex (const std::vector<PresetEntry>& entries, const juce::String& activeKey, int step)
{
    const auto n = (int) entries.size();

    if (n == 0)
        return -1;

    const auto key = activeKey.isEmpty() ? entries.front().key : activeKey;
    const auto match = std::find_if (entries.begin(), entries.end(), [&key] (const PresetEntry& e) { return e.key == key; });
    const auto i = match == entries.end() ? 0 : (int) std::distance (entries.begin(), match);
    return ((i + step) % n + n) % n;
}

juce::uint32 reopenDeadlineFrom (juce::uint32 nowMs)
{
    const auto deadline = nowMs + (juce::uint32) reopenBlockMs;
    return deadline == 0 ? 1u : deadline;
}

bool isReopenBlocked (juce::uint32 nowMs, juce::uint32 deadlineMs)
{
    if (deadlineMs == 0)
        return false;

    const auto remaining = (juce::int32) (deadlineMs - nowMs);
    return remaining > 0 && remaining <= reopenBlockMs;
}
} // namespace PresetBarModel
