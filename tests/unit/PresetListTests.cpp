/*
 * Checks the functions that turn a flat list of preset keys into what the editor lists.
 * buildPresetEntries drops duplicates and sorts, and buildPresetCatalogue then groups those
 * entries into folders and user presets and shortens their names. The remaining tests cover the
 * helpers for splitting, classifying and ordering keys. No disk or processor is involved.
 */
#include "editor/PresetList.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the order of the entries, so comparing the result with a list checks the sorting as well
// as the contents.
juce::StringArray keysOf (const std::vector<PresetEntry>& entries)
{
    juce::StringArray keys;
    for (const auto& e : entries)
        keys.add (e.key);
    return keys;
}

juce::StringArray namesOf (const std::vector<PresetEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);
    return names;
}

struct KeyCase
{
    const char* key;
    bool factory;
};

class FactoryKey : public testing::TestWithParam<KeyCase> {};

TEST_P (FactoryKey, IsAnyFolderButUser)
{
    EXPECT_EQ (isFactoryPresetKey (GetParam().key), GetParam().factory);
}

// Any folder other than "User", in whatever letter case, makes a factory key, which is why
// "Drums/Kick" counts. A key without a folder, or an empty one, does not.
INSTANTIATE_TEST_SUITE_P (Cases, FactoryKey,
                          testing::Values (KeyCase { "Factory/Default", true }, KeyCase { "Drums/Kick", true },
                                           KeyCase { " Factory\\Vox Push ", true }, KeyCase { "User/Mine", false },
                                           KeyCase { "user/Mine", false }, KeyCase { "Default", false },
                                           KeyCase { "", false }));

TEST (SplitPresetKey, GivesTheFirstFolderAndTheLastSegment)
{
    struct Case
    {
        const char* key;
        bool ok;
        const char* folder;
        const char* name;
    };

    // The middle folders are lost: "Factory/Sub/Deep" gives "Factory" and "Deep". An empty first
    // folder or an empty last segment makes the split fail.
    const Case cases[] { { "Factory/Default", true, "Factory", "Default" },
                         { "Factory/Sub/Deep", true, "Factory", "Deep" },
                         { "Default", false, "", "" },
                         { "/Default", false, "", "" },
                         { "Factory/", false, "", "" },
                         { "Factory/Sub/", false, "", "" } };

    for (const auto& c : cases)
    {
        juce::String folder, name;
        const auto ok = splitPresetKey (c.key, folder, name);
        EXPECT_EQ (ok, c.ok) << c.key;
        // The outputs are compared only after a successful split, so this test sets no rule for
        // what they hold after a failure.
        if (ok)
        {
            EXPECT_EQ (folder, c.folder) << c.key;
            EXPECT_EQ (name, c.name) << c.key;
        }
    }
}

TEST (PresetEntries, DropCaseInsensitiveDuplicatesAndSortNaturally)
{
    // "User/bass 2" and "user/BASS 2" differ only in case, and the first one given survives.
    // Numbers compare by value, so 2 comes before 10.
    const auto entries = buildPresetEntries ({ "User/Bass 10", "User/bass 2", "Factory/Default", "user/BASS 2",
                                               "Factory/Large Kick" });

    EXPECT_EQ (keysOf (entries), juce::StringArray ({ "Factory/Default", "Factory/Large Kick", "User/bass 2", "User/Bass 10" }));
    // At this stage the name is still the whole key; grouping into the catalogue shortens it.
    EXPECT_EQ (namesOf (entries), keysOf (entries));
    EXPECT_TRUE (entries[0].isFactory);
    EXPECT_FALSE (entries[2].isFactory);
}

TEST (PresetCatalogueBuilding, AnEmptyListHoldsOnlyTheFallbackDefault)
{
    const auto catalogue = buildPresetCatalogue ({});
    EXPECT_TRUE (catalogue.folders.empty());
    // The fallback sits among the user presets although it is marked as factory, so code that
    // walks this list must look at the flag and not assume user files.
    ASSERT_EQ (catalogue.userPresets.size(), 1u);
    EXPECT_EQ (catalogue.userPresets[0].key, "Factory/Default");
    EXPECT_EQ (catalogue.userPresets[0].name, "Default");
    EXPECT_TRUE (catalogue.userPresets[0].isFactory);
}

TEST (PresetCatalogueBuilding, GroupsFoldersAndUserPresets)
{
    const auto entries = buildPresetEntries ({ "Default", "Factory/Vox Push", "Factory/Default", "Factory/Drum Parallel",
                                               "Factory/Sub/Large Kick", "Extra/Preset 10", "Extra/Preset 2",
                                               "USER/Mine", "User/Another" });
    const auto catalogue = buildPresetCatalogue (entries);

    // "Factory/Sub/Large Kick" joins "Factory" under its last segment, and "USER/Mine" does not
    // open a folder of its own, which leaves two folders.
    ASSERT_EQ (catalogue.folders.size(), 2u);
    EXPECT_EQ (namesOf (catalogue.folders.at ("Factory")),
               juce::StringArray ({ "Default", "Drum Parallel", "Large Kick", "Vox Push" }));
    EXPECT_EQ (namesOf (catalogue.folders.at ("Extra")), juce::StringArray ({ "Preset 2", "Preset 10" }));

    // A bare key is a user preset named by the whole key; the "User" folder
    // matches in any letter case.
    EXPECT_EQ (keysOf (catalogue.userPresets), juce::StringArray ({ "Default", "User/Another", "USER/Mine" }));
    EXPECT_EQ (namesOf (catalogue.userPresets), juce::StringArray ({ "Default", "Another", "Mine" }));
    EXPECT_FALSE (catalogue.userPresets[0].isFactory);
}

TEST (PresetEntryOrder, PinsTheFactoryDefaultOnlyWhenAsked)
{
    const PresetEntry defaultEntry { "Factory/Default", "Default", true };
    const PresetEntry alpha { "Factory/Alpha", "Alpha", true };

    // By name Alpha would come first; the pin overrides that, and the last argument order shows
    // the plain order returning without it.
    EXPECT_TRUE (presetEntryLess (true, defaultEntry, alpha));
    EXPECT_FALSE (presetEntryLess (true, alpha, defaultEntry));
    EXPECT_TRUE (presetEntryLess (false, alpha, defaultEntry));
    // An entry must not sort before itself, or the comparison would break the strict weak ordering
    // that std::sort demands.
    EXPECT_FALSE (presetEntryLess (true, defaultEntry, defaultEntry));
}
} // namespace
