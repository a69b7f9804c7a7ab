/*
 * Turns the processor's meter feed into two columns of LED brightnesses and paints them as discs.
 * On each timer tick the raw readings are cleaned, put through fast-attack, slow-release
 * ballistics in dB, and compared with the threshold table to move the stored LED levels. Painting
 * only reads those levels and the cached rectangles, so it can run at any moment between ticks.
 * The two derived meters differ only in thresholds, limits, direction and colour.
 */
#include "ui/LedMeters.h"

#include "core/VarkoAudioProcessor.h"
#include "ui/Smoothstep.h"

namespace
{
constexpr float referenceHeight = 183.5f; // 10 LEDs of 17 plus 9 gaps of 1.5
constexpr float referenceLedSize = 17.0f;
constexpr float referenceGap = 1.5f;
} // namespace

// The processor is held by reference and read on every tick, so it must outlive the bar.
LedBar::LedBar (VarkoAudioProcessor& p, const Config& c)
    : processor (p), config (c)
{
    displayLevelDb.fill (config.initialLevelDb);
    lastUpdateCount = processor.meterFeed.meterUpdateCount.load();
    startTimer (timerIntervalMs);
}

LedBar::~LedBar()
{
    stopTimer();
}

// Both modes index the feed by channel; only the array differs.
float LedBar::readFeed (int channel) const
{
    const auto& feed = processor.meterFeed;
    const auto& values = config.gainReductionMode ? feed.gainReductionDb : feed.peakLevelDb;
    return values[(size_t) channel].load (std::memory_order_acquire);
}

float LedBar::sanitise (float value) const
{
    // This must come before the clamp: a NaN fails both comparisons in jlimit and would pass into
    // the display level.
    if (! std::isfinite (value))
        value = config.silentLevelDb;

    return juce::jlimit (config.minimumDb, config.maximumDb, value);
}

// In gain reduction mode a lower number means more reduction, so falling values are taken at once
// and rising ones are slowed: from -10 dB back to 0 at 0.6 dB per tick takes 17 ticks. Level mode
// is the mirror image: 0 to -21 dB at 1.3125 dB per tick takes 16.
float LedBar::applyBallistics (float current, float incoming) const
{
    if (config.gainReductionMode)
        return incoming <= current ? incoming : juce::jmin (current + GRLedBar::recoveryDbPerTick, incoming);

    return incoming >= current ? incoming : juce::jmax (current - PeakLedBar::fallDbPerTick, incoming);
}

void LedBar::timerCallback()
{
    const auto count = processor.meterFeed.meterUpdateCount.load();
    // With a single output channel both columns show channel 0.
    std::array<float, numColumns> incoming { readFeed (0),
                                             processor.getTotalNumOutputChannels() > 1 ? readFeed (1) : readFeed (0) };

    if (count == lastUpdateCount)
    {
        // Five unchanged ticks are tolerated; from the sixth on, the silent level replaces the
        // reading. It still goes through the ballistics, so the meter runs back instead of going
        // blank.
        if (++staleTicks > staleTickLimit)
            incoming.fill (config.silentLevelDb);
    }
    else
    {
        lastUpdateCount = count;
        staleTicks = 0;
    }

    bool moved = false;

    for (size_t column = 0; column < numColumns; ++column)
    {
        displayLevelDb[column] = applyBallistics (displayLevelDb[column], sanitise (incoming[column]));
        // The call stands left of the || so that the second column is updated even when the first
        // has already moved.
        moved = updateLedLevels (displayLevelDb[column], config.thresholds, ledLevel[column], config.gainReductionMode)
             || moved;
    }

    if (moved)
        repaint();
}

// Thresholds must descend in gain reduction mode and ascend otherwise, because LED i - 1 marks
// where LED i starts to glow. With reduction thresholds -1 and -2 and x = -1.5, the LED at -1 is
// full and the one at -2 gets the fraction 0.5. LED 0 has no predecessor, so its target is either
// 0 or 1.
bool LedBar::updateLedLevels (float x, const Thresholds& t, Levels& levels, bool gainReductionMode)
{
    bool moved = false;

    for (size_t i = 0; i < (size_t) numLeds; ++i)
    {
        float target = 0.0f;

        if (gainReductionMode)
        {
            if (x <= t[i])
                target = 1.0f;
            else if (i > 0 && t[i] < x && x < t[i - 1])
                target = partialLedLevel ((t[i - 1] - x) / juce::jmax (t[i - 1] - t[i], 0.001f));
        }
        else
        {
            if (x >= t[i])
                target = 1.0f;
            else if (i > 0 && t[i - 1] < x && x < t[i])
                target = partialLedLevel ((x - t[i - 1]) / juce::jmax (t[i] - t[i - 1], 0.001f));
        }

        const auto old = levels[i];
        // Brightening covers 45% of the remaining distance per tick and dimming 15%. The snap
        // below ends the approach, which would otherwise only creep towards the target.
        auto next = old + (target - old) * (target > old ? 0.45f : 0.15f);
        if (std::abs (next - target) < 0.002f)
            next = target;

        next = juce::jlimit (0.0f, 1.0f, next);
        levels[i] = next;
        moved = moved || std::abs (next - old) > 0.003f;
    }

    return moved;
}

