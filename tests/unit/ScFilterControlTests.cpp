/*
 * Drives the side-chain high-pass and low-pass strips with synthetic mouse events and checks the
 * stored frequency, the shown text, the gesture calls and the crossfade. StripFixture joins a
 * configured ScFilterControl to a RecordedStripValue, so a test acts on the strip and then reads
 * hz and calls. A stored 0 means OFF for both kinds, but OFF lies below the high-pass range and
 * above the low-pass range, and many cases turn on that difference. The fade tests move a manual
 * clock and advance the animations themselves.
 */
#include "editor/ScFilterControl.h"
#include "support/RecordedStripValue.h"
#include "support/SyntheticEvents.h"
#include "ui/AnimationClock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
using namespace testing_support;

enum class Strip
{
    highPass,
    lowPass
};

// One configured strip on a recorded value.
class StripFixture
{
public:
    // The initial value is set before the strip is hooked to it. A value written afterwards would
    // not show until the next refresh, as the last test in the StripCrossfade group demonstrates.
    explicit StripFixture (Strip kind, float initialHz = 0.0f)
    {
        value.hz = initialHz;

        if (kind == Strip::highPass)
            configureAsSideChainHighPass (strip);
        else
            configureAsSideChainLowPass (strip);

        strip.setBounds (0, 0, 128, 32);
        value.hook (strip);
    }

    // deltaX stays 0 in either case; a deltaY of 0 is how the tests imitate a horizontal scroll.
    void wheel (float deltaY, bool shift)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        strip.mouseWheelMove (makeMouseEvent (strip, shift ? juce::ModifierKeys::shiftModifier : 0), details);
    }

    // A press at the centre, one drag event by (dx, dy) and a release.
    void drag (int dx, int dy, bool shift)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                              | (shift ? juce::ModifierKeys::shiftModifier : 0));
        const auto down = strip.getLocalBounds().getCentre().toFloat();
        // Screen coordinates grow downwards, so a negative dy is a drag up.
        const auto to = down + juce::Point<float> ((float) dx, (float) dy);
        const auto now = juce::Time::getCurrentTime();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();

        strip.mouseDown (makeMouseEvent (strip, down, mods));
        // Built by hand because a drag event must also carry the press position and the flag that
        // the mouse has moved; the strip can then measure the offset from the press.
        strip.mouseDrag (juce::MouseEvent (source, to, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip, &strip, now,
                                           down, now, 1, true));
        strip.mouseUp (makeMouseEvent (strip, to, noButtons));
    }

    RecordedStripValue value;
    float& hz = value.hz;
    std::vector<juce::String>& calls = value.calls;
    // Declared last and so destroyed first, while the value it is hooked to still exists.
    ScFilterControl strip;
};

const char* nameOf (Strip kind)
{
    return kind == Strip::highPass ? "HPF" : "LPF";
}

struct TextCase
{
    Strip strip;
    float hz;
    const char* text;
};

void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << nameOf (c.strip) << " " << c.hz << " Hz -> \"" << c.text << '"';
}

class StripText : public testing::TestWithParam<TextCase>
{
};

// getValueText does not snap or clamp: 250.5 Hz reads OFF on the high-pass strip, although
// setValueSnapped would store 250 for it. The ranges that show a number are 10 to 250 Hz and 1 to
// 20 kHz, ends included.
TEST_P (StripText, ShowsTheFrequencyOrOff)
{
    StripFixture f (GetParam().strip);
    EXPECT_EQ (f.strip.getValueText (GetParam().hz), juce::String (GetParam().text));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, StripText,
    testing::Values (TextCase { Strip::highPass, 120.0f, "SC HPF: 120hz" }, TextCase { Strip::highPass, 10.0f, "SC HPF: 10hz" },
                     TextCase { Strip::highPass, 250.0f, "SC HPF: 250hz" }, TextCase { Strip::highPass, 0.0f, "SC HPF: OFF" },
                     TextCase { Strip::highPass, 9.99f, "SC HPF: OFF" }, TextCase { Strip::highPass, 250.5f, "SC HPF: OFF" },
                     TextCase { Strip::lowPass, 1000.0f, "SC LPF: 1.0khz" }, TextCase { Strip::lowPass, 1100.0f, "SC LPF: 1.1khz" },
                     TextCase { Strip::lowPass, 12500.0f, "SC LPF: 12.5khz" }, TextCase { Strip::lowPass, 19500.0f, "SC LPF: 19.5khz" },
                     TextCase { Strip::lowPass, 20000.0f, "SC LPF: 20.0khz" }, TextCase { Strip::lowPass, 0.0f, "SC LPF: OFF" },
                     TextCase { Strip::lowPass, 20100.0f, "SC LPF: OFF" }, TextCase { Strip::lowPass, 999.0f, "SC LPF: OFF" }));

