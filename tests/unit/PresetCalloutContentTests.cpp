#include "presets/FactoryPresetSync.h"
#include "support/JuceTestEnvironment.h"
#include "ui/EmbeddedTypefaces.h"
#include "ui/PresetCalloutContent.h"
#include "ui/TransparentCalloutLaf.h"

#include <gtest/gtest.h>

namespace
{
PresetMenuItem header (const juce::String& group)
{
    return { PresetMenuItemKind::groupHeader, group, group.toUpperCase(), false, false };
}

PresetMenuItem presetRow (const juce::String& key, bool isCurrent = false)
{
    return { PresetMenuItemKind::preset, key, key.fromLastOccurrenceOf ("/", false, false), isCurrent, false };
}

std::vector<PresetMenuItem> sampleItems (int factoryPresets, int userPresets, const juce::String& currentKey = {})
{
    std::vector<PresetMenuItem> items { header ("Factory") };

    for (int i = 0; i < factoryPresets; ++i)
    {
        const auto key = "Factory/Preset " + juce::String (i);
        items.push_back (presetRow (key, key == currentKey));
    }

    items.push_back (header ("User"));

    for (int i = 0; i < userPresets; ++i)
    {
        const auto key = "User/Mine " + juce::String (i);
        items.push_back (presetRow (key, key == currentKey));
    }

    items.push_back ({ PresetMenuItemKind::separator });
    items.push_back ({ PresetMenuItemKind::savePreset });
    items.push_back ({ PresetMenuItemKind::deleteCurrentPreset });
    return items;
}

// Within the rounding of a premultiplied image.
bool sameColour (juce::Colour a, juce::Colour b)
{
    const auto near = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= 1; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen())
           && near (a.getBlue(), b.getBlue());
}

struct ScopedSyncFailure
{
    explicit ScopedSyncFailure (bool failed) : previous (factoryPresetSyncFailed.exchange (failed)) {}
    ~ScopedSyncFailure() { factoryPresetSyncFailed.store (previous); }
    bool previous;
};

// A browser the way the editor opens it, with every callback logged.
class PresetBrowserFixture : public testing::Test
{
protected:
    std::unique_ptr<PresetCalloutContent> makeBrowser (std::vector<PresetMenuItem> items, bool canDelete = true)
    {
        auto content = std::make_unique<PresetCalloutContent> (
            std::move (items), [this] (const juce::String& key) { log.push_back ("load " + key); },
            [this] { log.push_back ("save"); }, [this] { log.push_back ("delete"); }, canDelete, &expanded,
            [this] { log.push_back ("dismiss"); });
        content->setSize (360, content->getHeight());
        return content;
    }

    int rowOf (const PresetCalloutContent& content, int kind, const juce::String& id = {})
    {
        const auto& rows = content.getRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && (id.isEmpty() || rows[i].id == id))
                return (int) i;

        return -1;
    }

    void clickRow (PresetCalloutContent& content, int row)
    {
        content.listBoxItemClicked (row, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                           0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content,
                                                           juce::Time(), {}, juce::Time(), 1, false));
    }

    static juce::Colour rowBackgroundAt (PresetCalloutContent& content, int row, bool selected = false)
    {
        juce::Image image (juce::Image::ARGB, 352, 28, true);
        {
            juce::Graphics g (image);
            content.paintListBoxItem (row, g, 352, 28, selected);
        }
        return image.getPixelAt (352 - 40, 4);
    }

    ScopedSyncFailure noWarning { false };
    PresetCalloutContent::ExpandedStateMap expanded;
    std::vector<juce::String> log;
};

TEST_F (PresetBrowserFixture, HeightFollowsTheRowsUpToElevenOfThem)
{
    auto empty = makeBrowser ({});
    EXPECT_EQ (empty->getHeight(), 8);

    auto few = makeBrowser (sampleItems (2, 1)); // 2 headers, 3 presets, 3 action rows
    EXPECT_EQ (few->getHeight(), 28 * 8 + 8);

    auto many = makeBrowser (sampleItems (22, 3));
    EXPECT_EQ (many->getRows().size(), 30u);
    EXPECT_EQ (many->getHeight(), 316);
    EXPECT_EQ (many->getList().getBounds(), juce::Rectangle<int> (4, 4, 352, 308));
    EXPECT_TRUE (many->getList().getVerticalScrollBar().isVisible());
}

