/*
 * Tests a message label that scrolls when its text is taller than its bounds. The fixture places
 * the label in a parent, sets text and size through show(), and sends wheel events straight to the
 * label's handler. Results are read from the scroll bar's range or from painted pixels.
 */
#include "ui/ModalMessageLabel.h"

#include <gtest/gtest.h>

namespace
{
const juce::String longText = juce::String::repeatedString ("A message that goes on and on. ", 40);

// By default a JUCE component passes wheel events on to its parent, so a count of 0 here shows
// that the label swallowed them.
struct WheelRecorder : public juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

class ModalMessageLabelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (300, 200);
        parent.addAndMakeVisible (label);
        label.setFont (juce::FontOptions (16.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
    }

    void show (const juce::String& text, int width, int height)
    {
        label.setText (text, juce::dontSendNotification);
        label.setBounds (0, 0, width, height);
    }

    juce::MouseWheelDetails wheel (float deltaY, bool smooth)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = deltaY;
        w.isSmooth = smooth;
        return w;
    }

    void sendWheel (float deltaY, bool smooth)
    {
        const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, {}, {}, {}, {},
                                         {}, &label, &label, juce::Time(), {}, juce::Time(), 1, false);
        label.mouseWheelMove (e, wheel (deltaY, smooth));
    }

    WheelRecorder parent;
    Orvane::ui::ModalMessageLabel label;
};

TEST_F (ModalMessageLabelTest, AShortMessageHidesTheScrollBarAndDropsWheelEvents)
{
    show ("Short", 200, 60);

    EXPECT_FALSE (label.getScrollBar().isVisible());
    sendWheel (-1.0f, false);
    EXPECT_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0);
    EXPECT_EQ (parent.wheels, 0);
}

TEST_F (ModalMessageLabelTest, ATallMessageShowsTheScrollBarAtTheRightEdge)
{
    show (longText, 200, 60);

    const auto& bar = label.getScrollBar();
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (190, 0, 10, 60));
    // The scroll range is the height of the laid-out text plus 4 pixels.
    EXPECT_DOUBLE_EQ (bar.getMaximumRangeLimit(), (double) label.getLayoutHeight() + 4.0);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeSize(), 60.0);
}

TEST_F (ModalMessageLabelTest, WheelScrollsByItsNotchSizeAndNewTextReturnsToTheTop)
{
    show (longText, 200, 60);
    auto& bar = label.getScrollBar();

    // A notched wheel moves 140 pixels per unit, so -0.25 gives 35. A smooth one moves 512 per
    // unit, so the same delta gives 128 below.
    sendWheel (-0.25f, false);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 35.0);

    sendWheel (-0.25f, true);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 35.0 + 128.0);

    sendWheel (10.0f, true);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);

    sendWheel (-1000.0f, false);
    // The furthest start is the range limit minus the 60 visible pixels, however large the delta.
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), bar.getMaximumRangeLimit() - 60.0);

    // The text has to differ, since setting an equal text leaves a juce::Label unchanged.
    label.setText (longText + "!", juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);
}

TEST_F (ModalMessageLabelTest, TextHeightForWidthNeverLaysOutNarrowerThanOnePixel)
{
    show ("Wrapped text here", 200, 60);

    // Fourteen pixels on the right are kept free of text, so 15 leaves one pixel for the layout.
    // Widths of 10 and -5 would leave less than nothing and are raised to that same one pixel.
    EXPECT_EQ (label.getTextHeightForWidth (10), label.getTextHeightForWidth (15));
    EXPECT_EQ (label.getTextHeightForWidth (10), label.getTextHeightForWidth (-5));
    EXPECT_GT (label.getTextHeightForWidth (10), label.getTextHeightForWidth (200));
}

TEST_F (ModalMessageLabelTest, TextStaysClearOfTheRightFourteenPixels)
{
    for (auto height : { 400, 60 }) // fits, and scrolls
    {
        // With no spaces to break at, the run of W has to be split inside the word, which pushes
        // the lines towards the right limit.
        show (juce::String::repeatedString ("WWWWWWWWWW", 20), 200, height);
        label.setColour (juce::ScrollBar::thumbColourId, juce::Colours::transparentBlack);

        juce::Image image (juce::Image::ARGB, 200, height, true);
        {
            juce::Graphics g (image);
            label.paint (g);
        }

        auto inked = 0, inkedInMargin = 0;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                if (image.getPixelAt (x, y).getAlpha() == 0)
                    continue;

                ++inked;
                inkedInMargin += x >= 186 ? 1 : 0;
            }
        }

        // Guards the margin check below, which an empty picture would also pass.
        EXPECT_GT (inked, 0) << height;
        EXPECT_EQ (inkedInMargin, 0) << height;
    }
}
} // namespace
