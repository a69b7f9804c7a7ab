/*
 * Builds juce typefaces from font data compiled into the binary and matches fonts to them. Each
 * getter keeps its result in a function-local static, so creation is tried once and later calls
 * return the same pointer, null included. chooseTypeface loads them all first, then decides on the
 * lower-cased name and style.
 */
#include "ui/EmbeddedTypefaces.h"

#include <BinaryData.h>

namespace
{
juce::Typeface::Ptr createEmbedded (const char* data, int size)
{
    // Stopping here also keeps a negative size from the cast below, where -1 would become a huge
    // length.
    if (data == nullptr || size <= 0)
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

juce::Typeface::Ptr getJostBlackTypeface()
{
    static const juce::Typeface::Ptr typeface = createEmbedded (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        createEmbedded (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static const juce::Typeface::Ptr typeface =
        createEmbedded (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    static const juce::Typeface::Ptr typeface =
        createEmbedded (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return typeface;
}

void ensureTypefacesLoaded()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

const juce::String& getFontFamilyMontserrat()
{
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& getFontFamilyMontserratLight()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& getFontFamilyJost()
{
    static const juce::String name ("Jost");
    return name;
}

juce::Typeface::Ptr chooseTypeface (const juce::Font& font)
{
    ensureTypefacesLoaded();

    const auto name = font.getTypefaceName().toLowerCase();

    // "Jost" gives the Jost Black face, and an unknown name such as "Arial" falls back to
    // Montserrat Medium.
    if (! name.contains ("montserrat"))
        return name.contains ("jost") ? getJostBlackTypeface() : getMontserratMediumTypeface();

    const auto style = font.getTypefaceStyle().toLowerCase();

    // Light is tested before bold, so "Montserrat Light" with the bold flag still gets the light
    // face.
    if (name.contains ("light") || style.contains ("light"))
        return getMontserratLightTypeface();

    return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
}
