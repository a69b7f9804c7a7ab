/*
 * Tests the drawing of a card (two shadows, fill, border, sheen and shade), the cache of blurred
 * shadow images behind it and the blur itself. Cards are painted into software images and their
 * pixels compared with a known background or with each other. The shadow cache lives on between
 * tests, so its tests compare sizes before and after a call and mostly use colours no other test
 * has drawn. The last tests call the shadow renderer and the blur directly.
 */
#include "ui/CardPainter.h"

#include <gtest/gtest.h>

namespace
{
// Opaque, so it comes back from an ARGB image unchanged and a pixel can be compared exactly; at a
// lower alpha, JUCE's premultiplied storage could round it.
constexpr juce::uint32 sentinel = 0xFF205080;

juce::Image filledImage (int w, int h, juce::Colour c = juce::Colour (sentinel))
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), c);
    return image;
}

juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

struct StyleCase
{
    const char* name;
    CardStyle style;
    juce::uint32 shadow1, shadow2, fillTop, fillBottom, border, sheen, shade;
    int radius1, radius2;
    float spread1, offset1, spread2, offset2;
    friend void PrintTo (const StyleCase& c, std::ostream* os) { *os << c.name; }
};

class CardStyleMakers : public testing::TestWithParam<StyleCase> {};

TEST_P (CardStyleMakers, FillEveryFieldAsSpecified)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.style.shadow1Colour.getARGB(), c.shadow1);
    EXPECT_EQ (c.style.shadow2Colour.getARGB(), c.shadow2);
    // Example for the accent style: brighter (0.16) closes part of the gap to white, 255 - (255 -
    // 76) / 1.16 = 100.7, stored as 0x64, and darker (0.24) gives 76 / 1.24 = 61.3, stored as
    // 0x3D.
    EXPECT_EQ (c.style.fillTop.getARGB(), c.fillTop);
    EXPECT_EQ (c.style.fillBottom.getARGB(), c.fillBottom);
    EXPECT_EQ (c.style.borderColour.getARGB(), c.border);
    EXPECT_EQ (c.style.sheenColour.getARGB(), c.sheen);
    EXPECT_EQ (c.style.shadeColour.getARGB(), c.shade);
    EXPECT_EQ (c.style.shadow1Radius, c.radius1);
    EXPECT_EQ (c.style.shadow2Radius, c.radius2);
    EXPECT_FLOAT_EQ (c.style.shadow1Spread, c.spread1);
    EXPECT_FLOAT_EQ (c.style.shadow1OffsetY, c.offset1);
    EXPECT_FLOAT_EQ (c.style.shadow2Spread, c.spread2);
    EXPECT_FLOAT_EQ (c.style.shadow2OffsetY, c.offset2);
    EXPECT_FLOAT_EQ (c.style.cornerRadius, 18.0f);
    EXPECT_FLOAT_EQ (c.style.borderThickness, 1.0f);
}

// The accent 0xFF4C4C4C: brighter 0.24 -> 0x6E, brighter 0.16 -> 0x64,
// darker 0.24 -> 0x3D per channel (truncated).
INSTANTIATE_TEST_SUITE_P (Styles, CardStyleMakers, testing::Values (
    StyleCase { "default", makeDefaultCardStyle(), 0x7A000000, 0x3B000000, 0xDE0F0F12, 0xD1030305, 0x33FFFFFF,
                0x1AFFFFFF, 0x3D000000, 52, 32, 8.0f, 16.0f, 4.0f, 5.0f },
    StyleCase { "accent", makeAccentCardStyle (juce::Colour (0xFF4C4C4C)), 0x4C000000, 0x246E6E6E, 0xE6646464,
                0xD63D3D3D, 0x2EFFFFFF, 0x08FFFFFF, 0x2E000000, 36, 24, 5.0f, 10.0f, 2.0f, 2.0f },
    StyleCase { "default-constructed", CardStyle {}, 0, 0, 0, 0, 0, 0, 0, 52, 28, 8.0f, 16.0f, 2.0f, 3.0f }));

