/*
 * Operates a high-pass and a low-pass ScFilterControl with synthetic wheel, drag, double-click and
 * hover input, and checks frequency, text and fill colour. Each strip is hooked to a
 * RecordedStripValue, which holds the frequency and logs the begin, set and end calls, so the
 * tests can check gesture pairing as well as results. Tests also write its hz directly to act as a
 * change from elsewhere. A frequency of 0 means off for both strips. Texts and colours fade, so
 * they are polled through the message loop.
 */
#include "GuiTestSupport.h"

#include "editor/ScFilterControl.h"
#include "support/JuceTestEnvironment.h"
#include "support/RecordedStripValue.h"
#include "support/SyntheticInput.h"

#include <vector>

namespace
{
using testing_support::runMessageLoopUntil;
using testing_support::RecordedStripValue;

// Both strips at their size in the editor's panel, in a real window.
class StripWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        configureAsSideChainHighPass (hpf);
        configureAsSideChainLowPass (lpf);
        hpfValue.hook (hpf);
        lpfValue.hook (lpf);

        window.setBounds (100, 100, 200, 110);
        window.addAndMakeVisible (hpf);
        window.addAndMakeVisible (lpf);
        hpf.setBounds (48, 16, 128, 32);
        lpf.setBounds (48, 56, 128, 32);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return window.getPeer() != nullptr && window.isShowing(); }, 5000));
        // Parks the pointer below and left of both strips (the lower one ends at y 88), so that no
        // test starts with a hover colour.
        testing_support::placePointerAt (window, { 5, 100 });
    }

    void TearDown() override { window.removeFromDesktop(); }

    static juce::Point<int> centreOf (juce::Component& c) { return c.getLocalBounds().getCentre(); }

    // The painted fill left of the text, as the window shows it.
    static juce::Colour fillPixel (ScFilterControl& strip)
    {
        // Paints the strip into an image instead of reading the screen; y 16 is the middle of its
        // 32 px height.
        return strip.createComponentSnapshot (strip.getLocalBounds()).getPixelAt (8, 16);
    }

    // Requires the fade to be over as well as the colour to match, so a colour merely passed
    // through during a fade does not count. Returns false after two seconds.
    bool settlesTo (ScFilterControl& strip, juce::uint32 argb)
    {
        return runMessageLoopUntil ([&] { return ! strip.isColourFading() && fillPixel (strip) == juce::Colour (argb); },
                                    2000);
    }

    juce::Component window;
    ScFilterControl hpf, lpf;
    RecordedStripValue hpfValue, lpfValue;
};

TEST_F (StripWindow, StartsOffWithBothTexts)
{
    EXPECT_EQ (hpf.getCurrentText(), "SC HPF: OFF");
    EXPECT_EQ (lpf.getCurrentText(), "SC LPF: OFF");
    EXPECT_EQ (fillPixel (hpf), juce::Colour (ScFilterControl::offColour));
}

TEST_F (StripWindow, WheelNotchesStepFromTheEndNextToOffInOneGestureEach)
{
    // Off lies beyond the low end of the high-pass and beyond the high end of the low-pass. The
    // first notch therefore goes up to 15 Hz here, and down to 19500 Hz for the low-pass below.
    testing_support::scrollWheelAt (hpf, centreOf (hpf), 0.25f, false);
    EXPECT_FLOAT_EQ (hpfValue.hz, 15.0f);
    EXPECT_EQ (hpfValue.calls, (std::vector<juce::String> { "begin", "set 15", "end" }));

    testing_support::scrollWheelAt (lpf, centreOf (lpf), -0.25f, false);
    EXPECT_FLOAT_EQ (lpfValue.hz, 19500.0f);
    runMessageLoopUntil ([this] { return ! lpf.isTextFading(); }, 2000);
    EXPECT_EQ (lpf.getCurrentText(), "SC LPF: 19.5khz");

    // Two notches up from 19500: the first reaches 20000, the second passes the end and gives 0.
    testing_support::scrollWheelAt (lpf, centreOf (lpf), 0.25f, false);
    testing_support::scrollWheelAt (lpf, centreOf (lpf), 0.25f, false);
    EXPECT_FLOAT_EQ (lpfValue.hz, 0.0f) << "one notch past 20 kHz turns the low-pass off";
    EXPECT_EQ (lpfValue.openGestures(), 0);
}

