#include "editor/PresetBarModel.h"
#include "editor/WebPages.h"

#include <gtest/gtest.h>

namespace
{
using namespace PresetBarModel;

const char* const factoryNames[] { "Default",        "Drum Parallel",     "Large Kick",       "Overhead Heaven",
                                   "Pump That Room", "That Bass Juice",   "Vintage Bass Tone", "Vintage Overheads",
                                   "Vintage Snare",  "Vintage Vox",       "Vox Push" };

PresetEntry entry (const juce::String& key, const juce::String& name, bool isFactory)
{
    return { key, name, isFactory };
}

// The catalogue the shipped presets give: the folder "Factory" in its own
// order (Default first), plus whatever user presets a test adds.
PresetCatalogue shippedCatalogue (std::vector<PresetEntry> users = {})
{
    PresetCatalogue catalogue;

    for (auto* name : factoryNames)
        catalogue.folders["Factory"].push_back (entry (juce::String ("Factory/") + name, name, true));

    catalogue.userPresets = std::move (users);
    return catalogue;
}

juce::String describe (const std::vector<PresetMenuItem>& items)
{
    juce::StringArray parts;

    for (const auto& item : items)
    {
        switch (item.kind)
        {
            case PresetMenuItemKind::groupHeader: parts.add ("[" + item.label + "]"); break;
            case PresetMenuItemKind::preset: parts.add ((item.isCurrent ? "*" : "") + item.label); break;
            case PresetMenuItemKind::separator: parts.add ("---"); break;
            case PresetMenuItemKind::savePreset: parts.add ("save"); break;
            case PresetMenuItemKind::deleteCurrentPreset: parts.add ("delete"); break;
            default: parts.add ("?"); break;
        }
    }

    return parts.joinIntoString ("|");
}

TEST (PresetMenuItems, ShippedPresetsGiveFactoryThenUserThenActions)
{
    const auto items = buildMenuItems (shippedCatalogue(), "Factory/Vox Push");

    EXPECT_EQ (describe (items), "[FACTORY]|Default|Drum Parallel|Large Kick|Overhead Heaven|Pump That Room|"
                                 "That Bass Juice|Vintage Bass Tone|Vintage Overheads|Vintage Snare|Vintage Vox|"
                                 "*Vox Push|[USER]|---|save|delete");
    ASSERT_EQ (items.size(), 16u);
    EXPECT_EQ (items[0].id, "Factory");
    EXPECT_EQ (items[1].id, "Factory/Default");
    EXPECT_TRUE (items[1].isFactory);
    EXPECT_EQ (items[12].id, "User");
    EXPECT_TRUE (items[13].id.isEmpty() && items[13].label.isEmpty());
    EXPECT_EQ (countVisibleMenuItems (items, {}), 16);
    EXPECT_EQ (menuHeightForRows (16), 316);
}

TEST (PresetMenuItems, GroupsAndUserPresetsAreArranged)
{
    struct Case
    {
        const char* what;
        PresetCatalogue catalogue;
        juce::String activeKey;
        juce::String expected;
    };

    PresetCatalogue threeFolders;
    threeFolders.folders["zeta"] = { entry ("zeta/Z", "Z", true) };
    threeFolders.folders["Extra"] = { entry ("Extra/E", "E", true) };
    threeFolders.folders["factory"] = { entry ("factory/F", "F", true) };

    const Case cases[] {
        { "user presets in natural order of their keys, numbers by value",
          shippedCatalogue ({ entry ("User/mix 10", "mix 10", false), entry ("User/Mix 2", "Mix 2", false),
                              entry ("Bare", "Bare", false) }),
          "User/Mix 2",
          "[USER]|Bare|*Mix 2|mix 10" },
        { "a user preset named like a factory preset in any case is left out",
          shippedCatalogue ({ entry ("User/vox push", "vox push", false), entry ("User/Mine", "Mine", false) }),
          {},
          "[USER]|Mine" },
        { "the current mark needs the exact key",
          shippedCatalogue ({ entry ("User/Mine", "Mine", false) }),
          " User/Mine",
          "[USER]|Mine" },
        { "the Factory folder in any case goes first, the others in natural order",
          threeFolders,
          "zeta/Z",
          "[FACTORY]|F|[EXTRA]|E|[ZETA]|*Z|[USER]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto text = describe (buildMenuItems (c.catalogue, c.activeKey));
        text = text.fromFirstOccurrenceOf (c.expected.upToFirstOccurrenceOf ("|", false, false), true, false);
        EXPECT_EQ (text, c.expected + "|---|save|delete");
    }
}

TEST (PresetMenuItems, FactoryNamesFilterOnlyWithAFolderNamedExactlyFactory)
{
    PresetCatalogue catalogue;
    catalogue.folders["factory"] = { entry ("factory/Mine", "Mine", true) };
    catalogue.userPresets = { entry ("User/Mine", "Mine", false) };

    EXPECT_EQ (arrangedUserPresets (catalogue).size(), 1u);
}

TEST (PresetMenuItems, RemovingFactoryNameDuplicatesKeepsTheOrderOfTheRest)
{
    std::vector<PresetEntry> users { entry ("User/c", "c", false), entry ("User/DEFAULT", "DEFAULT", false),
                                     entry ("a", "a", false), entry ("User/Sub/default", "default", false) };
    juce::StringArray names { "Default" };

    users.erase (removeFactoryNameDuplicates (users.begin(), users.end(), names), users.end());

    ASSERT_EQ (users.size(), 2u);
    EXPECT_EQ (users[0].key, "User/c");
    EXPECT_EQ (users[1].key, "a");
}

TEST (PresetMenuItems, LastKeySegment)
{
    const std::pair<const char*, const char*> cases[] {
        { "Factory/Default", "Default" }, { "Factory/Sub/Deep", "Deep" }, { "Bare", "Bare" }, { "User/", "User/" }, { "", "" },
    };

    for (const auto& [key, expected] : cases)
        EXPECT_EQ (lastKeySegment (key), expected) << key;
}

TEST (PresetMenuHeight, FollowsTheVisibleRowsUpToElevenRows)
{
    const auto items = buildMenuItems (shippedCatalogue ({ entry ("User/Mine", "Mine", false) }), {});

    struct Case
    {
        std::map<juce::String, bool> expanded;
        int visible;
        int height;
    };

    const Case cases[] {
        { {}, 17, 316 },
        { { { "Factory", true } }, 17, 316 },
        { { { "Factory", false } }, 6, 6 * 28 + 8 },
        { { { "Factory", false }, { "User", false } }, 5, 5 * 28 + 8 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (countVisibleMenuItems (items, c.expanded), c.visible);
        EXPECT_EQ (menuHeightForRows (c.visible), c.height);
    }

    EXPECT_EQ (menuHeightForRows (0), 8);
}

TEST (PresetStepping, WrapsAroundAndFallsBackToTheFirstEntry)
{
    std::vector<PresetEntry> entries;

    for (auto* name : factoryNames)
        entries.push_back (entry (juce::String ("Factory/") + name, name, true));

    entries.push_back (entry ("User/My Preset", "User/My Preset", false));
    const auto last = (int) entries.size() - 1;

    struct Case
    {
        const char* activeKey;
        int step;
        int expected;
    };

    const Case cases[] {
        { "Factory/Default", +1, 1 },
        { "Factory/Default", -1, last },
        { "User/My Preset", +1, 0 },
        { "User/My Preset", -1, last - 1 },
        { "Factory/Vox Push", +1, last },
        { "", +1, 1 },
        { "", -1, last },
        { "User/Deleted Meanwhile", +1, 1 },
        { "User/Deleted Meanwhile", -1, last },
        { "factory/default", +1, 1 }, // no exact match: from the first entry
    };

    for (const auto& c : cases)
        EXPECT_EQ (steppedEntryIndex (entries, c.activeKey, c.step), c.expected) << c.activeKey << " " << c.step;

    EXPECT_EQ (steppedEntryIndex ({}, "Factory/Default", +1), -1);
    EXPECT_EQ (steppedEntryIndex ({ entries[0] }, "Factory/Default", -1), 0);
}

TEST (PresetMenuReopenBlock, HoldsForTheBlockAcrossTheCounterWrap)
{
    struct Case
    {
        const char* what;
        juce::uint32 closedAt;
        juce::uint32 now;
        bool blocked;
    };

    constexpr juce::uint32 top = 0xFFFFFFFFu;

    const Case cases[] {
        { "at once", 1000, 1000, true },
        { "just before the end", 1000, 1219, true },
        { "at the end", 1000, 1220, false },
        { "long after", 1000, 500000, false },
        { "closed just before the wrap, now 50 ticks later and still before it", top - 100, top - 50, true },
        { "closed just before the wrap, now just after", top - 100, 50, true },
        { "closed just before the wrap, block over", top - 100, 200, false },
        { "closed before the wrap, now far past it", top - 100, 0x7FFFFFF0u, false },
        { "a deadline from weeks ago", 1000, 1000 + 0x80000000u + 100, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isReopenBlocked (c.now, reopenDeadlineFrom (c.closedAt)), c.blocked) << c.what;
}

TEST (PresetMenuReopenBlock, NoDeadlineNeverBlocks)
{
    for (juce::uint32 now : { 0u, 1u, 100u, 0x80000000u, 0xFFFFFFFFu - 10u, 0xFFFFFFFFu })
        EXPECT_FALSE (isReopenBlocked (now, 0)) << now;

    EXPECT_NE (reopenDeadlineFrom (0xFFFFFFFFu - 219u), 0u);
}

TEST (WebPageAddresses, ManualsLieBelowTheHomePage)
{
    const auto home = WebPages::homePage().toString (false);
    EXPECT_TRUE (home.startsWith ("https://")) << home;
    EXPECT_EQ (WebPages::manualsPage().toString (false), home.trimCharactersAtEnd ("/") + "/manuals");
}
} // namespace