TEST (StripInitialState, BothStripsStartOffWithoutAFade)
{
    for (auto kind : { Strip::highPass, Strip::lowPass })
    {
        StripFixture f (kind);
        EXPECT_EQ (f.strip.getCurrentText(), kind == Strip::highPass ? "SC HPF: OFF" : "SC LPF: OFF");
        // Equal previous and current texts mean that hooking up the strip did not count as a
        // change, which would have started a fade.
        EXPECT_EQ (f.strip.getPreviousText(), f.strip.getCurrentText());
        EXPECT_EQ (f.strip.getShownColour(), juce::Colour (ScFilterControl::offColour));
        EXPECT_FALSE (f.strip.isColourFading());
        EXPECT_FALSE (f.strip.isTextFading());
        EXPECT_FALSE (f.strip.getWantsKeyboardFocus());
        EXPECT_TRUE (f.strip.isTimerRunning());
        EXPECT_EQ (f.strip.getTimerInterval(), ScFilterControl::timerIntervalMs);
    }
}

TEST (StripInitialState, AnOnValueShowsOnColourAndText)
{
    StripFixture f (Strip::lowPass, 12500.0f);
    EXPECT_EQ (f.strip.getCurrentText(), "SC LPF: 12.5khz");
    EXPECT_EQ (f.strip.getShownColour(), juce::Colour (ScFilterControl::onColour));
}

// What setValueSnapped stores (0 = OFF).
struct SnapCase
{
    Strip strip;
    float requested;
    float stored;
};

void PrintTo (const SnapCase& c, std::ostream* os)
{
    *os << nameOf (c.strip) << " " << c.requested << " Hz -> " << c.stored;
}

class StripSnapping : public testing::TestWithParam<SnapCase>
{
};