TEST_F (PresetBrowserFixture, TheCurrentPresetIsSelectedWithTheRowAboveItAtTheTop)
{
    auto browser = makeBrowser (sampleItems (22, 3, "Factory/Preset 15"));
    const auto current = rowOf (*browser, PresetMenuItemKind::preset, "Factory/Preset 15");

    EXPECT_TRUE (browser->getList().isRowSelected (current));
    EXPECT_EQ (browser->getList().getViewport()->getViewPositionY(), (current - 1) * 28);
}

TEST_F (PresetBrowserFixture, CollapsingAGroupHidesItsPresetsMovesItsHeaderUpAndIsRemembered)
{
    auto browser = makeBrowser (sampleItems (22, 3, "Factory/Preset 2"));
    const auto userHeader = rowOf (*browser, PresetMenuItemKind::groupHeader, "User");

    clickRow (*browser, 0);
    EXPECT_FALSE (expanded.at ("Factory"));
    EXPECT_EQ (browser->getRows().size(), 8u);
    EXPECT_EQ (browser->getHeight(), 28 * 8 + 8);
    EXPECT_EQ (browser->getList().getNumSelectedRows(), 0);
    EXPECT_TRUE (log.empty());
    juce::ignoreUnused (userHeader);

    // The next menu opens with the group still collapsed, and the current
    // preset inside it is neither selected nor scrolled to.
    auto reopened = makeBrowser (sampleItems (22, 3, "Factory/Preset 2"));
    EXPECT_EQ (reopened->getRows().size(), 8u);
    EXPECT_EQ (reopened->getList().getNumSelectedRows(), 0);
    EXPECT_EQ (reopened->getList().getViewport()->getViewPositionY(), 0);

    clickRow (*reopened, 0);
    EXPECT_TRUE (expanded.at ("Factory"));
    EXPECT_EQ (reopened->getRows().size(), 30u);
}

TEST_F (PresetBrowserFixture, ToggledHeaderScrollsToTheTopAsFarAsTheListAllows)
{
    auto browser = makeBrowser (sampleItems (22, 12));
    const auto userHeader = rowOf (*browser, PresetMenuItemKind::groupHeader, "User");

    clickRow (*browser, userHeader); // collapse
    clickRow (*browser, userHeader); // expand again: header goes to the top
    EXPECT_EQ (browser->getList().getViewport()->getViewPositionY(), userHeader * 28);
}

TEST_F (PresetBrowserFixture, AHeaderWithoutIdIsKeyedByItsLabelAndSameKeysCollapseTogether)
{
    std::vector<PresetMenuItem> items { { PresetMenuItemKind::groupHeader, {}, "MIXED" },
                                        presetRow ("Factory/A"),
                                        { PresetMenuItemKind::groupHeader, {}, "MIXED" },
                                        presetRow ("Factory/B") };
    auto browser = makeBrowser (items);

    clickRow (*browser, 0);
    EXPECT_FALSE (expanded.at ("MIXED"));
    EXPECT_EQ (browser->getRows().size(), 2u);
}

TEST_F (PresetBrowserFixture, APresetRowLoadsItsKeyThenCloses)
{
    auto browser = makeBrowser (sampleItems (3, 2));
    clickRow (*browser, rowOf (*browser, PresetMenuItemKind::preset, "User/Mine 1"));
    EXPECT_EQ (log, (std::vector<juce::String> { "load User/Mine 1", "dismiss" }));
}

TEST_F (PresetBrowserFixture, ALoadThatClosesTheMenuEndsTheClickSafely)
{
    std::unique_ptr<PresetCalloutContent> browser;
    browser = std::make_unique<PresetCalloutContent> (
        sampleItems (3, 0), [&browser, this] (const juce::String& key)
        {
            log.push_back ("load " + key);
            browser.reset();
        },
        nullptr, nullptr, true, nullptr, [this] { log.push_back ("dismiss"); });

    clickRow (*browser, 1);
    EXPECT_EQ (browser, nullptr);
    EXPECT_EQ (log, (std::vector<juce::String> { "load Factory/Preset 0" }));
}

TEST_F (PresetBrowserFixture, AnInactiveDeleteRowOnlyCloses)
{
    auto browser = makeBrowser (sampleItems (3, 2), false);
    const auto deleteRow = rowOf (*browser, PresetMenuItemKind::deleteCurrentPreset);

    EXPECT_TRUE (rowBackgroundAt (*browser, deleteRow, true).isTransparent());

    clickRow (*browser, deleteRow);
    clickRow (*browser, rowOf (*browser, PresetMenuItemKind::savePreset));
    EXPECT_EQ (log, (std::vector<juce::String> { "dismiss", "save", "dismiss" }));
}

