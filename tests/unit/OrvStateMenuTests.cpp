#include "support/JuceTestEnvironment.h"
#include "ui/OrvStateMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using OrvDialog::OrvStateMenu;

// The menu as the editor uses it: each action and the dismissal log what ran.
class StateMenuFixture : public testing::Test
{
protected:
    std::unique_ptr<OrvStateMenu> makeMenu (bool pasteEnabled, std::function<void()> firstRowAction)
    {
        auto logged = [this] (const char* name) { return [this, name] { log.push_back (name); }; };
        auto m = std::make_unique<OrvStateMenu> ("Copy A to B", pasteEnabled, std::move (firstRowAction),
                                                 logged ("copy"), logged ("paste"), logged ("reset"),
                                                 logged ("dismiss"));
        m->setSize (160, 128);
        return m;
    }

    static void click (BarButton& row)
    {
        row.triggerClick();
        testing_support::runMessageLoopFor (20);
    }

    std::vector<std::string> log;
};

TEST_F (StateMenuFixture, RowsStackAsOneRoundedBlockOf32PixelRows)
{
    auto menu = makeMenu (true, {});
    EXPECT_EQ (menu->firstRowButton.getButtonText(), "Copy A to B");
    EXPECT_EQ (menu->copyButton.getButtonText(), "Copy state");
    EXPECT_EQ (menu->pasteButton.getButtonText(), "Paste state");
    EXPECT_EQ (menu->resetButton.getButtonText(), "Reset to default");

    EXPECT_EQ (menu->firstRowButton.getBounds(), juce::Rectangle<int> (0, 0, 160, 32));
    EXPECT_EQ (menu->resetButton.getBounds(), juce::Rectangle<int> (0, 96, 160, 32));
    EXPECT_EQ (menu->copyButton.justification, juce::Justification::centredLeft);
    EXPECT_EQ (menu->copyButton.textInset, 16);
    EXPECT_FALSE (menu->copyButton.panelStyle);
    EXPECT_TRUE (menu->copyButton.lightText);

    menu->setSize (160, 100);
    EXPECT_EQ (menu->pasteButton.getBounds(), juce::Rectangle<int> (0, 64, 160, 32));
    EXPECT_EQ (menu->resetButton.getBounds(), juce::Rectangle<int> (0, 96, 160, 4));

    menu->setSize (160, 40);
    EXPECT_EQ (menu->copyButton.getHeight(), 8);
    EXPECT_EQ (menu->pasteButton.getHeight(), 0);
}

TEST_F (StateMenuFixture, ARowRunsItsActionThenDismisses)
{
    auto menu = makeMenu (true, {});
    click (menu->copyButton);
    click (menu->resetButton);
    EXPECT_EQ (log, (std::vector<std::string> { "copy", "dismiss", "reset", "dismiss" }));
}

TEST_F (StateMenuFixture, ARowWithoutActionStillDismisses)
{
    auto menu = makeMenu (true, {});
    click (menu->firstRowButton);
    EXPECT_EQ (log, (std::vector<std::string> { "dismiss" }));
}

TEST_F (StateMenuFixture, ADisabledPasteRowIgnoresClicks)
{
    auto menu = makeMenu (false, {});
    EXPECT_FALSE (menu->pasteButton.isEnabled());
    click (menu->pasteButton);
    EXPECT_TRUE (log.empty());
}

TEST_F (StateMenuFixture, AnActionThatDeletesTheMenuEndsTheClickSafely)
{
    std::unique_ptr<OrvStateMenu> menu;
    menu = makeMenu (true, [this, &menu]
                     {
                         log.push_back ("first");
                         menu.reset();
                         // Whatever the click handler's storage held is gone now.
                         std::vector<char> scribble (4096, 'x');
                         juce::ignoreUnused (scribble);
                     });

    menu->firstRowButton.onClick();
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (log, (std::vector<std::string> { "first" }));
}
} // namespace