TEST (CardPainter, TransparentStyleLeavesThePixelsAlone)
{
    auto image = filledImage (80, 60);
    {
        juce::Graphics g (image);
        drawCard (g, { 10.0f, 10.0f, 60.0f, 40.0f }, CardStyle {});
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (argbAt (image, x, y), sentinel) << x << "," << y;
}

TEST (CardPainter, NeverTouchesAnythingOutsideTheRoundedCard)
{
    auto image = filledImage (200, 160);
    const juce::Rectangle<float> bounds (20.0f, 20.0f, 160.0f, 120.0f);
    auto style = makeDefaultCardStyle();
    style.cornerRadius = 12.0f;

    juce::Path card;
    card.addRoundedRectangle (bounds, style.cornerRadius);
    {
        juce::Graphics g (image);
        // The shadows are painted with this brush, so any that leaked past the card's edge would
        // turn the sentinel reddish.
        g.setColour (juce::Colours::red);
        drawCard (g, bounds, style);
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Pixels the card's edge passes through are anti-aliased; test
            // only those that lie wholly outside, with half a pixel to spare.
            const auto pixel = juce::Rectangle<float> ((float) x, (float) y, 1.0f, 1.0f).expanded (0.5f);
            // These are the corners of a 2 x 2 square centred on the pixel, and all four must be
            // off the card.
            const bool outside = ! card.contains (pixel.getTopLeft()) && ! card.contains (pixel.getTopRight())
                              && ! card.contains (pixel.getBottomLeft()) && ! card.contains (pixel.getBottomRight());
            if (outside)
                ASSERT_EQ (argbAt (image, x, y), sentinel) << x << "," << y;
        }

    // The card's middle must have changed, or the loop would also pass with nothing drawn.
    EXPECT_NE (argbAt (image, 100, 80), sentinel);
}

TEST (CardPainter, ShadowsTakeTheBrushInForceAndOnlyTheLayerAlpha)
{
    CardStyle style;
    // Opaque green and blue shadows against a red brush: if the shadow's own RGB were used, green
    // or blue would show in the centre. The style's other colours stay transparent, so nothing
    // covers the shadows.
    style.shadow1Colour = juce::Colour (0xFF00FF00);
    style.shadow2Colour = juce::Colour (0xFF0000FF);

    auto image = filledImage (120, 120, juce::Colours::black);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        drawCard (g, { 10.0f, 10.0f, 100.0f, 100.0f }, style);
    }

    const auto centre = image.getPixelAt (60, 60);
    EXPECT_GT (centre.getRed(), 100);
    EXPECT_EQ (centre.getGreen(), 0);
    EXPECT_EQ (centre.getBlue(), 0);
}

TEST (CardPainter, DefaultCardShowsItsGradientAndBorder)
{
    auto image = filledImage (300, 200, juce::Colours::white);
    auto style = makeDefaultCardStyle();
    style.cornerRadius = 12.0f;
    {
        juce::Graphics g (image);
        drawCard (g, { 0.0f, 0.0f, 300.0f, 200.0f }, style);
    }

    const auto top = image.getPixelAt (150, 8);
    const auto bottom = image.getPixelAt (150, 192);
    // Dark card over white: the translucent fill darkens, the bottom more (shadows and shade).
    EXPECT_LT (top.getBrightness(), 0.35f);
    EXPECT_LT (bottom.getBrightness(), top.getBrightness());
    // The border is brighter than the fill just inside it.
    EXPECT_GT (image.getPixelAt (150, 0).getBrightness(), image.getPixelAt (150, 3).getBrightness());
}

class ShadowCache : public testing::Test
{
protected:
    static juce::Colour uniqueColour()
    {
        // Each call gives the next ARGB value, from alpha 0x40 upwards, so a new colour can't
        // already be in the cache by way of another test using this counter.
        static juce::uint32 next = 0x40000001;
        return juce::Colour (next++);
    }
};

