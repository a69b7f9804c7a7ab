#pragma once

#include "gallery/GallerySection.h"

namespace gallery
{
// The UI toolkit's widgets: cards, typefaces, buttons, overlays, knobs and meters.
SectionList makeToolkitSections();

// The meter values the gallery's stand-in for the audio thread publishes.
struct DemoMeterValues
{
    static constexpr float gainReductionDb = -4.0f;
    static constexpr float peakDb = 2.0f;
};

// Background colour of the gallery window.
constexpr juce::uint32 backgroundColour = 0xFF6E7076;
} // namespace gallery
