/*
 * Drives the gain-reduction and peak LED bars by hand, one timerCallback() per tick, without
 * waiting for a timer. The fixture writes decibel values into the processor's meterFeed, ticks a
 * meter, and reads back a column's display level or the brightness of a single LED. A raised
 * meterUpdateCount is what makes a block fresh, so a test either feeds before a tick or lets ticks
 * pass unfed to imitate a stopped processor. Layout and painting are checked on sized components,
 * the smoothing and partial-glow rules by calling LedBar's static functions directly.
 */
#include "core/VarkoAudioProcessor.h"
#include "ui/LedMeters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class LedMeterFixture : public testing::Test
{
protected:
    // One processor per test, destroyed while JUCE is still running.
    VarkoAudioProcessor& processor() { return *owned; }

    void SetUp() override
    {
        owned = std::make_unique<VarkoAudioProcessor>();
        processor().setBusesLayout (stereoLayout());
        // Starts from rest, with no reduction and peaks at -100 dB, so that what a test sees comes
        // from its own feed.
        feed (0.0f, 0.0f, -100.0f, -100.0f);
    }

    static juce::AudioProcessor::BusesLayout stereoLayout()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        return layout;
    }

    // What the audio thread does at the end of a block.
    void feed (float grLeft, float grRight, float peakLeft, float peakRight)
    {
        auto& f = processor().meterFeed;
        f.gainReductionDb[0].store (grLeft, std::memory_order_release);
        f.gainReductionDb[1].store (grRight, std::memory_order_release);
        f.peakLevelDb[0].store (peakLeft, std::memory_order_release);
        f.peakLevelDb[1].store (peakRight, std::memory_order_release);
        // Raised after the four values are stored, so a block that repeats the same values still
        // differs from no block at all.
        f.meterUpdateCount.fetch_add (1);
    }

    // Ticks with a fresh block before each one.
    template <typename Meter>
    void tickFresh (Meter& meter, int ticks, float gr, float peak)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // Without a new feed here the values would go stale, and from the sixth unfed tick a
            // run at -4 dB would start to drift back towards 0.
            feed (gr, gr, peak, peak);
            meter.timerCallback();
        }
    }

    // Meters are built from a reference to this processor. They are locals of the test bodies, so
    // they are gone before the fixture releases it.
    std::unique_ptr<VarkoAudioProcessor> owned;
};

TEST_F (LedMeterFixture, GainReductionOfMinusFourLightsFourLedsAndOnePartly)
{
    GRLedBar meter (processor());
    // Sixty ticks are far more than the eleven an LED needs to turn fully on, so the smoothing has
    // settled and exact levels can be compared.
    tickFresh (meter, 60, -4.0f, -100.0f);

    for (int led = 0; led < 4; ++led)
        EXPECT_FLOAT_EQ (meter.getLedLevel (0, led), 1.0f) << led;
    // Half way into its step the LED gets fraction 0.5, which gives 0.42 / 0.92 * 0.82 + 0.1 =
    // 0.474348.
    EXPECT_NEAR (meter.getLedLevel (0, 4), (0.5f - 0.08f) / 0.92f * 0.82f + 0.1f, 1e-4f);
    for (int led = 5; led < 10; ++led)
        EXPECT_FLOAT_EQ (meter.getLedLevel (0, led), 0.0f) << led;
}

TEST_F (LedMeterFixture, PeakAboveZeroLightsEveryLedAndNanReadsAsSilence)
{
    PeakLedBar meter (processor());
    tickFresh (meter, 20, -100.0f, 2.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (0), 2.0f);
    for (int led = 0; led < 10; ++led)
        EXPECT_FLOAT_EQ (meter.getLedLevel (1, led), 1.0f) << led;

    tickFresh (meter, 1, -100.0f, std::numeric_limits<float>::quiet_NaN());
    // One tick of NaN lowers the display by the normal fall of 1.3125 dB, to 0.6875. It neither
    // holds the old peak nor turns the display into NaN.
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (0), 2.0f - 1.3125f);
}

TEST_F (LedMeterFixture, ValuesAreClampedToTheMeterRange)
{
    PeakLedBar peak (processor());
    GRLedBar gr (processor());
    // Both values lie outside the scales. One tick is enough, since a higher peak and a deeper
    // reduction are both shown at once.
    feed (-200.0f, -200.0f, 40.0f, 40.0f);
    peak.timerCallback();
    gr.timerCallback();
    EXPECT_FLOAT_EQ (peak.getDisplayLevelDb (0), 6.0f);
    EXPECT_FLOAT_EQ (gr.getDisplayLevelDb (0), -60.0f);
}