// Maps a partial LED to 0 or to 0.1 up to 0.92, so it is either dark or visibly lit, yet dimmer
// than a full one. A smoothed value of 0.08 gives 0.1, and 0.5 gives about 0.47.
float LedBar::partialLedLevel (float fraction)
{
    const auto s = Orvane::ui::smoothstep (fraction);

    if (s < 0.08f)
        return 0.0f;

    return juce::jmin (0.92f, (s - 0.08f) / 0.92f * 0.82f + 0.1f);
}

void LedBar::drawLed (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float brightness)
{
    const auto inset = juce::Rectangle<float> (r.getX() + 0.08f, r.getY() + 0.08f, juce::jmax (0.0f, r.getWidth() - 0.16f),
                                               juce::jmax (0.0f, r.getHeight() - 0.16f));

    // The dark body is drawn at every brightness, and the colour goes over it with brightness as
    // its alpha.
    g.setColour (juce::Colour (ledBodyColour).withAlpha (ledBodyAlpha));
    g.fillEllipse (inset);

    const auto b = juce::jlimit (0.0f, 1.0f, brightness);
    if (b > 0.001f)
    {
        g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (b * 255.0f)));
        g.fillEllipse (inset);
    }
}

// Keeps a one-pixel margin and shrinks the LEDs to fit the height, but never enlarges them. A
// height of 100 leaves 98, a scale of about 0.534 and LEDs about 9.1 wide; a height of 200 keeps
// them at 17 and centres the column from y = 8.25.
void LedBar::layoutLeds()
{
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const auto s = juce::jmin (1.0f, h / referenceHeight);
    const auto d = referenceLedSize * s;
    const auto gap = referenceGap * s;
    const auto pitch = d + gap;

    const auto x0 = (juce::jmax (0.0f, (float) getWidth() - 2.0f) - (2.0f * d + gap)) / 2.0f + 1.0f;
    const std::array<float, numColumns> columnX { x0, x0 + d + gap };
    const auto y0 = (h - (9.0f * gap + 10.0f * d)) / 2.0f + 1.0f;

    for (size_t column = 0; column < numColumns; ++column)
        for (int i = 0; i < numLeds; ++i)
        {
            const auto row = config.gainReductionMode ? i : numLeds - 1 - i;
            ledBounds[column][(size_t) i] = { columnX[column], y0 + (float) row * pitch, d, d };
        }

    layoutValid = true;
}

juce::Rectangle<float> LedBar::getLedBounds (int column, int led)
{
    if (! layoutValid)
        layoutLeds();

    return ledBounds[(size_t) column][(size_t) led];
}

void LedBar::resized()
{
    layoutLeds();
}

void LedBar::paint (juce::Graphics& g)
{
    if (! layoutValid)
        layoutLeds();

    for (size_t column = 0; column < numColumns; ++column)
        for (int i = 0; i < numLeds; ++i)
            drawLed (g, ledBounds[column][(size_t) i], colourForLed (i), ledLevel[column][(size_t) i]);
}

//==============================================================================
GRLedBar::GRLedBar (VarkoAudioProcessor& p)
    : LedBar (p, { { -0.5f, -1.0f, -2.0f, -3.0f, -5.0f, -7.0f, -10.0f, -12.0f, -15.0f, -20.0f },
                   0.0f, 0.0f, -60.0f, 0.0f, true })
{
}

PeakLedBar::PeakLedBar (VarkoAudioProcessor& p)
    : LedBar (p, { { -40.0f, -30.0f, -22.0f, -18.0f, -15.0f, -12.0f, -10.0f, -7.0f, -3.0f, -0.5f },
                   -100.0f, -100.0f, -100.0f, 6.0f, false })
{
}

// LEDs 0 to 5 are off-white, 6 to 8 (from -10 dB) orange, and 9 (-0.5 dB) red.
juce::Colour PeakLedBar::colourForLed (int led) const
{
    if (led <= 5)
        return juce::Colour (offWhite);
    if (led <= 8)
        return juce::Colour (orange);
    return juce::Colour (red);
}