TEST_F (ShadowCache, CardsThatOnlyMoveShareTheirImages)
{
    auto style = makeDefaultCardStyle();
    style.shadow1Colour = uniqueColour();
    style.shadow2Colour = uniqueColour();
    auto image = filledImage (400, 300);
    juce::Graphics g (image);

    const auto before = getShadowCacheSize();
    drawCard (g, { 10.0f, 10.0f, 120.0f, 80.0f }, style);
    // One image for each shadow layer. The second card has the same size, and position isn't part
    // of the key, so it adds none.
    EXPECT_EQ (getShadowCacheSize(), before + 2);
    drawCard (g, { 200.0f, 150.0f, 120.0f, 80.0f }, style);
    EXPECT_EQ (getShadowCacheSize(), before + 2);
}

TEST_F (ShadowCache, CornerRadiiShareAnEntryOnlyWhenTheyRoundToTheSameHundredth)
{
    const auto colour = uniqueColour();
    const auto& a = getShadowImage (50, 40, 12.0f, colour, 10);
    const auto size = getShadowCacheSize();
    // 12.004 * 100 rounds to 1200, the same as for 12, so the entry is shared; 12.01 gives 1201
    // and needs its own.
    const auto& b = getShadowImage (50, 40, 12.004f, colour, 10);
    EXPECT_EQ (getShadowCacheSize(), size);
    EXPECT_EQ (&a, &b);
    getShadowImage (50, 40, 12.01f, colour, 10);
    EXPECT_EQ (getShadowCacheSize(), size + 1);
}

TEST_F (ShadowCache, AChangeOfRgbAloneMakesANewEntryButLooksTheSame)
{
    CardStyle a;
    a.shadow1Colour = juce::Colour (0x7A102030);
    CardStyle b = a;
    // Alpha stays 0x7A and only RGB differs. RGB is part of the cache key, but the black brush
    // colours both shadows, so the pictures must match.
    b.shadow1Colour = juce::Colour (0x7A302010);

    auto imageA = filledImage (160, 120, juce::Colours::white);
    auto imageB = filledImage (160, 120, juce::Colours::white);
    const auto before = getShadowCacheSize();
    {
        juce::Graphics g (imageA);
        g.setColour (juce::Colours::black);
        drawCard (g, { 10.0f, 10.0f, 140.0f, 100.0f }, a);
    }
    {
        juce::Graphics g (imageB);
        g.setColour (juce::Colours::black);
        drawCard (g, { 10.0f, 10.0f, 140.0f, 100.0f }, b);
    }
    EXPECT_GE (getShadowCacheSize(), before + 1);

    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 160; x += 3)
            ASSERT_EQ (argbAt (imageA, x, y), argbAt (imageB, x, y)) << x << "," << y;
}

TEST_F (ShadowCache, SmallBlurRadiiCountAsTwoAndHugeOnesKeepTheirMargin)
{
    const auto colour = uniqueColour();
    const auto& two = getShadowImage (30, 20, 4.0f, colour, 2);
    const auto size = getShadowCacheSize();
    // Radii 0 and 1 are raised to 2 for the lookup, so they find the same entry.
    EXPECT_EQ (&getShadowImage (30, 20, 4.0f, colour, 0), &two);
    EXPECT_EQ (&getShadowImage (30, 20, 4.0f, colour, 1), &two);
    EXPECT_EQ (getShadowCacheSize(), size);
    // The margin on each side is 2 * radius + 6, here 10.
    EXPECT_EQ (two.getWidth(), 30 + 2 * 10);

    // 300 is beyond the radii the blur is tested with below, which end at 254, but the margin
    // still follows the full 300: 606 on each side, so 1242 x 1232 in all.
    const auto& huge = getShadowImage (30, 20, 4.0f, colour, 300);
    EXPECT_EQ (huge.getWidth(), 30 + 2 * (2 * 300 + 6));
    EXPECT_EQ (huge.getHeight(), 20 + 2 * (2 * 300 + 6));
}