TEST_F (LedMeterFixture, AStoppedProcessorLetsTheMetersRecoverAfterSixTicks)
{
    GRLedBar gr (processor());
    PeakLedBar peak (processor());
    feed (-10.0f, -10.0f, -3.0f, -3.0f);
    gr.timerCallback();
    peak.timerCallback();

    // No more blocks: five stale ticks still show the last values.
    for (int i = 0; i < 5; ++i)
    {
        gr.timerCallback();
        peak.timerCallback();
    }
    EXPECT_FLOAT_EQ (gr.getDisplayLevelDb (0), -10.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayLevelDb (1), -3.0f);

    gr.timerCallback(); // the sixth unchanged tick
    peak.timerCallback();
    // The first step after the hold: reduction recovers by 0.6 dB, from -10 to -9.4, and the peak
    // falls by 1.3125 dB, from -3 to -4.3125.
    EXPECT_NEAR (gr.getDisplayLevelDb (0), -9.4f, 1e-5f);
    EXPECT_NEAR (peak.getDisplayLevelDb (1), -4.3125f, 1e-5f);

    // The peak needs about 73 more ticks to reach -100 and its LEDs up to 39 to go dark, so 200
    // ticks leave both meters fully at rest.
    for (int i = 0; i < 200; ++i)
    {
        gr.timerCallback();
        peak.timerCallback();
    }
    EXPECT_FLOAT_EQ (gr.getDisplayLevelDb (0), 0.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayLevelDb (0), -100.0f);
    for (int led = 0; led < 10; ++led)
    {
        EXPECT_FLOAT_EQ (gr.getLedLevel (0, led), 0.0f);
        EXPECT_FLOAT_EQ (peak.getLedLevel (0, led), 0.0f);
    }
}

TEST_F (LedMeterFixture, MoreReductionShowsAtOnceAndRecoversAtMostPointSixPerTick)
{
    GRLedBar gr (processor());
    tickFresh (gr, 1, -12.0f, -100.0f);
    EXPECT_FLOAT_EQ (gr.getDisplayLevelDb (0), -12.0f);
    tickFresh (gr, 1, -1.0f, -100.0f);
    EXPECT_NEAR (gr.getDisplayLevelDb (0), -11.4f, 1e-5f);
    // The new value is only 0.2 dB above the shown -11.4, less than the 0.6 dB limit, so the
    // display lands on it without overshooting.
    tickFresh (gr, 1, -11.2f, -100.0f);
    EXPECT_NEAR (gr.getDisplayLevelDb (0), -11.2f, 1e-5f);
}

TEST_F (LedMeterFixture, MonoOutputShowsChannelOneInBothColumns)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor().setBusesLayout (mono));

    PeakLedBar meter (processor());
    // The -60 dB in the second slot is a decoy: a meter that read it in mono would show it in the
    // right column.
    feed (0.0f, 0.0f, -12.0f, -60.0f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (0), -12.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (1), -12.0f);
}

TEST_F (LedMeterFixture, StereoColumnsFollowTheirOwnChannels)
{
    PeakLedBar meter (processor());
    feed (0.0f, 0.0f, -12.0f, -60.0f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (0), -12.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayLevelDb (1), -60.0f);
}

TEST (LedSmoothing, AnLedTurnsOnInElevenTicksAndOffInThirtyNine)
{
    const LedBar::Thresholds t { -40, -30, -22, -18, -15, -12, -10, -7, -3, -0.5f };
    LedBar::Levels levels {};

    int onTicks = 0;
    // The cap of 100 turns a level that creeps towards its end without reaching it into a wrong
    // count instead of an endless loop.
    while (levels[0] < 1.0f && onTicks < 100)
    {
        LedBar::updateLedLevels (0.0f, t, levels, false);
        ++onTicks;
    }
    EXPECT_EQ (onTicks, 11);

    int offTicks = 0;
    while (levels[0] > 0.0f && offTicks < 100)
    {
        LedBar::updateLedLevels (-100.0f, t, levels, false);
        ++offTicks;
    }
    EXPECT_EQ (offTicks, 39);
    EXPECT_FALSE (LedBar::updateLedLevels (-100.0f, t, levels, false)); // settled: no repaint
}

