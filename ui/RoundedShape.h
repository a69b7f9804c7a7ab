#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>

// The shape of buttons and overlays with per-corner radii (top-left,
// top-right, bottom-left, bottom-right): JUCE's rounded rectangle with the
// largest radius at every corner whose own radius is above 0, square corners
// elsewhere, and a plain rectangle when no corner is rounded.
inline juce::Path makeRoundedShape (juce::Rectangle<float> bounds, const std::array<float, 4>& radii)
{
    juce::Path path;
    const auto largest = *std::max_element (radii.begin(), radii.end());

    if (largest <= 0.0f)
        path.addRectangle (bounds);
    else
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), largest,
                                  largest, radii[0] > 0.0f, radii[1] > 0.0f, radii[2] > 0.0f, radii[3] > 0.0f);

    return path;
}