TEST_F (PresetBrowserFixture, AnActiveDeleteRowDeletesThenCloses)
{
    auto browser = makeBrowser (sampleItems (3, 2), true);
    const auto deleteRow = rowOf (*browser, PresetMenuItemKind::deleteCurrentPreset);

    EXPECT_EQ (rowBackgroundAt (*browser, deleteRow, true), juce::Colour (0xFF1C1C1C));
    clickRow (*browser, deleteRow);
    EXPECT_EQ (log, (std::vector<juce::String> { "delete", "dismiss" }));
}

TEST_F (PresetBrowserFixture, HoverHighlightsPresetAndActionRowsButNotHeadersOrTheCurrentPreset)
{
    auto browser = makeBrowser (sampleItems (3, 2, "Factory/Preset 1"));
    auto& list = browser->getList();
    const auto hover = juce::Colour (0xFF8E8E8E).withAlpha ((juce::uint8) 0xD9);
    const auto current = rowOf (*browser, PresetMenuItemKind::preset, "Factory/Preset 1");

    for (int row = 0; row < (int) browser->getRows().size(); ++row)
    {
        list.hoveredRow = row;
        const auto kind = browser->getRows()[(size_t) row].kind;
        const auto background = rowBackgroundAt (*browser, row);

        if (row == current)
            EXPECT_EQ (background, juce::Colour (0xFF1C1C1C)) << row;
        else if (kind == PresetMenuItemKind::groupHeader || kind == PresetMenuItemKind::separator)
            EXPECT_TRUE (background.isTransparent()) << row;
        else
            EXPECT_TRUE (sameColour (background, hover)) << row;
    }
}

TEST_F (PresetBrowserFixture, AFailedFactoryUpdateShowsTheWarningAboveTheList)
{
    ScopedSyncFailure failed (true);
    auto browser = makeBrowser (sampleItems (22, 3));
    auto& warning = browser->getWarningLabel();

    EXPECT_TRUE (warning.isVisible());
    EXPECT_EQ (warning.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
    EXPECT_EQ (warning.getX(), 4);
    // The embedded typeface itself, not a default font left to a look-and-feel.
    EXPECT_EQ (warning.getFont().getTypefacePtr(), getMontserratMediumTypeface());
    EXPECT_FLOAT_EQ (warning.getFont().getHeight(), 14.0f);
    EXPECT_EQ (warning.getHeight(), juce::jmin (warning.getTextHeightForWidth (352), 308 / 2));
    EXPECT_EQ (browser->getList().getY(), 4 + warning.getHeight());
    EXPECT_EQ (browser->getList().getBottom(), 312);
    EXPECT_EQ (browser->getHeight(), 316); // the warning does not make the menu taller

    // In a short menu the warning takes at most half the inner height.
    auto shortBrowser = makeBrowser ({ presetRow ("Factory/A") });
    EXPECT_EQ (shortBrowser->getWarningLabel().getHeight(), 28 / 2);
}

TEST_F (PresetBrowserFixture, WithoutAFailureNoWarningShows)
{
    auto browser = makeBrowser (sampleItems (3, 1));
    EXPECT_FALSE (browser->getWarningLabel().isVisible());
    EXPECT_EQ (browser->getList().getBounds(), juce::Rectangle<int> (4, 4, 352, browser->getHeight() - 8));
}

TEST_F (PresetBrowserFixture, InACallOutTheBoxKeepsItsTopEdgeWhenAGroupCollapses)
{
    juce::Component parent;
    parent.setSize (800, 600);

    auto browser = makeBrowser (sampleItems (5, 2));
    auto* content = browser.get();
    juce::CallOutBox box (*browser.release(), { 100, 40, 360, 30 }, &parent);
    box.setLookAndFeel (&OrvDialog::TransparentCalloutLaf::get());
    box.setArrowSize (0.0f);
    box.setBounds (100, 76, 360, content->getHeight());
    const auto topLeft = box.getPosition();

    clickRow (*content, 0);
    testing_support::runMessageLoopFor (20);

    EXPECT_EQ (box.getPosition(), topLeft);
    EXPECT_EQ (box.getHeight(), 28 * 7 + 8);
    box.setLookAndFeel (nullptr);
}

TEST (TransparentCalloutLaf, IsOneInstanceThatDrawsNoFrame)
{
    auto& laf = OrvDialog::TransparentCalloutLaf::get();
    EXPECT_EQ (&laf, &OrvDialog::TransparentCalloutLaf::get());

    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (100, 50);
    juce::CallOutBox box (content, { 0, 0, 10, 10 }, &parent);
    EXPECT_EQ (laf.getCallOutBoxBorderSize (box), 0);
}
} // namespace
