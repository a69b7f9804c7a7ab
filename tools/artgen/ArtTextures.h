#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ArtTextures
{
// Smooth 2-D value noise in -1..1, deterministic for a seed: a few octaves of
// bilinearly interpolated random lattices with smoothstep easing.
class ValueNoise
{
public:
    ValueNoise (juce::int64 seed, float cellSize, int octaves);

    float at (float x, float y) const noexcept;

private:
    float latticeAt (int octave, float x, float y) const noexcept;

    static constexpr int latticeSize = 64;
    std::vector<float> lattices;
    float baseCell;
    int numOctaves;
};

// Horizontal brushing streaks plus fine grain, added to the image's pixels.
// `strength` is the largest change of a channel in 8-bit levels.
void applyBrushedGrain (juce::Image& image, juce::int64 seed, float strength, int streakLength);

// Multiplies the pixels by 1 + amount * noise, for blotchy, aged finishes.
void applyMottling (juce::Image& image, const ValueNoise& noise, float amount, juce::Colour tint);

// Darkens the image toward its corners.
void applyVignette (juce::Image& image, float amount);

// Thin, faint random scratches, mostly near-horizontal.
void drawScratches (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed, int count, juce::Colour colour);
} // namespace ArtTextures
