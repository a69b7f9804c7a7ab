#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces compiled into the plug-in. Each is created on first use
// (safe from any thread) and kept for the rest of the process; a typeface
// whose data cannot be loaded stays null.
juce::Typeface::Ptr getJostBlackTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratMediumTypeface();

// Creates all four at once, so the first font request of the process pays for all.
void ensureTypefacesLoaded();

const juce::String& getFontFamilyMontserrat();
const juce::String& getFontFamilyMontserratLight();
const juce::String& getFontFamilyJost();

// Picks the embedded typeface that stands for a font, by its typeface name
// and style. Besides the family names the fonts are requested with, this
// recognises the names FreeType reports for the embedded faces ("Montserrat"
// with style "Light", "Medium" or "Bold"; "Jost" with style "Black").
juce::Typeface::Ptr chooseTypeface (const juce::Font& font);
