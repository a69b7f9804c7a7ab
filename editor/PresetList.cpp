#include "editor/PresetList.h"

#include <algorithm>

namespace
{
bool lowerCaseNaturalLess (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase(), false) < 0;
}
} // namespace

bool isFactoryPresetKey (const juce::String& key)
{
    const auto k = key.trim().replaceCharacter ('\\', '/');
    return k.containsChar ('/') && ! k.startsWithIgnoreCase ("User/");
}

bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name)
{
    const auto first = key.indexOfChar ('/');

    if (first <= 0 || first == key.length() - 1)
        return false;

    folder = key.substring (0, first);
    name = key.substring (key.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && name.isNotEmpty();
}

juce::String presetKeyDisplayName (const juce::String& key)
{
    juce::String folder, name;
    return splitPresetKey (key, folder, name) ? name : key;
}

bool presetEntryLess (bool pinDefault, const PresetEntry& a, const PresetEntry& b)
{
    if (pinDefault)
    {
        const auto aIsDefault = a.key.equalsIgnoreCase ("Factory/Default");
        const auto bIsDefault = b.key.equalsIgnoreCase ("Factory/Default");

        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return lowerCaseNaturalLess (a.name, b.name);
}

std::vector<PresetEntry> buildPresetEntries (const juce::StringArray& keys)
{
    juce::StringArray unique;

    for (const auto& key : keys)
        if (! unique.contains (key, true))
            unique.add (key);

    unique.sortNatural();

    std::vector<PresetEntry> entries;
    entries.reserve ((size_t) unique.size());

    for (const auto& key : unique)
        entries.push_back ({ key, key, isFactoryPresetKey (key) });

    return entries;
}

PresetCatalogue buildPresetCatalogue (const std::vector<PresetEntry>& entries)
{
    PresetCatalogue catalogue;

    for (const auto& entry : entries)
    {
        juce::String folder, name;

        if (! splitPresetKey (entry.key, folder, name))
        {
            catalogue.userPresets.push_back (entry);
            continue;
        }

        auto named = entry;
        named.name = name;

        if (folder.equalsIgnoreCase ("User"))
            catalogue.userPresets.push_back (named);
        else
            catalogue.folders[folder].push_back (named);
    }

    for (auto it = catalogue.folders.begin(); it != catalogue.folders.end();)
        it = it->second.empty() ? catalogue.folders.erase (it) : std::next (it);

    for (auto& [folder, list] : catalogue.folders)
    {
        const auto pinDefault = folder.equalsIgnoreCase ("Factory");
        std::sort (list.begin(), list.end(),
                   [pinDefault] (const PresetEntry& a, const PresetEntry& b) { return presetEntryLess (pinDefault, a, b); });
    }

    std::sort (catalogue.userPresets.begin(), catalogue.userPresets.end(),
               [] (const PresetEntry& a, const PresetEntry& b) { return a.key.compareNatural (b.key, false) < 0; });

    if (catalogue.folders.empty() && catalogue.userPresets.empty())
        catalogue.userPresets.push_back ({ "Factory/Default", "Default", true });

    return catalogue;
}
