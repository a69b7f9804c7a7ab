#pragma once

#include <juce_graphics/juce_graphics.h>

// The rounded card behind dialogs, panels, card overlays and the preset
// browser: two soft shadow layers, a vertical gradient, a sheen band at the
// top, a shade band at the bottom and a border, all clipped to the card.
struct CardStyle
{
    juce::Colour shadow1Colour;
    int shadow1Radius = 52;
    float shadow1Spread = 8.0f;
    float shadow1OffsetY = 16.0f;

    juce::Colour shadow2Colour;
    int shadow2Radius = 28;
    float shadow2Spread = 2.0f;
    float shadow2OffsetY = 3.0f;

    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour borderColour;
    juce::Colour sheenColour;
    juce::Colour shadeColour;

    float cornerRadius = 18.0f;
    float borderThickness = 1.0f;
};

CardStyle makeDefaultCardStyle();
CardStyle makeAccentCardStyle (juce::Colour accent);

// Paints the card over bounds; the caller's clip and brush are left as they were.
void drawCard (juce::Graphics& g, juce::Rectangle<float> bounds, const CardStyle& style);

// The steps of drawCard, usable on their own.
void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                      int blurRadius, float spread, float offsetY);

// Shadow images are cached for the rest of the process, one per distinct
// geometry and colour; the reference stays valid for as long.
const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);
juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);
size_t getShadowCacheSize();

// Mario Klingemann's Stack Blur (8-bit integer form), in place; radius 2..254.
void stackBlur (juce::Image& image, int radius);

// Margin around a shadow shape that leaves room for the blur to fall off.
inline int shadowMarginForRadius (int blurRadius)
{
    return juce::jmax (6, 2 * blurRadius + 6);
}
