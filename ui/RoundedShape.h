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

// The last shape built, kept so a widget that repaints every animation frame
// rebuilds its path only when its bounds or corner radii change.
class RoundedShapeCache
{
public:
    const juce::Path& get (juce::Rectangle<float> bounds, const std::array<float, 4>& radii)
    {
        if (! valid || bounds != cachedBounds || radii != cachedRadii)
        {
            path = makeRoundedShape (bounds, radii);
            cachedBounds = bounds;
            cachedRadii = radii;
            valid = true;
        }

        return path;
    }

private:
    juce::Path path;
    juce::Rectangle<float> cachedBounds;
    std::array<float, 4> cachedRadii {};
    bool valid = false;
};
