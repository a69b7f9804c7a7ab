#pragma once

#include <juce_graphics/juce_graphics.h>

// Renders a knob cap seen from above with its pointer at 12 o'clock. The
// look-and-feel turns the whole image, so the shading is kept rotationally
// symmetric and the knob's shadow lives in the panel artwork instead.
class KnobArtist
{
public:
    struct Style
    {
        int size = 128;
        juce::Colour capCentre, capEdge;
        juce::Colour gripLight, gripDark;
        juce::Colour pointer, pointerOutline;
        int gripRidges = 40;
    };

    // The fraction of half the image size that the knob's outer edge reaches;
    // the panel places its scale just outside it.
    static constexpr float outerRadiusFraction = 0.8125f;

    static Style red();
    static Style orange();
    static Style black();

    static juce::Image render (const Style& style);
};