TEST_F (ShadowCache, AnEmptyCardStillHasShadowShapesOfTwiceTheSpread)
{
    auto style = makeDefaultCardStyle();
    style.shadow1Colour = uniqueColour();
    style.shadow2Colour = uniqueColour();
    auto image = filledImage (50, 50);
    const auto before = getShadowCacheSize();
    {
        juce::Graphics g (image);
        drawCard (g, { 10.0f, 10.0f, 0.0f, 0.0f }, style);
    }
    // Spread is added on both sides, so an empty card still gives shapes 2 * 8 = 16 and 2 * 4 = 8
    // pixels wide, one entry for each layer.
    EXPECT_EQ (getShadowCacheSize(), before + 2);

    // The first layer's shape is 2 x 8 pixels square; nothing was painted.
    EXPECT_EQ (getShadowImage (16, 16, style.cornerRadius, style.shadow1Colour, style.shadow1Radius).getWidth(),
               16 + 2 * shadowMarginForRadius (52));
    // The lookup added nothing, so drawCard had already made this 16 x 16 entry.
    EXPECT_EQ (getShadowCacheSize(), before + 2);
    EXPECT_EQ (argbAt (image, 10, 10), sentinel);
}

TEST (ShadowImage, IsTheBlurredShapeInsideItsMargin)
{
    const auto image = renderShadowImage (40, 30, 6.0f, juce::Colours::black, 8);
    const int margin = shadowMarginForRadius (8);
    ASSERT_EQ (image.getWidth(), 40 + 2 * margin);
    // 15 pixels or more from the shape's edges, farther than the blur of 8 reaches, so it stays
    // nearly opaque.
    EXPECT_GT (image.getPixelAt (margin + 20, margin + 15).getAlpha(), 240);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // The blur spreads past the shape's edge, falling off.
    const auto justOutside = image.getPixelAt (margin - 3, margin + 15).getAlpha();
    EXPECT_GT (justOutside, 0);
    // A blurred edge is about half opaque at the edge itself, so 3 pixels outside it must be below
    // 128.
    EXPECT_LT (justOutside, 128);
}

class StackBlurRadius : public testing::TestWithParam<int> {};

// A flat image stays flat: checks every radius's multiplier and shift.
TEST_P (StackBlurRadius, KeepsAFlatImageFlat)
{
    for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
    {
        // At 9 x 7 most radii reach past both edges, so the handling of the borders is tested as
        // well.
        juce::Image image (format, 9, 7, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colour (0xFFFFFFFF));
        stackBlur (image, GetParam());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                ASSERT_GE (p.getAlpha(), 253) << "format " << (int) format << " at " << x << "," << y;
                if (format != juce::Image::SingleChannel)
                    ASSERT_GE (p.getRed(), 253) << "format " << (int) format << " at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (AllRadii, StackBlurRadius, testing::Range (2, 255));

TEST (StackBlur, SpreadsAPointSymmetricallyAndKeepsItsEnergy)
{
    juce::Image image (juce::Image::SingleChannel, 41, 41, true, juce::SoftwareImageType());
    image.setPixelAt (20, 20, juce::Colours::white);
    stackBlur (image, 3);

    int total = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            total += image.getPixelAt (x, y).getAlpha();

    // For radius 3 the weights are 1, 2, 3, 4, 3, 2, 1 over 16, so the point reaches 3 pixels to
    // each side: 17 and 23 are the last ones touched and 16 is still 0. The centre becomes about
    // 255 * 4 / 16 * 4 / 16 = 15, and its neighbour, with a 3 for one 4, about 11.
    EXPECT_EQ (image.getPixelAt (17, 20).getAlpha(), image.getPixelAt (23, 20).getAlpha());
    EXPECT_EQ (image.getPixelAt (20, 17).getAlpha(), image.getPixelAt (20, 23).getAlpha());
    EXPECT_GT (image.getPixelAt (20, 20).getAlpha(), image.getPixelAt (21, 20).getAlpha());
    EXPECT_EQ (image.getPixelAt (16, 20).getAlpha(), 0);
    EXPECT_LE (total, 255);
    EXPECT_GE (total, 180); // each pass truncates every pixel a little
}
} // namespace
