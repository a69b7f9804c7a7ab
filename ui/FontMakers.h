#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts on the embedded typefaces at a height in pixels. The plain makers turn
// font fallback off (missing characters are not substituted); the
// ...WithFallback makers let other fonts fill in.
juce::Font makeJostFont (float height);
juce::Font makeMontserratBoldFont (float height);
juce::Font makeMontserratLightFont (float height);
juce::Font makeMontserratMediumFont (float height);

juce::Font makeJostFontWithFallback (float height);
juce::Font makeMontserratBoldFontWithFallback (float height);
juce::Font makeMontserratLightFontWithFallback (float height);
juce::Font makeMontserratMediumFontWithFallback (float height);
