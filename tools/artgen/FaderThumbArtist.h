#pragma once

#include <juce_graphics/juce_graphics.h>

// Renders the ratio fader's thumb: a ridged cap with a bright index line
// across its middle (the look-and-feel centres the thumb on the value).
class FaderThumbArtist
{
public:
    static constexpr int width = 80;
    static constexpr int height = 48;

    static juce::Image render();
};