struct PartialCase
{
    float fraction, expected;
    friend void PrintTo (const PartialCase& c, std::ostream* os) { *os << c.fraction; }
};

class PartialLedLevel : public testing::TestWithParam<PartialCase> {};

TEST_P (PartialLedLevel, GlowsBetweenPointOneAndPointNineTwo)
{
    EXPECT_NEAR (LedBar::partialLedLevel (GetParam().fraction), GetParam().expected, 1e-4f);
}

// The fraction is clamped to 0..1 and eased as 3f² - 2f³ before the scaling. For 0.1 that gives
// 0.028, below the 0.08 cut-off, so the LED stays dark; 0.2 gives 0.104 and a glow of about 0.121;
// 1 gives 0.92.
INSTANTIATE_TEST_SUITE_P (Fractions, PartialLedLevel, testing::Values (
    PartialCase { -1.0f, 0.0f }, PartialCase { 0.1f, 0.0f }, PartialCase { 0.5f, 0.474348f },
    PartialCase { 0.2f, (0.104f - 0.08f) / 0.92f * 0.82f + 0.1f }, PartialCase { 1.0f, 0.92f },
    PartialCase { 2.0f, 0.92f }));

struct LayoutCase
{
    int width, height;
    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class LedLayout : public LedMeterFixture, public testing::WithParamInterface<LayoutCase> {};

TEST_P (LedLayout, ScalesBelowTheReferenceHeightAndCentresTheColumns)
{
    const auto [w, h] = GetParam();
    GRLedBar gr (processor());
    PeakLedBar peak (processor());
    gr.setSize (w, h);
    peak.setSize (w, h);

    // 183.5 is the full column: ten LEDs of 17 and nine gaps of 1.5. One pixel is kept free on
    // each side, so a height of 100 gives 98 / 183.5, a scale of about 0.534, while 300 stays at
    // scale 1 and is centred.
    const auto s = std::min (1.0f, std::max (0.0f, (float) h - 2.0f) / 183.5f);
    const auto d = 17.0f * s, g = 1.5f * s;
    const auto x0 = (std::max (0.0f, (float) w - 2.0f) - (2.0f * d + g)) / 2.0f + 1.0f;
    const auto y0 = (std::max (0.0f, (float) h - 2.0f) - (9.0f * g + 10.0f * d)) / 2.0f + 1.0f;

    EXPECT_FLOAT_EQ (gr.getLedBounds (0, 0).getWidth(), d);
    EXPECT_FLOAT_EQ (gr.getLedBounds (0, 0).getX(), x0);
    EXPECT_FLOAT_EQ (gr.getLedBounds (1, 0).getX(), x0 + d + g);
    EXPECT_FLOAT_EQ (gr.getLedBounds (0, 0).getY(), y0);           // GR: LED 0 on top
    EXPECT_FLOAT_EQ (peak.getLedBounds (0, 9).getY(), y0);         // peak: LED 9 on top
    EXPECT_FLOAT_EQ (peak.getLedBounds (0, 0).getY(), y0 + 9.0f * (d + g));
}

INSTANTIATE_TEST_SUITE_P (Sizes, LedLayout, testing::Values (
    LayoutCase { 40, 186 }, LayoutCase { 40, 300 }, LayoutCase { 60, 100 }, LayoutCase { 38, 185 }));

TEST_F (LedMeterFixture, PaintsLitLedsInTheirColours)
{
    PeakLedBar meter (processor());
    meter.setSize (40, 186);
    tickFresh (meter, 30, 0.0f, -11.0f); // LEDs 0..5 lit (off-white), LED 6 partly

    juce::Image image (juce::Image::ARGB, 40, 186, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        meter.paint (g);
    }

    // Samples the middle of an LED, away from its antialiased edge.
    auto colourAt = [&] (int led) { return image.getPixelAt ((int) meter.getLedBounds (0, led).getCentreX(),
                                                             (int) meter.getLedBounds (0, led).getCentreY()); };
    EXPECT_EQ (colourAt (0).getARGB(), PeakLedBar::offWhite);
    EXPECT_EQ (colourAt (5).getARGB(), PeakLedBar::offWhite);
    // An unlit LED shows its dark body at alpha 0xE6.
    const auto unlit = colourAt (9);
    EXPECT_EQ (unlit.getAlpha(), 0xE6);
    EXPECT_NEAR (unlit.getRed(), 0x40, 1);
}
} // namespace