TEST_F (StripWindow, DraggingRightOrUpRaisesTheFrequencyWithinOneGesture)
{
    // Written straight into the recorded value, so the drag starts from 100 without a gesture in
    // the log.
    hpfValue.hz = 100.0f;
    testing_support::dragBy (hpf, centreOf (hpf), { 10, 0 });
    EXPECT_FLOAT_EQ (hpfValue.hz, 104.0f);
    EXPECT_EQ (hpfValue.calls.front(), "begin");
    EXPECT_EQ (hpfValue.calls.back(), "end");
    EXPECT_EQ (hpfValue.openGestures(), 0);
    EXPECT_FALSE (hpf.isDragging());

    // A negative y is upwards. With Shift, ten pixels add 2 Hz (104 to 106), half of what the
    // plain drag added.
    testing_support::dragBy (hpf, centreOf (hpf), { 0, -10 }, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (hpfValue.hz, 106.0f);

    // Left and down both lower the value, so the two parts add up instead of cancelling out.
    testing_support::dragBy (hpf, centreOf (hpf), { -60, 200 });
    EXPECT_FLOAT_EQ (hpfValue.hz, 0.0f) << "dragging below 10 Hz turns the high-pass off";
}

TEST_F (StripWindow, DoubleClickTurnsTheFilterOff)
{
    lpfValue.hz = 8000.0f;
    // Brings the strip's display up to 8000 Hz at once, without waiting for its repaint timer.
    lpf.refreshVisualState();
    testing_support::doubleClickAt (lpf, centreOf (lpf));

    EXPECT_FLOAT_EQ (lpfValue.hz, 0.0f);
    // A double click contains two presses, yet the value may be set to 0 only once.
    EXPECT_EQ (std::count (lpfValue.calls.begin(), lpfValue.calls.end(), "set 0"), 1);
    EXPECT_EQ (lpfValue.openGestures(), 0);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! lpf.isTextFading(); }, 2000));
    EXPECT_EQ (lpf.getCurrentText(), "SC LPF: OFF");
}

TEST_F (StripWindow, HoverAndOnStateCrossfadeTheFill)
{
    testing_support::placePointerAt (hpf, centreOf (hpf));
    EXPECT_TRUE (hpf.isColourFading());
    EXPECT_EQ (hpf.getTargetColour(), juce::Colour (ScFilterControl::offHoverColour));
    EXPECT_TRUE (settlesTo (hpf, ScFilterControl::offHoverColour));

    // The pointer is still over the strip, so switching the filter on leads to the hover variant
    // of the on colour. Moving the pointer away below then leaves the plain one.
    testing_support::scrollWheelAt (hpf, centreOf (hpf), 0.25f, false);
    EXPECT_EQ (hpf.getTargetColour(), juce::Colour (ScFilterControl::onHoverColour));
    EXPECT_TRUE (settlesTo (hpf, ScFilterControl::onHoverColour));

    testing_support::placePointerAt (window, { 5, 100 });
    EXPECT_TRUE (settlesTo (hpf, ScFilterControl::onColour));
}

TEST_F (StripWindow, AValueChangedElsewhereShowsWithoutAnyInput)
{
    hpfValue.hz = 180.0f;
    EXPECT_TRUE (runMessageLoopUntil ([this] { return hpf.getCurrentText() == "SC HPF: 180hz"; }, 1000))
        << "the strip's repaint timer picks up outside changes";
    EXPECT_TRUE (settlesTo (hpf, ScFilterControl::onColour));
    // An outside change is only displayed. Writing it back would show up here as a gesture.
    EXPECT_TRUE (hpfValue.calls.empty());
}
} // namespace
