#include "ui/FontMakers.h"

#include "ui/EmbeddedTypefaces.h"

namespace
{
juce::Font makeFont (const juce::String& family, int styleFlags, juce::Typeface::Ptr (*typeface)(), float height,
                     bool fallback)
{
    ensureTypefacesLoaded();

    // A typeface given to the options replaces their family name and style, so
    // the options are built from it alone when it exists and from the family
    // name only when the embedded data could not be loaded.
    auto options = [&]
    {
        if (auto face = typeface())
            return juce::FontOptions (face).withHeight (height);

        return juce::FontOptions (family, height, styleFlags);
    }();

    return juce::Font (options.withFallbackEnabled (fallback));
}
} // namespace

juce::Font makeJostFont (float height)
{
    return makeFont (getFontFamilyJost(), juce::Font::plain, getJostBlackTypeface, height, false);
}

juce::Font makeMontserratBoldFont (float height)
{
    return makeFont (getFontFamilyMontserrat(), juce::Font::bold, getMontserratBoldTypeface, height, false);
}

juce::Font makeMontserratLightFont (float height)
{
    return makeFont (getFontFamilyMontserratLight(), juce::Font::plain, getMontserratLightTypeface, height, false);
}

juce::Font makeMontserratMediumFont (float height)
{
    return makeFont (getFontFamilyMontserrat(), juce::Font::plain, getMontserratMediumTypeface, height, false);
}

juce::Font makeJostFontWithFallback (float height)
{
    return makeFont (getFontFamilyJost(), juce::Font::plain, getJostBlackTypeface, height, true);
}

juce::Font makeMontserratBoldFontWithFallback (float height)
{
    return makeFont (getFontFamilyMontserrat(), juce::Font::bold, getMontserratBoldTypeface, height, true);
}

juce::Font makeMontserratLightFontWithFallback (float height)
{
    return makeFont (getFontFamilyMontserratLight(), juce::Font::plain, getMontserratLightTypeface, height, true);
}

juce::Font makeMontserratMediumFontWithFallback (float height)
{
    return makeFont (getFontFamilyMontserrat(), juce::Font::plain, getMontserratMediumTypeface, height, true);
}