TEST_P (StripSnapping, SnapsToTheGridFromTheMinimumOrTurnsOff)
{
    // The start of 100 Hz is not an expected result of any case, so a match proves that the call
    // wrote the value.
    StripFixture f (GetParam().strip, 100.0f);
    f.strip.setValueSnapped (GetParam().requested);
    EXPECT_FLOAT_EQ (f.hz, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, StripSnapping,
    testing::Values (SnapCase { Strip::highPass, 9.9f, 0.0f }, SnapCase { Strip::highPass, -3.0f, 0.0f },
                     SnapCase { Strip::highPass, 10.0f, 10.0f }, SnapCase { Strip::highPass, 10.4f, 10.0f },
                     SnapCase { Strip::highPass, 10.5f, 11.0f }, SnapCase { Strip::highPass, 123.49f, 123.0f },
                     SnapCase { Strip::highPass, 250.0f, 250.0f }, SnapCase { Strip::highPass, 400.0f, 250.0f },
                     SnapCase { Strip::lowPass, 1050.0f, 1100.0f }, SnapCase { Strip::lowPass, 1049.0f, 1000.0f },
                     SnapCase { Strip::lowPass, 950.0f, 1000.0f }, SnapCase { Strip::lowPass, 0.0f, 1000.0f },
                     SnapCase { Strip::lowPass, 12449.0f, 12400.0f }, SnapCase { Strip::lowPass, 19950.0f, 20000.0f },
                     SnapCase { Strip::lowPass, 20000.0f, 20000.0f }, SnapCase { Strip::lowPass, 20000.5f, 0.0f },
                     SnapCase { Strip::lowPass, 25000.0f, 0.0f }));

enum class Edit
{
    wheelUp,
    wheelDown,
    wheelHorizontal,
    drag
};

struct EditCase
{
    // Also becomes the GoogleTest case name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    Strip strip;
    float startHz;
    Edit edit;
    bool shift;
    // Read only when edit is drag; the wheel cases leave it empty.
    juce::Point<int> dragBy;
    float stored;
};

void PrintTo (const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class StripEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P (StripEdit, MovesByStepsFromTheValueOrTheEndNextToOff)
{
    const auto& c = GetParam();
    StripFixture f (c.strip, c.startHz);

    switch (c.edit)
    {
        case Edit::wheelUp: f.wheel (1.0f, c.shift); break;
        case Edit::wheelDown: f.wheel (-1.0f, c.shift); break;
        case Edit::wheelHorizontal: f.wheel (0.0f, c.shift); break;
        case Edit::drag: f.drag (c.dragBy.x, c.dragBy.y, c.shift); break;
    }

    EXPECT_FLOAT_EQ (f.hz, c.stored);
    // An edit has to record at least one call between begin and end. The assertion also keeps
    // front and back from being called on an empty vector.
    ASSERT_GE (f.calls.size(), 3u);
    EXPECT_EQ (f.calls.front(), "begin");
    EXPECT_EQ (f.calls.back(), "end");
    EXPECT_FALSE (f.strip.isDragging());
}

// A wheel step is 5 Hz, or 1 Hz with shift, on the high-pass strip, and 500 or 100 Hz on the
// low-pass strip. A drag moves 0.4 or 40 Hz per pixel, and shift halves the high-pass rate: 10
// pixels give 4 Hz, or 2 Hz with shift. From OFF the count starts at the neighbouring end, so 5
// pixels right give 10 + 2 = 12 Hz and 5 pixels left give 20000 - 200 = 19800 Hz. Dragging 240
// pixels left from 100 Hz lands at 4 Hz, below the minimum, and stores OFF.
INSTANTIATE_TEST_SUITE_P (
    Cases, StripEdit,
    testing::Values (EditCase { "HpfOffWheelUp", Strip::highPass, 0.0f, Edit::wheelUp, false, {}, 15.0f },
                     EditCase { "HpfOffWheelUpFine", Strip::highPass, 0.0f, Edit::wheelUp, true, {}, 11.0f },
                     EditCase { "HpfMinimumWheelDown", Strip::highPass, 10.0f, Edit::wheelDown, false, {}, 0.0f },
                     EditCase { "HpfTopWheelUpHolds", Strip::highPass, 248.0f, Edit::wheelUp, false, {}, 250.0f },
                     EditCase { "HorizontalScrollCountsAsUp", Strip::highPass, 100.0f, Edit::wheelHorizontal, false, {}, 105.0f },
                     EditCase { "LpfOffWheelDown", Strip::lowPass, 0.0f, Edit::wheelDown, false, {}, 19500.0f },
                     EditCase { "LpfMaximumWheelUp", Strip::lowPass, 20000.0f, Edit::wheelUp, false, {}, 0.0f },
                     EditCase { "LpfWheelDownFine", Strip::lowPass, 5000.0f, Edit::wheelDown, true, {}, 4900.0f },
                     EditCase { "LpfBottomWheelDownHolds", Strip::lowPass, 1000.0f, Edit::wheelDown, false, {}, 1000.0f },
                     EditCase { "HpfDragRight", Strip::highPass, 100.0f, Edit::drag, false, { 10, 0 }, 104.0f },
                     EditCase { "HpfDragRightFine", Strip::highPass, 100.0f, Edit::drag, true, { 10, 0 }, 102.0f },
                     EditCase { "HpfDragUp", Strip::highPass, 100.0f, Edit::drag, false, { 0, -10 }, 104.0f },
                     EditCase { "HpfDragLeftPastMinimum", Strip::highPass, 100.0f, Edit::drag, false, { -240, 0 }, 0.0f },
                     EditCase { "HpfDragFromOffStartsAtMinimum", Strip::highPass, 0.0f, Edit::drag, false, { 5, 0 }, 12.0f },
                     EditCase { "LpfDragDown", Strip::lowPass, 5000.0f, Edit::drag, false, { 0, 10 }, 4600.0f },
                     EditCase { "LpfDragFromOffStartsAtMaximum", Strip::lowPass, 0.0f, Edit::drag, false, { -5, 0 }, 19800.0f },
                     EditCase { "LpfDragRightPastMaximum", Strip::lowPass, 19000.0f, Edit::drag, false, { 30, 0 }, 0.0f }),
    [] (const testing::TestParamInfo<EditCase>& info) { return std::string (info.param.name); });

TEST (StripGestures, DoubleClickTurnsEitherStripOffInsideOneGesture)
{
    for (auto [kind, hz] : { std::pair { Strip::highPass, 120.0f }, std::pair { Strip::lowPass, 8000.0f } })
    {
        StripFixture f (kind, hz);
        f.strip.mouseDoubleClick (makeMouseEvent (f.strip, leftButton, 2));
        // OFF is stored as 0 on the low-pass strip too, although 0 passed to setValueSnapped would
        // give 1000 there.
        EXPECT_EQ (f.calls, (std::vector<juce::String> { "begin", "set 0", "end" }));
    }
}

TEST (StripGestures, ADragIsOneGestureWithTheValueFollowingEachMove)
{
    StripFixture f (Strip::highPass, 100.0f);
    f.drag (10, 0, false);
    // The press opens the gesture and the release closes it, and neither stores a value of its
    // own; the single set comes from the one drag event.
    EXPECT_EQ (f.calls, (std::vector<juce::String> { "begin", "set 104", "end" }));
}

TEST (StripGestures, EmptyHooksReadAsOffAndIgnoreEdits)
{
    ScFilterControl strip;
    configureAsSideChainHighPass (strip);
    strip.setBounds (0, 0, 128, 32);
    // With all four hooks empty there is nothing to read or write, so the strip must fall back to
    // OFF and get through the wheel, press and double click below without a change.
    strip.setHooks ({}, {}, {}, {});
    EXPECT_EQ (strip.getCurrentText(), "SC HPF: OFF");

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    strip.mouseWheelMove (makeMouseEvent (strip, noButtons), wheel);
    strip.mouseDown (makeMouseEvent (strip, leftButton));
    strip.mouseUp (makeMouseEvent (strip, noButtons));
    strip.mouseDoubleClick (makeMouseEvent (strip, leftButton, 2));
    EXPECT_EQ (strip.getCurrentText(), "SC HPF: OFF");
}

class StripCrossfade : public testing::Test
{
protected:
    // Takes the time since the start of the test, not a step: at (125) followed by at (150)
    // advances the clock by 25 ms. Calls within a test must therefore go forward in time.
    void at (int ms)
    {
        clock.advance (ms - elapsed);
        elapsed = ms;
        f.strip.advanceAnimations();
    }

    // Declared before the strip fixture, so the clock exists before the strip is built and
    // outlives it.
    Orvane::ui::ManualAnimationClock clock;
    int elapsed = 0;
    StripFixture f { Strip::highPass };
};

TEST_F (StripCrossfade, TurningOnFadesColourAndTextOnTheSmoothstepCurve)
{
    f.strip.setValueSnapped (120.0f);
    EXPECT_TRUE (f.strip.isColourFading());
    EXPECT_TRUE (f.strip.isTextFading());
    EXPECT_EQ (f.strip.getPreviousText(), "SC HPF: OFF");
    EXPECT_EQ (f.strip.getCurrentText(), "SC HPF: 120hz");
    EXPECT_FLOAT_EQ (f.strip.getTextFadeProgress(), 0.0f);

    const auto off = juce::Colour (ScFilterControl::offColour), on = juce::Colour (ScFilterControl::onColour);

    at (125);
    // 125 ms is half of the 250 ms fade, and the curve (3 - 2t) t^2 gives exactly 0.5 there, so
    // this point alone could not tell it from a straight line. The check at 150 ms can: it expects
    // 0.648, not 0.6.
    EXPECT_EQ (f.strip.getShownColour(), off.interpolatedWith (on, 0.5f));
    EXPECT_FLOAT_EQ (f.strip.getTextFadeProgress(), 0.5f);
    at (150); // t = 0.6
    EXPECT_NEAR (f.strip.getTextFadeProgress(), (3.0f - 1.2f) * 0.36f, 1e-5f);

    at (250);
    EXPECT_EQ (f.strip.getShownColour(), on);
    EXPECT_FALSE (f.strip.isColourFading());
    EXPECT_FALSE (f.strip.isTextFading());
    EXPECT_FLOAT_EQ (f.strip.getTextFadeProgress(), 1.0f);
    // The old text is dropped once the fade has ended.
    EXPECT_TRUE (f.strip.getPreviousText().isEmpty());
}

TEST_F (StripCrossfade, AChangeMidFadeStartsFromTheColourShownNow)
{
    f.strip.setValueSnapped (120.0f);
    at (125);
    const auto midway = f.strip.getShownColour();

    f.strip.setOff();
    EXPECT_EQ (f.strip.getTargetColour(), juce::Colour (ScFilterControl::offColour));
    // Only the target changes at once. Starting from the full on colour instead would make the
    // strip jump in the middle of the fade.
    EXPECT_EQ (f.strip.getShownColour(), midway);
    EXPECT_EQ (f.strip.getPreviousText(), "SC HPF: 120hz");
    EXPECT_EQ (f.strip.getCurrentText(), "SC HPF: OFF");

    // The second fade began at 125 ms and takes the full 250 ms again, although it had only half
    // of the colour distance to cover.
    at (375);
    EXPECT_EQ (f.strip.getShownColour(), juce::Colour (ScFilterControl::offColour));
}

TEST_F (StripCrossfade, AValueChangedBehindTheStripShowsOnTheNextRefresh)
{
    // Writes the value directly, past the strip's setters, so the strip keeps its old text until
    // it is told to look again.
    f.hz = 200.0f;
    EXPECT_EQ (f.strip.getCurrentText(), "SC HPF: OFF");
    f.strip.refreshVisualState();
    EXPECT_EQ (f.strip.getCurrentText(), "SC HPF: 200hz");
    // A refresh only reads; it must not open a gesture or store anything.
    EXPECT_TRUE (f.calls.empty());
}
} // namespace
