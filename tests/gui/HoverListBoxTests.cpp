/*
 * Drives a HoverListBox with synthetic pointer and wheel input in a real desktop window and checks
 * its hovered row and scroll position. The fixture puts a stock juce::ListBox with the same model
 * beside it. That list is the reference for scrolling and also the place the pointer goes to leave
 * the hover list.
 */
#include "GuiTestSupport.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticInput.h"
#include "ui/HoverListBox.h"

#include <gtest/gtest.h>

namespace
{
struct PlainRows : public juce::ListBoxModel
{
    int getNumRows() override { return 20; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
};

// A window with a HoverListBox and, for comparison, JUCE's own ListBox.
class HoverListBoxWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        window.setSize (400, 140);
        for (auto* list : { static_cast<juce::ListBox*> (&hoverList), &plainList })
        {
            // Twenty rows of 28 px make 560 px of content in a 140 px list, so there is room to
            // scroll.
            list->setRowHeight (28);
            window.addAndMakeVisible (*list);
        }

        hoverList.setBounds (0, 0, 200, 140);
        plainList.setBounds (200, 0, 200, 140);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // Runs after a skipped SetUp too, when the window was never put on the desktop.
    void TearDown() override { window.removeFromDesktop(); }

    int viewY (juce::ListBox& list) { return list.getViewport()->getViewPositionY(); }

    // The lists keep a pointer to this model, so it is declared before them and destroyed after
    // them.
    PlainRows model;
    juce::Component window;
    HoverListBox hoverList { "PresetList", &model };
    juce::ListBox plainList { "Plain", &model };
};

TEST_F (HoverListBoxWindow, HighlightsTheRowUnderThePointerAndClearsItOnExit)
{
    testing_support::moveMouseTo (hoverList, { 50, 10 });
    EXPECT_EQ (hoverList.hoveredRow, 0);

    // 28 * 3 + 5 is y 89, which falls in row 3 (84 to 111) while the list is unscrolled.
    testing_support::moveMouseTo (hoverList, { 50, 28 * 3 + 5 });
    EXPECT_EQ (hoverList.hoveredRow, 3);

    testing_support::moveMouseTo (plainList, { 50, 10 });
    EXPECT_EQ (hoverList.hoveredRow, -1);
}

struct WheelCase
{
    const char* name;
    float deltaY;
    bool isSmooth;
};

void PrintTo (const WheelCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoverListBoxWheel : public HoverListBoxWindow,
                          public testing::WithParamInterface<WheelCase>
{
};

TEST_P (HoverListBoxWheel, ScrollsOncePerWheelEventLikeAPlainListBox)
{
    const auto& c = GetParam();

    testing_support::scrollWheelAt (hoverList, { 50, 40 }, c.deltaY, c.isSmooth);
    testing_support::scrollWheelAt (plainList, { 50, 40 }, c.deltaY, c.isSmooth);
    testing_support::runMessageLoopFor (50); // scroll bars tell their viewports asynchronously

    // Without this check, two lists that both stayed at 0 would pass the comparison below.
    EXPECT_GT (viewY (plainList), 0);
    EXPECT_EQ (viewY (hoverList), viewY (plainList));
}

INSTANTIATE_TEST_SUITE_P (Table, HoverListBoxWheel,
                          testing::Values (WheelCase { "Notch", -0.05f, false },
                                           WheelCase { "SmoothSwipe", -0.05f, true },
                                           WheelCase { "BigNotch", -0.3f, false }),
                          [] (const testing::TestParamInfo<WheelCase>& info) { return std::string (info.param.name); });
} // namespace
