/*
 * Opens the state menu and the preset browser in real call-out boxes and drives them with
 * synthetic clicks. Each test builds its content, keeps a raw pointer to it, hands ownership to
 * the box through launch, and then clicks a row. Actions are recorded in a shared log, and a safe
 * pointer to the box shows whether the menu has closed. Closing is asynchronous, so the message
 * loop has to run before that pointer can be tested.
 */
#include "GuiTestSupport.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticInput.h"
#include "ui/OrvStateMenu.h"
#include "ui/PresetCalloutContent.h"
#include "ui/TransparentCalloutLaf.h"

namespace
{
using namespace testing_support;

// Menus in call-out boxes over a window, opened and closed as the editor
// does: the shared transparent look, no arrow, and the look dropped before
// the box is dismissed.
class CalloutWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        window.setSize (600, 500);
        window.addToDesktop (0);
        window.setVisible (true);
        // A fatal failure in SetUp keeps the test body from running, so no click is sent to a
        // window that lacks the focus.
        ASSERT_TRUE (focusWindow (window));
    }

    void TearDown() override
    {
        // The box is already gone when the test closed it; otherwise it is dismissed here, and the
        // loop below lets the deletion happen while the window still exists.
        if (box != nullptr)
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }

        runMessageLoopFor (20);
        window.removeFromDesktop();
    }

    void launch (std::unique_ptr<juce::Component> content)
    {
        // The size is read before the content is moved away. The rectangle below is the area the
        // box points at, relative to the window.
        const auto size = content->getBounds();
        auto& launched = juce::CallOutBox::launchAsynchronously (std::move (content), { 40, 10, size.getWidth(), 30 },
                                                                &window);
        launched.setLookAndFeel (&OrvDialog::TransparentCalloutLaf::get());
        launched.setArrowSize (0.0f);
        box = &launched;
        runMessageLoopFor (20);
    }

    // The returned action checks the pointer on each call, so calling it after the box has been
    // deleted does nothing.
    std::function<void()> dismissBox()
    {
        return [this]
        {
            if (box == nullptr)
                return;

            box->setLookAndFeel (nullptr);
            box->dismiss();
        };
    }

    // The safe pointer turns null when the box is deleted, which happens some time after dismiss
    // returns; the wait ends after two seconds at the latest.
    bool boxGoes()
    {
        return runMessageLoopUntil ([this] { return box == nullptr; }, 2000);
    }

    juce::Component window;
    juce::Component::SafePointer<juce::CallOutBox> box;
    std::vector<juce::String> log;
};

TEST_F (CalloutWindow, AStateMenuRowRunsItsActionAndTheMenuCloses)
{
    auto menu = std::make_unique<OrvDialog::OrvStateMenu> (
        "Copy A to B", true, nullptr, [this] { log.push_back ("copy"); }, nullptr, nullptr, dismissBox());
    menu->setSize (160, 128);
    // Taken before the move, because the unique pointer is empty afterwards.
    auto* rows = menu.get();
    launch (std::move (menu));

    clickCentreOf (rows->copyButton);
    EXPECT_EQ (log, std::vector<juce::String> { "copy" });
    EXPECT_TRUE (boxGoes());
}

TEST_F (CalloutWindow, ABrowserRowLoadsItsPresetAndTheMenuCloses)
{
    std::vector<PresetMenuItem> items { { PresetMenuItemKind::groupHeader, "Factory", "FACTORY" },
                                        { PresetMenuItemKind::preset, "Factory/Default", "Default" },
                                        { PresetMenuItemKind::preset, "Factory/Warm Bus", "Warm Bus" },
                                        { PresetMenuItemKind::separator },
                                        { PresetMenuItemKind::savePreset },
                                        { PresetMenuItemKind::deleteCurrentPreset } };

    auto browser = std::make_unique<PresetCalloutContent> (
        std::move (items), [this] (const juce::String& key) { log.push_back (key); }, nullptr, nullptr, false,
        nullptr, dismissBox());
    browser->setSize (360, browser->getHeight());
    auto* content = browser.get();
    launch (std::move (browser));

    auto& list = content->getList();
    // Rows are 28 pixels high, so y = 70 is the middle of the third one (56 to 83): the header is
    // row 0, "Default" row 1 and "Warm Bus" row 2.
    clickAt (list, { 100, 28 * 2 + 14 });
    EXPECT_EQ (log, std::vector<juce::String> { "Factory/Warm Bus" });
    EXPECT_TRUE (boxGoes());
}

TEST_F (CalloutWindow, CollapsingAGroupByClickKeepsTheMenuOpenAndItsTopEdge)
{
    std::vector<PresetMenuItem> items { { PresetMenuItemKind::groupHeader, "Factory", "FACTORY" },
                                        { PresetMenuItemKind::preset, "Factory/Default", "Default" },
                                        { PresetMenuItemKind::preset, "Factory/Warm Bus", "Warm Bus" },
                                        { PresetMenuItemKind::savePreset } };

    auto browser = std::make_unique<PresetCalloutContent> (std::move (items), nullptr, nullptr, nullptr, false,
                                                           nullptr, dismissBox());
    browser->setSize (360, browser->getHeight());
    auto* content = browser.get();
    launch (std::move (browser));
    // Noted before the click, so that a box which moves while it shrinks is caught.
    const auto top = box->getY();

    // The middle of the first row, which is the group header.
    clickAt (content->getList(), { 100, 14 });
    runMessageLoopFor (20);

    // Fatal on purpose: the next two lines go through the pointer.
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getY(), top);
    // Both presets are hidden, leaving the header and the save row: 2 * 28 + 8 = 64.
    EXPECT_EQ (box->getHeight(), 28 * 2 + 8);
}
} // namespace
