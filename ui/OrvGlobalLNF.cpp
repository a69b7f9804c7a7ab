#include "ui/OrvGlobalLNF.h"

#include "ui/EmbeddedTypefaces.h"

juce::Typeface::Ptr OrvGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto chosen = chooseTypeface (font))
        return chosen;

    if (auto medium = getMontserratMediumTypeface())
        return medium;

    // Only when no embedded typeface could be loaded at all.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
