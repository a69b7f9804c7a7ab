/*
 * Pixel effects and line drawing that give flat artwork a worn metal look. ValueNoise supplies
 * smooth random fields; the grain and mottling functions turn such fields into brightness changes,
 * and the vignette darkens by distance from the centre. These three edit an image's pixels in
 * place and keep alpha, while the scratches are drawn through a Graphics context. Randomness comes
 * from generators seeded by the caller, not from shared state.
 */
#include "ArtTextures.h"

#include <cmath>

namespace ArtTextures
{
namespace
{
// Expects t in 0..1. The slope is zero at both ends, so neighbouring noise cells join without a
// crease: 0.25 gives 0.156 and 0.5 gives 0.5.
float smoothstep (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}

// The limit comes before the cast, as a level of 260 would otherwise wrap round to 4.
juce::uint8 clampLevel (float v) noexcept
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v));
}

// The function receives a pixel's position and old colour and returns the new one. Each pixel is
// read once, just before it is overwritten, so no copy of the image is needed.
template <typename PixelFunction>
void forEachPixel (juce::Image& image, PixelFunction&& function)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            data.setPixelColour (x, y, function (x, y, data.getPixelColour (x, y)));
}

juce::Colour shiftBrightness (juce::Colour c, float levels) noexcept
{
    return juce::Colour (clampLevel (c.getRed() + levels),
                         clampLevel (c.getGreen() + levels),
                         clampLevel (c.getBlue() + levels),
                         c.getAlpha());
}
} // namespace

// There must be at least one octave, because at() divides by the summed octave weights. Five
// octaves take 64 * 64 * 5 = 20480 values.
ValueNoise::ValueNoise (juce::int64 seed, float cellSize, int octaves)
    : baseCell (cellSize), numOctaves (octaves)
{
    juce::Random random (seed);
    lattices.resize ((size_t) (latticeSize * latticeSize * octaves));

    for (auto& v : lattices)
        v = random.nextFloat() * 2.0f - 1.0f;
}

float ValueNoise::latticeAt (int octave, float x, float y) const noexcept
{
    // Floor, not a plain cast: -0.25 must fall in cell -1 with fraction 0.75, where a cast would
    // give cell 0 and a negative fraction.
    const auto x0 = (int) std::floor (x);
    const auto y0 = (int) std::floor (y);
    const auto fx = smoothstep (x - (float) x0);
    const auto fy = smoothstep (y - (float) y0);

    auto value = [this, octave] (int ix, int iy)
    {
        // The second modulo makes negative indices wrap too: -1 % 64 is -1, plus 64 is 63. The
        // pattern therefore repeats after 64 cells.
        const auto wx = ((ix % latticeSize) + latticeSize) % latticeSize;
        const auto wy = ((iy % latticeSize) + latticeSize) % latticeSize;
        return lattices[(size_t) ((octave * latticeSize + wy) * latticeSize + wx)];
    };

    const auto top = juce::jmap (fx, value (x0, y0), value (x0 + 1, y0));
    const auto bottom = juce::jmap (fx, value (x0, y0 + 1), value (x0 + 1, y0 + 1));
    return juce::jmap (fy, top, bottom);
}

float ValueNoise::at (float x, float y) const noexcept
{
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, cell = baseCell;

    for (int octave = 0; octave < numOctaves; ++octave)
    {
        sum += amplitude * latticeAt (octave, x / cell, y / cell);
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
    }

    // Dividing by the total weight keeps the result in -1..1 for any number of octaves; two
    // octaves weigh 1 + 0.5 = 1.5.
    return sum / weight;
}

