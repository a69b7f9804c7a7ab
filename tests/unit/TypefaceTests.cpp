/*
 * Checks that the four embedded typefaces load, that a font description leads to the right one,
 * and that the font makers build their fonts on them. The choice of face is judged by comparing
 * pointers, so a case passes when the code hands out the very object that faceFor() returns, not
 * merely a face of the same name. Two parameterised suites run one test body over a table of
 * cases, in which a Face enumerator stands for the expected typeface until the test runs.
 */
#include "ui/EmbeddedTypefaces.h"
#include "ui/FontMakers.h"
#include "ui/OrvGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
enum class Face
{
    jostBlack,
    montserratBold,
    montserratLight,
    montserratMedium
};

// The case tables hold just the enumerator, so the typeface getters are called from a running test
// and not while the tables are built.
juce::Typeface::Ptr faceFor (Face f)
{
    switch (f)
    {
        case Face::jostBlack:        return getJostBlackTypeface();
        case Face::montserratBold:   return getMontserratBoldTypeface();
        case Face::montserratLight:  return getMontserratLightTypeface();
        case Face::montserratMedium: return getMontserratMediumTypeface();
    }
    // Reached for a value outside the enumerators. The switch has no default, so a compiler can
    // warn when a new Face is left out of it.
    return nullptr;
}

TEST (EmbeddedTypefaces, AllFourLoadFromTheEmbeddedData)
{
    ensureTypefacesLoaded();
    // ASSERT ends the test at the first null face, which keeps the dereferences below from running
    // on it. The streamed number names the culprit: 2 is montserratLight.
    for (auto f : { Face::jostBlack, Face::montserratBold, Face::montserratLight, Face::montserratMedium })
        ASSERT_NE (faceFor (f), nullptr) << (int) f;

    EXPECT_EQ (getJostBlackTypeface()->getName(), "Jost");
    EXPECT_EQ (getMontserratLightTypeface()->getName(), "Montserrat");
    EXPECT_EQ (getMontserratBoldTypeface()->getStyle(), "Bold");
    EXPECT_EQ (getMontserratLightTypeface()->getStyle(), "Light");
    // Created once: every call hands out the same object.
    EXPECT_EQ (getMontserratMediumTypeface().get(), getMontserratMediumTypeface().get());
}

TEST (EmbeddedTypefaces, FamilyNames)
{
    EXPECT_EQ (getFontFamilyMontserrat(), "Montserrat");
    // The light face has a family name of its own here, while its typeface reports "Montserrat"
    // with the style "Light". The cases below cover both spellings.
    EXPECT_EQ (getFontFamilyMontserratLight(), "Montserrat Light");
    EXPECT_EQ (getFontFamilyJost(), "Jost");
}

struct ChooseCase
{
    const char* name;
    juce::FontOptions options;
    Face expected;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
    // its messages instead of the raw bytes of the struct.
    friend void PrintTo (const ChooseCase& c, std::ostream* os) { *os << c.name; }
};

class ChooseTypeface : public testing::TestWithParam<ChooseCase> {};

TEST_P (ChooseTypeface, PicksTheEmbeddedFace)
{
    const juce::Font font (GetParam().options);
    EXPECT_EQ (chooseTypeface (font).get(), faceFor (GetParam().expected).get());

    // The look-and-feel has to reach the same face as chooseTypeface() for the same font.
    OrvGlobalLNF lnf;
    EXPECT_EQ (lnf.getTypefaceForFont (font).get(), faceFor (GetParam().expected).get());
}

