/*
 * Checks a slider that parses typed values, opens an inline text field, fades its value text and
 * can flash the value in an attached label. Mouse events are built by hand and passed straight to
 * the slider. Time moves only when a test advances the manual clock, and timerCallback must be
 * called after that for the slider to act on the new time; no test waits for a real timer.
 */
#include "support/SyntheticEvents.h"
#include "ui/AnimationClock.h"
#include "ui/InteractiveSlider.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;

class SliderFixture : public testing::Test
{
protected:
    SliderFixture()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // An interval of 0 means no snapping, so the cut to two decimals seen in the typed values
        // comes from the text parsing.
        slider.setRange (-10.0, 10.0, 0.0);
        slider.setValue (0.25, juce::dontSendNotification);
        slider.setBounds (0, 0, 80, 80);
        slider.setVisible (true);
    }

    void openInlineField()
    {
        slider.mouseDoubleClick (makeMouseEvent (slider, leftButton, 2));
        ASSERT_TRUE (slider.isEditing());
    }

    // Declared before the slider, so it exists when the slider is built and outlives it.
    Orvane::ui::ManualAnimationClock clock;
    InteractiveSlider slider;
};

struct TypedCase
{
    const char* text;
    double expected; // the value starts at 0.25 in -10..10
    friend void PrintTo (const TypedCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class TypedValue : public SliderFixture, public testing::WithParamInterface<TypedCase> {};

TEST_P (TypedValue, IsParsedTruncatedInDecimalAndClamped)
{
    EXPECT_DOUBLE_EQ (slider.getValueFromText (GetParam().text), GetParam().expected);
}

// Refused texts return the current value, 0.25. Digits are cut in the decimal text, because 1.15 *
// 100 is slightly below 115 in binary and would end up as 1.14. A comma counts as a decimal point,
// so "1,000.5" has two and is refused. The long run of nines is refused as well, not clamped to
// 10.
INSTANTIATE_TEST_SUITE_P (Texts, TypedValue, testing::Values (
    TypedCase { "1,5", 1.5 }, TypedCase { "1.234", 1.23 }, TypedCase { "-1.239", -1.23 },
    TypedCase { "1.15", 1.15 }, TypedCase { "4.35", 4.35 }, TypedCase { "  +2 ", 2.0 },
    TypedCase { "-0.009", 0.0 }, TypedCase { ".5", 0.5 }, TypedCase { "3.", 3.0 }, TypedCase { "50", 10.0 },
    TypedCase { "-12.5", -10.0 }, TypedCase { "1,000.5", 0.25 }, TypedCase { "1,2,3", 0.25 },
    TypedCase { "1..2", 0.25 }, TypedCase { "5-", 0.25 }, TypedCase { "abc", 0.25 }, TypedCase { "inf", 0.25 },
    TypedCase { "nan", 0.25 }, TypedCase { "1e3", 0.25 }, TypedCase { "", 0.25 }, TypedCase { "   ", 0.25 },
    TypedCase { "-", 0.25 }, TypedCase { ".", 0.25 }, TypedCase { "+-1", 0.25 },
    TypedCase { "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                "999999999999999999999999999999999999999", 0.25 }));

TEST_F (SliderFixture, OwnParsersAndFormattersReplaceTheDefaults)
{
    slider.textToValue = [] (const juce::String& t, double current) { return t == "max" ? 100.0 : current; };
    slider.valueToText = [] (double v) { return juce::String (v, 1) + " dB"; };
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("max"), 10.0); // still clamped
    EXPECT_EQ (slider.getTextFromValue (1.25), "1.2 dB");
}

TEST_F (SliderFixture, NegativeZeroShowsAsZero)
{
    // At two decimals -0.001 would print as -0.00, so the sign has to go; -0.01 still has a digit
    // to show and keeps it.
    EXPECT_EQ (slider.getTextFromValue (-0.001), "0.00");
    EXPECT_EQ (slider.getTextFromValue (-0.01), "-0.01");
}

TEST_F (SliderFixture, ADoubleClickWhileEditingOpensNoSecondField)
{
    openInlineField();
    auto* first = slider.getInlineEditor();
    slider.mouseDoubleClick (makeMouseEvent (slider, leftButton, 2));
    EXPECT_EQ (slider.getInlineEditor(), first);
    // The child count would reveal a second field even if getInlineEditor still returned the
    // first.
    EXPECT_EQ (slider.getNumChildComponents(), 1);
    slider.closeInlineEditor();
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getNumChildComponents(), 0);
}

TEST_F (SliderFixture, ValueTextShowsWhilePressedLingersThenFades)
{
    EXPECT_FLOAT_EQ (slider.getValueTextAlpha(), 0.0f);
    slider.mouseDown (makeMouseEvent (slider, leftButton));
    EXPECT_FLOAT_EQ (slider.getValueTextAlpha(), 1.0f);
    slider.mouseUp (makeMouseEvent (slider, noButtons));
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::lingerMs);

    clock.advance (2500);
    slider.timerCallback(); // the linger is over: the fade begins
    EXPECT_TRUE (slider.isValueTextFading());
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::fadeTimerMs);

    // The fade takes 500 ms: half of it leaves an alpha of 0.5, and the second half ends at 0 and
    // stops the timer.
    clock.advance (250);
    slider.timerCallback();
    EXPECT_NEAR (slider.getValueTextAlpha(), 0.5f, 1e-6f);
    clock.advance (250);
    slider.timerCallback();
    EXPECT_FLOAT_EQ (slider.getValueTextAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (SliderFixture, ShiftSelectsTheFineDragDistance)
{
    slider.mouseDown (makeMouseEvent (slider, leftButton.withFlags (juce::ModifierKeys::shiftModifier)));
    // The sensitivity is the drag distance in pixels for the full range, so 4000 against 500 makes
    // a Shift drag eight times finer. It is chosen on mouse down.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 4000);
    slider.mouseUp (makeMouseEvent (slider, noButtons));
    slider.mouseDown (makeMouseEvent (slider, leftButton));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    slider.mouseUp (makeMouseEvent (slider, noButtons));
}

// Pressing starts the flash in state 1, and from state 2 the label shows the value. State 3 lasts
// while the button is held, state 4 keeps the value for a time after release, and from state 6 the
// name is back until 0 means idle.
class LabelFlash : public SliderFixture
{
protected:
    LabelFlash()
    {
        label.setText ("ATTACK", juce::dontSendNotification);
        slider.attachValueLabel (&label);
    }

    // Ticks every 16 ms until the flash reaches a state (or gives up).
    int tickUntilState (int state, int limitTicks = 1000)
    {
        int ticks = 0;
        // A stopped timer ends the loop too, as no further callback would come. The result is a
        // number of 16 ms ticks, so callers multiply it by 16 to get the time.
        while (slider.getFlashState() != state && ticks < limitTicks && slider.isTimerRunning())
        {
            clock.advance (16);
            slider.timerCallback();
            ++ticks;
        }
        return ticks;
    }

    juce::Label label;
};

TEST_F (LabelFlash, AQuickClickStillRunsTheWholeFlash)
{
    slider.mouseDown (makeMouseEvent (slider, leftButton));
    slider.mouseUp (makeMouseEvent (slider, noButtons));
    EXPECT_EQ (slider.getFlashState(), 1);

    tickUntilState (2);
    EXPECT_EQ (label.getText(), "0.25");
    tickUntilState (4);
    EXPECT_FLOAT_EQ (label.getAlpha(), 1.0f);
    // 2500 / 16 is 156.25, so tick 157 at 2512 ms is the first one past the hold. The upper bound
    // leaves room for one more tick.
    const int holdTicks = tickUntilState (5);
    EXPECT_GE (holdTicks * 16, 2500);
    EXPECT_LT (holdTicks * 16, 2500 + 32);
    tickUntilState (6);
    EXPECT_EQ (label.getText(), "ATTACK");
    tickUntilState (0);
    EXPECT_FLOAT_EQ (label.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (LabelFlash, HoldingTheMouseKeepsTheValueUntilRelease)
{
    slider.mouseDown (makeMouseEvent (slider, leftButton));
    tickUntilState (3);
    EXPECT_EQ (slider.getFlashState(), 3);
    // Nothing changes while the button is held, so the timer rests until the release.
    EXPECT_FALSE (slider.isTimerRunning());

    // The synchronous notification updates the label within the call, without a message loop.
    slider.setValue (2.5, juce::sendNotificationSync);
    EXPECT_EQ (label.getText(), "2.50");

    // Ten seconds pass while the button is down, yet the full hold must follow, because it is
    // timed from the release.
    clock.advance (10000);
    slider.mouseUp (makeMouseEvent (slider, noButtons));
    EXPECT_EQ (slider.getFlashState(), 4);
    const int holdTicks = tickUntilState (5);
    EXPECT_GE (holdTicks * 16, 2500);
    tickUntilState (0);
    EXPECT_EQ (label.getText(), "ATTACK");
}

TEST_F (LabelFlash, DoubleClickOpensTheLabelsOwnEditor)
{
    // Makes the label editable by double click only; the slider then opens the label's editor
    // instead of its own inline field.
    label.setEditable (false, true, false);
    slider.mouseDoubleClick (makeMouseEvent (slider, leftButton, 2));
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getInlineEditor(), nullptr);

    // While the label's editor is open the flash resets.
    slider.mouseDown (makeMouseEvent (slider, leftButton));
    EXPECT_EQ (slider.getFlashState(), 0);
    label.hideEditor (true);
}
} // namespace