void applyBrushedGrain (juce::Image& image, juce::int64 seed, float strength, int streakLength)
{
    juce::Random random (seed);
    const auto width = image.getWidth();
    const auto height = image.getHeight();
    std::vector<float> raw ((size_t) width), streaks ((size_t) width);
    // A sum of N independent values spreads with the square root of N, so this scale keeps the
    // streaks' contrast steady when their length changes. Dividing by N would fade long streaks.
    const auto norm = 1.0f / std::sqrt ((float) streakLength);
    const ValueNoise rowTone (seed + 1, 6.0f, 2);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < height; ++y)
    {
        for (auto& v : raw)
            v = random.nextFloat() * 2.0f - 1.0f;

        // A running box average along the row turns white noise into streaks.
        float sum = 0.0f;
        for (int i = 0; i < streakLength; ++i)
            sum += raw[(size_t) (i % width)];

        for (int x = 0; x < width; ++x)
        {
            // The value is stored before the window slides, so streaks[0] covers raw[0] up to
            // raw[streakLength - 1]. Indices wrap at the row's end, which keeps the window full at
            // the right edge.
            streaks[(size_t) x] = sum * norm;
            sum += raw[(size_t) ((x + streakLength) % width)] - raw[(size_t) x];
        }

        // Sampled at x = 0, so the whole row shifts by one tone, which drifts smoothly from row to
        // row.
        const auto tone = rowTone.at (0.0f, (float) y) * 0.6f;

        for (int x = 0; x < width; ++x)
        {
            const auto grain = 0.55f * streaks[(size_t) x] + 0.25f * raw[(size_t) x] + tone;
            data.setPixelColour (x, y, shiftBrightness (data.getPixelColour (x, y), grain * strength));
        }
    }
}

void applyMottling (juce::Image& image, const ValueNoise& noise, float amount, juce::Colour tint)
{
    forEachPixel (image, [&] (int x, int y, juce::Colour c)
    {
        // Positive noise mixes in the tint and raises the factor; negative noise only darkens.
        // With amount 0.24, n = 0.5 gives an 18% tint and a factor of 1.12, and n = -0.5 gives no
        // tint and 0.88.
        const auto n = noise.at ((float) x, (float) y);
        const auto stained = c.interpolatedWith (tint.withAlpha (c.getFloatAlpha()), juce::jlimit (0.0f, 1.0f, n * amount * 1.5f));
        const auto factor = 1.0f + amount * n;
        return juce::Colour (clampLevel (stained.getRed() * factor),
                             clampLevel (stained.getGreen() * factor),
                             clampLevel (stained.getBlue() * factor),
                             c.getAlpha());
    });
}

void applyVignette (juce::Image& image, float amount)
{
    const auto cx = (float) image.getWidth() * 0.5f;
    const auto cy = (float) image.getHeight() * 0.5f;

    forEachPixel (image, [&] (int x, int y, juce::Colour c)
    {
        const auto dx = ((float) x - cx) / cx;
        const auto dy = ((float) y - cy) / cy;
        // The weights add up to 1, so d is 1 in a corner. With amount 0.3 a corner keeps about 71%
        // of its brightness, the middle of a side 75% and the middle of the top 85%.
        const auto d = std::sqrt (dx * dx * 0.7f + dy * dy * 0.3f);
        const auto factor = 1.0f - amount * smoothstep (juce::jlimit (0.0f, 1.0f, d * 0.9f));
        return juce::Colour (clampLevel (c.getRed() * factor),
                             clampLevel (c.getGreen() * factor),
                             clampLevel (c.getBlue() * factor),
                             c.getAlpha());
    });
}

void drawScratches (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed, int count, juce::Colour colour)
{
    juce::Random random (seed);

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> start (area.getX() + random.nextFloat() * area.getWidth(),
                                        area.getY() + random.nextFloat() * area.getHeight());
        // At most 0.25 radians, about 14 degrees, off the horizontal, with half of the scratches
        // turned to run leftwards.
        const auto angle = (random.nextFloat() - 0.5f) * 0.5f + (random.nextBool() ? 0.0f : juce::MathConstants<float>::pi);
        const auto length = 8.0f + random.nextFloat() * 60.0f;
        const auto end = start + juce::Point<float> (std::cos (angle), std::sin (angle)) * length;
        // The control point sits up to 2 units above or below the midpoint, which bows the curve
        // by at most half of that.
        const auto bend = start + (end - start) * 0.5f + juce::Point<float> (0.0f, (random.nextFloat() - 0.5f) * 4.0f);

        juce::Path scratch;
        scratch.startNewSubPath (start);
        scratch.quadraticTo (bend, end);
        g.setColour (colour.withMultipliedAlpha (0.4f + 0.6f * random.nextFloat()));
        g.strokePath (scratch, juce::PathStrokeType (0.35f + random.nextFloat() * 0.4f));
    }
}
} // namespace ArtTextures
