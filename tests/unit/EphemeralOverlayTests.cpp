/*
 * Drives EphemeralOverlay through flashes, fades and painting without a running message loop. The
 * fixture puts a hidden overlay into a parent component, and the tests call timerCallback by hand,
 * one call standing for one tick of 1/60 s. Most expectations are therefore tick counts and alpha
 * values, the latter rounded to the 8-bit steps in which a JUCE component keeps its alpha.
 */
#include "ui/EphemeralOverlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EphemeralOverlayFixture : public testing::Test
{
protected:
    EphemeralOverlayFixture()
    {
        parent.setSize (200, 100);
        // addChildComponent leaves the child invisible, which the tests of the hidden state rely
        // on; addAndMakeVisible would show it.
        parent.addChildComponent (overlay);
        overlay.setBounds (10, 10, 100, 40);
    }

    // Ticks until the timer stops (or a limit), recording the alpha after each tick.
    std::vector<float> runToEnd (int limit = 400)
    {
        std::vector<float> alphas;
        // The limit ends the loop if the overlay never stops its timer, so such a failure shows as
        // a wrong count and not as a hang.
        while (overlay.isTimerRunning() && (int) alphas.size() < limit)
        {
            overlay.timerCallback();
            alphas.push_back (overlay.getAlpha());
        }
        return alphas;
    }

    juce::Component parent;
    EphemeralOverlay overlay;
};

TEST_F (EphemeralOverlayFixture, StartsHiddenAndNeverTakesClicks)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (EphemeralOverlayFixture, TwoPulseFlashPeaksOnTickFourAndHidesAfterTickForty)
{
    // A pulse lasts 60 + 260 = 320 ms. At 16.7 ms a tick, the fade-in ends within tick 4 (66.7 ms)
    // and the pulse within tick 20 (333 ms), while tick 19 (316.7 ms) still falls short. Two
    // pulses make 40 ticks.
    overlay.flash (60, 260, 0.4f, 2);
    EXPECT_TRUE (overlay.isVisible());

    const auto alphas = runToEnd();
    ASSERT_EQ (alphas.size(), 40u);
    const auto peak = (float) juce::roundToInt (0.4f * 255.0f) / 255.0f;

    EXPECT_LT (alphas[2], peak);           // tick 3: 5/6 of the way
    EXPECT_NEAR (alphas[2], peak * 5.0f / 6.0f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ (alphas[3], peak);     // tick 4
    EXPECT_GT (alphas[18], 0.0f);          // tick 19: still falling
    EXPECT_FLOAT_EQ (alphas[19], 0.0f);    // tick 20: first pulse over
    EXPECT_FLOAT_EQ (alphas[23], peak);    // tick 24: second peak
    EXPECT_FLOAT_EQ (alphas[39], 0.0f);
    EXPECT_FALSE (overlay.isVisible());

    for (size_t i = 4; i < 20; ++i)
        EXPECT_LE (alphas[i], alphas[i - 1]) << "tick " << i + 1;
}

class FlashPulses : public EphemeralOverlayFixture, public testing::WithParamInterface<int> {};

TEST_P (FlashPulses, ZeroOrOnePulseFlashesOnce)
{
    overlay.flash (60, 260, 0.4f, GetParam());
    EXPECT_EQ (runToEnd().size(), 20u);
    EXPECT_FALSE (overlay.isVisible());
}

INSTANTIATE_TEST_SUITE_P (Counts, FlashPulses, testing::Values (0, 1));

TEST_F (EphemeralOverlayFixture, ZeroFadeInCountsAsOneMillisecond)
{
    overlay.flash (0, 300, 0.5f, 1);
    // One tick is far longer than a fade-in of zero or one millisecond, so the first callback must
    // already show the peak.
    overlay.timerCallback();
    EXPECT_FLOAT_EQ (overlay.getAlpha(), (float) juce::roundToInt (0.5f * 255.0f) / 255.0f);
}

TEST_F (EphemeralOverlayFixture, FadeInHoldsAndASecondIdenticalFadeInDoesNothing)
{
    overlay.fadeIn (0.8f);
    for (int i = 0; i < 5; ++i)
        overlay.timerCallback();
    const auto midway = overlay.getAlpha();

    overlay.fadeIn (0.8f); // same target while visible: ignored, the fade goes on
    overlay.timerCallback();
    EXPECT_GT (overlay.getAlpha(), midway);

    // Six of the 15 ticks are used, which leaves about nine. Had the second call restarted the
    // fade, about 14 would remain and break the bound.
    const auto rest = runToEnd();
    EXPECT_LE (rest.size(), 11u); // 250 ms = 15 ticks of 1/60 s in all
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, 1.0f / 255.0f);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getFadeMode(), EphemeralOverlay::FadeMode::FadeInHold);
}

TEST_F (EphemeralOverlayFixture, FadeInReversesAFadeOutFromTheCurrentAlpha)
{
    overlay.fadeIn (0.8f);
    runToEnd();
    overlay.fadeOut();
    for (int i = 0; i < 6; ++i)
        overlay.timerCallback();
    // Six of roughly 15 ticks down from 0.8 leave about 0.48 on a linear fade; the two assertions
    // only make sure that the overlay is well between its ends.
    const auto current = overlay.getAlpha();
    ASSERT_GT (current, 0.1f);
    ASSERT_LT (current, 0.7f);

    overlay.fadeIn (0.8f);
    overlay.timerCallback();
    // The reversed fade takes the full 15 ticks for the remaining distance. The tolerance covers
    // rounding in both the starting alpha and the new one.
    EXPECT_NEAR (overlay.getAlpha(), current + (0.8f - current) / 15.0f, 1.5f / 255.0f);
    const auto ticks = runToEnd().size() + 1;
    EXPECT_GE (ticks, 15u);
    EXPECT_LE (ticks, 16u);
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, 1.0f / 255.0f);
}

TEST_F (EphemeralOverlayFixture, FadeOutOnAHiddenOverlayStartsNothing)
{
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EphemeralOverlayFixture, FadeOutFromVisibleEndsHidden)
{
    overlay.fadeIn (0.6f);
    runToEnd();
    overlay.fadeOut();
    const auto alphas = runToEnd();
    EXPECT_GE (alphas.size(), 15u);
    EXPECT_LE (alphas.size(), 16u);
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (EphemeralOverlayFixture, PaintsItsTintInsideTheRoundedShape)
{
    overlay.setTintColour (juce::Colour (0xFFFF0000));
    overlay.setCornerRadii (12.0f, 0.0f, 0.0f, 0.0f);
    juce::Image image (juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
    {
        // The inner scope destroys the Graphics object before any pixel is read. Calling paint
        // directly bypasses the component's alpha, still 0 here, so the tint appears at full
        // strength.
        juce::Graphics g (image);
        overlay.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (50, 20).getARGB(), 0xFFFF0000u);
    // The centre of this pixel lies about 14.8 from the corner's arc centre at (12, 12), clearly
    // outside the radius of 12.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);          // rounded top-left
    EXPECT_EQ (image.getPixelAt (98, 1).getARGB(), 0xFFFF0000u); // square top-right
}
} // namespace