// The family name outranks the bold flag: "Montserrat Light" in bold still expects the light face.
// Bold selects the bold face for "Montserrat", but an unrelated family such as "DejaVu Sans"
// expects the medium face even when bold.
INSTANTIATE_TEST_SUITE_P (Names, ChooseTypeface, testing::Values (
    ChooseCase { "MontserratLight", juce::FontOptions ("Montserrat Light", 14.0f, juce::Font::plain), Face::montserratLight },
    ChooseCase { "MontserratLightBold", juce::FontOptions ("Montserrat Light", 14.0f, juce::Font::bold), Face::montserratLight },
    ChooseCase { "MontserratBold", juce::FontOptions ("Montserrat", 14.0f, juce::Font::bold), Face::montserratBold },
    ChooseCase { "MontserratPlain", juce::FontOptions ("Montserrat", 14.0f, juce::Font::plain), Face::montserratMedium },
    ChooseCase { "Jost", juce::FontOptions ("Jost", 14.0f, juce::Font::plain), Face::jostBlack },
    ChooseCase { "JostLight", juce::FontOptions ("Jost Light", 14.0f, juce::Font::plain), Face::jostBlack },
    ChooseCase { "SystemSans", juce::FontOptions ("DejaVu Sans", 14.0f, juce::Font::bold), Face::montserratMedium },
    ChooseCase { "FreeTypeLight", juce::FontOptions ("Montserrat", "Light", 14.0f), Face::montserratLight },
    ChooseCase { "FreeTypeMedium", juce::FontOptions ("Montserrat", "Medium", 14.0f), Face::montserratMedium },
    ChooseCase { "FreeTypeBold", juce::FontOptions ("Montserrat", "Bold", 14.0f), Face::montserratBold },
    ChooseCase { "FreeTypeJostBlack", juce::FontOptions ("Jost", "Black", 14.0f), Face::jostBlack }));

struct MakerCase
{
    const char* name;
    juce::Font (*maker) (float);
    Face face;
    bool fallback;
    friend void PrintTo (const MakerCase& c, std::ostream* os) { *os << c.name; }
};

class FontMakers : public testing::TestWithParam<MakerCase> {};

TEST_P (FontMakers, UseTheEmbeddedTypefaceAtTheHeight)
{
    const auto& c = GetParam();
    const auto font = c.maker (17.0f);
    EXPECT_EQ (font.getTypefacePtr().get(), faceFor (c.face).get());
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_EQ (font.getFallbackEnabled(), c.fallback);
    // Round trip: the font names its own face again.
    EXPECT_EQ (chooseTypeface (font).get(), faceFor (c.face).get());
}

// The first four makers must leave fallback off; the last four must give the same faces with
// fallback on.
INSTANTIATE_TEST_SUITE_P (Makers, FontMakers, testing::Values (
    MakerCase { "Jost", makeJostFont, Face::jostBlack, false },
    MakerCase { "MontserratBold", makeMontserratBoldFont, Face::montserratBold, false },
    MakerCase { "MontserratLight", makeMontserratLightFont, Face::montserratLight, false },
    MakerCase { "MontserratMedium", makeMontserratMediumFont, Face::montserratMedium, false },
    MakerCase { "JostFallback", makeJostFontWithFallback, Face::jostBlack, true },
    MakerCase { "MontserratBoldFallback", makeMontserratBoldFontWithFallback, Face::montserratBold, true },
    MakerCase { "MontserratLightFallback", makeMontserratLightFontWithFallback, Face::montserratLight, true },
    MakerCase { "MontserratMediumFallback", makeMontserratMediumFontWithFallback, Face::montserratMedium, true }));

TEST (FontMakers, WithoutFallbackMissingCharactersAreNotSubstituted)
{
    // Jost Black has no CJK glyphs: with fallback off they take no space.
    juce::GlyphArrangement without, with;
    // The text goes through CharPointer_UTF8 because it is not ASCII, which a plain char pointer
    // given to juce::String is expected to be.
    without.addLineOfText (makeJostFont (20.0f), juce::String (juce::CharPointer_UTF8 ("\xe6\xbc\xa2\xe5\xad\x97")), 0, 0);
    with.addLineOfText (makeJostFontWithFallback (20.0f), juce::String (juce::CharPointer_UTF8 ("\xe6\xbc\xa2\xe5\xad\x97")), 0, 0);
    // Less-or-equal, because a machine whose fallback fonts also lack these characters may give
    // two equal widths. The -1 takes in the whole line.
    EXPECT_LE (without.getBoundingBox (0, -1, false).getWidth(), with.getBoundingBox (0, -1, false).getWidth());
}
} // namespace
