/*
 * Paints three look-and-feels into software images and judges them by their pixels. Where an exact
 * reference exists, sameImages() compares two renderings: plain LookAndFeel_V4 for the fallback,
 * or the fader image drawn straight into its expected place. Where edges are soft, opaqueBounds()
 * measures the visible area, or single pixels are probed with a small tolerance. The slider's
 * "knob_type" property selects the knob style, so tests set it before they draw or ask for a thumb
 * radius.
 */
#include "ui/OrvDialogLookAndFeel.h"
#include "ui/OrvKnobLookAndFeel.h"
#include "ui/OrvaneHitboxLNF.h"

#include <gtest/gtest.h>

namespace
{
juce::Image blankImage (int w, int h)
{
    // The image starts cleared, so an alpha of 0 later means that nothing was drawn there. The
    // software type keeps the pixels independent of the platform's own renderer.
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Walks the size of the first image only, so callers pass two images of equal size.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The rows and columns that hold any visible pixel.
juce::Rectangle<int> opaqueBounds (const juce::Image& image)
{
    // The minimums start past the far edges and the maximums at -1, so the first visible pixel
    // sets all four, and a maxX still at -1 marks an empty image.
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 8)
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
                minY = std::min (minY, y);
                maxY = std::max (maxY, y);
            }
    // Right and bottom are exclusive in a juce::Rectangle, hence the + 1: a single pixel at (3, 3)
    // gives a 1 x 1 area.
    return maxX < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (minX, minY, maxX + 1, maxY + 1);
}

class KnobLookAndFeel : public testing::Test
{
protected:
    juce::Image paintRotary (juce::LookAndFeel& lnf, juce::Slider& s, int w, int h, float proportion)
    {
        auto image = blankImage (w, h);
        juce::Graphics g (image);
        // The angles are in radians, clockwise from twelve o'clock. The look-and-feel is called
        // directly and is not installed on the slider, which supplies the properties.
        lnf.drawRotarySlider (g, 0, 0, w, h, proportion, -2.5f, 2.5f, s);
        return image;
    }

    OrvKnobLookAndFeel lnf;
    juce::LookAndFeel_V4 plain;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (KnobLookAndFeel, LoadsTheFourEmbeddedImages)
{
    EXPECT_EQ (lnf.getKnobImage ("red").getBounds(), juce::Rectangle<int> (0, 0, 256, 256));
    EXPECT_EQ (lnf.getKnobImage ("orange").getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
    EXPECT_EQ (lnf.getKnobImage ("black").getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
    EXPECT_EQ (lnf.getKnobImage ("slider").getBounds(), juce::Rectangle<int> (0, 0, 80, 48));
    // An unknown name gives an invalid image, not a substitute knob.
    EXPECT_FALSE (lnf.getKnobImage ("green").isValid());
}

TEST_F (KnobLookAndFeel, UnknownOrMissingKnobTypeDrawsAsLookAndFeelV4)
{
    slider.setSize (80, 80);
    for (auto type : { juce::var(), juce::var ("green") })
    {
        // A void value stands for a missing property, so it is removed instead of set. "green" is
        // present but has no image, and both must end in the same fallback.
        if (type.isVoid())
            slider.getProperties().remove ("knob_type");
        else
            slider.getProperties().set ("knob_type", type);

        EXPECT_TRUE (sameImages (paintRotary (lnf, slider, 80, 80, 0.3f), paintRotary (plain, slider, 80, 80, 0.3f)));

        auto a = blankImage (40, 120), b = blankImage (40, 120);
        juce::Graphics ga (a), gb (b);
        lnf.drawLinearSlider (ga, 0, 0, 40, 120, 60.0f, 110.0f, 10.0f, juce::Slider::LinearVertical, slider);
        plain.drawLinearSlider (gb, 0, 0, 40, 120, 60.0f, 110.0f, 10.0f, juce::Slider::LinearVertical, slider);
        EXPECT_TRUE (sameImages (a, b));
        // The radius has to fall back too, because JUCE's slider layout insets the track by it;
        // otherwise a plain slider would get the fader's travel.
        EXPECT_EQ (lnf.getSliderThumbRadius (slider), plain.getSliderThumbRadius (slider));
    }
}

TEST_F (KnobLookAndFeel, FaderThumbRadiusIsTwentyForTheSliderImage)
{
    slider.getProperties().set ("knob_type", "slider");
    // Twenty is half the drawn width of 40, not half the height of 24. The rotary fader keeps its
    // centre the same 20 pixels away from both ends.
    EXPECT_EQ (lnf.getSliderThumbRadius (slider), 20);
}

struct FaderCase
{
    const char* name;
    float proportion;
    int expectedThumbTop; // in a 60 x 200 area at y = 0; the thumb is 40 x 24
    friend void PrintTo (const FaderCase& c, std::ostream* os) { *os << c.name; }
};

class RotaryFader : public KnobLookAndFeel, public testing::WithParamInterface<FaderCase> {};

TEST_P (RotaryFader, CentresTheThumbOnThePosition)
{
    // The centre travels from 180 up to 20, so proportion 0.5 puts it at 100 and the top of the
    // 24-pixel thumb at 88.
    slider.getProperties().set ("knob_type", "slider");
    const auto image = paintRotary (lnf, slider, 60, 200, GetParam().proportion);

    // The same image drawn straight into its expected rectangle.
    auto expected = blankImage (60, 200);
    {
        juce::Graphics g (expected);
        // Has to match the quality used by the look-and-feel, since another filter would change
        // the scaled pixels and break the exact comparison.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (lnf.getKnobImage ("slider"),
                     juce::Rectangle<float> (10.0f, (float) GetParam().expectedThumbTop, 40.0f, 24.0f),
                     juce::RectanglePlacement::stretchToFit);
    }
    EXPECT_TRUE (sameImages (image, expected));
}

// Proportion 0: centre at 200 - 20 = 180, top 168; proportion 1: centre 20, top 8.
INSTANTIATE_TEST_SUITE_P (Positions, RotaryFader, testing::Values (
    FaderCase { "bottom", 0.0f, 168 }, FaderCase { "middle", 0.5f, 88 }, FaderCase { "top", 1.0f, 8 }));

TEST_F (KnobLookAndFeel, FaderThumbStaysInsideItsBounds)
{
    slider.getProperties().set ("knob_type", "slider");
    // Both positions lie outside the 200-pixel area. The thumb is held at rows 0 to 24 for -50 and
    // at rows 176 to 200 for 500.
    for (auto [position, top] : { std::pair { -50.0f, 0 }, std::pair { 500.0f, 200 - 24 } })
    {
        auto image = blankImage (60, 200);
        {
            juce::Graphics g (image);
            lnf.drawLinearSlider (g, 0, 0, 60, 200, position, 180.0f, 20.0f, juce::Slider::LinearVertical, slider);
        }
        const auto drawn = opaqueBounds (image);
        // Checked as limits, not as equal values, because transparent pixels at the rim of the
        // image can make the visible part smaller than the thumb.
        EXPECT_GE (drawn.getY(), top) << position;
        EXPECT_LE (drawn.getBottom(), top + 24) << position;
    }
}

TEST_F (KnobLookAndFeel, KnobFitsTheSmallerSideAndStaysCentred)
{
    slider.getProperties().set ("knob_type", "black");
    const auto drawn = opaqueBounds (paintRotary (lnf, slider, 200, 100, 0.5f));
    // The smaller side is 100, so the knob may cover x from 50 to 150 in the 200-pixel width; one
    // extra pixel allows for soft edges.
    EXPECT_GE (drawn.getX(), 50 - 1);
    EXPECT_LE (drawn.getRight(), 150 + 1);
    EXPECT_NEAR (drawn.getCentreX(), 100, 2);
    EXPECT_NEAR (drawn.getCentreY(), 50, 2);
}

TEST_F (KnobLookAndFeel, KnobTurnsWithTheProportion)
{
    slider.getProperties().set ("knob_type", "red");
    // The pointer sits at twelve o'clock in the image; at the start angle
    // (-2.5 rad) it points down-left, at the end angle down-right.
    // The cream pointer has a strong green channel; the red body and the black rim do not.
    auto brightness = [] (const juce::Image& img, float angle)
    {
        // getPointOnCircumference() also measures clockwise from twelve o'clock, so the slider's
        // own angles can be used unchanged.
        const auto p = juce::Point<float> (100.0f, 100.0f).getPointOnCircumference (62.0f, angle);
        return img.getPixelAt ((int) p.x, (int) p.y).getFloatGreen();
    };

    const auto start = paintRotary (lnf, slider, 200, 200, 0.0f);
    const auto end = paintRotary (lnf, slider, 200, 200, 1.0f);
    // Each picture is probed at both end angles. A knob that did not turn, or turned the wrong
    // way, would fail one of the pair.
    EXPECT_GT (brightness (start, -2.5f), 0.7f);
    EXPECT_LT (brightness (start, 2.5f), 0.5f);
    EXPECT_GT (brightness (end, 2.5f), 0.7f);
    EXPECT_LT (brightness (end, -2.5f), 0.5f);
}

TEST (DialogLookAndFeel, FillsTheTextFieldInItsBackgroundColourWithoutOutlineWhenUnfocused)
{
    OrvDialogLookAndFeel lnf;
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));

    auto image = blankImage (100, 40);
    {
        juce::Graphics g (image);
        lnf.fillTextEditorBackground (g, 100, 40, editor);
        // Drawn after the fill, so an outline would cover the pixel at the top edge; that pixel
        // keeping the fill colour shows that none was drawn.
        lnf.drawTextEditorOutline (g, 100, 40, editor);
    }
    EXPECT_EQ (image.getPixelAt (50, 20).getARGB(), 0xFF2D2D2Du);
    EXPECT_EQ (image.getPixelAt (50, 0).getARGB(), 0xFF2D2D2Du); // no white ring
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);           // corner 12
}

// A button that also reports a glow level. The look-and-feel is handed a plain juce::Button&, so
// it has to discover this second interface from the object itself.
class HoverButton : public juce::TextButton, public OrvaneHitboxLNF::HoverLevelSource
{
public:
    float level = 0.0f;
    float getHoverLevel() const override { return level; }
};

struct HitboxCase
{
    const char* name;
    bool hoverSource;
    float level;
    bool highlighted;
    int expectedAlpha; // at the centre; 0 = nothing drawn
    friend void PrintTo (const HitboxCase& c, std::ostream* os) { *os << c.name; }
};

class HitboxLookAndFeel : public testing::TestWithParam<HitboxCase> {};

TEST_P (HitboxLookAndFeel, TintsOnlyWhileHoveredOrGlowing)
{
    const auto& c = GetParam();
    OrvaneHitboxLNF lnf;
    HoverButton glowing;
    juce::TextButton plainButton;
    juce::Button& button = c.hoverSource ? (juce::Button&) glowing : plainButton;
    glowing.level = c.level;
    button.setSize (128, 64);

    auto image = blankImage (128, 64);
    {
        juce::Graphics g (image);
        // Red is passed as the background colour to show that it is ignored: the tint that comes
        // out has a red channel of 0x1C, not 0xFF.
        lnf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, false);
    }
    const auto centre = image.getPixelAt (64, 32);
    EXPECT_NEAR (centre.getAlpha(), c.expectedAlpha, 1);
    if (c.expectedAlpha > 0)
        EXPECT_NEAR (centre.getRed(), 0x1C, 1); // unpremultiplied back from the stored pixel
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

// Full strength is alpha 204, and a glow scales it: 0.5 gives 102. In "glowTiny" the button is
// highlighted as well, yet 0.001 * 204 rounds to 0, so a reported level takes the place of the
// highlight flag.
INSTANTIATE_TEST_SUITE_P (States, HitboxLookAndFeel, testing::Values (
    HitboxCase { "idle", false, 0.0f, false, 0 }, HitboxCase { "highlighted", false, 0.0f, true, 204 },
    HitboxCase { "glowHalf", true, 0.5f, false, 102 }, HitboxCase { "glowTiny", true, 0.001f, true, 0 },
    HitboxCase { "glowFull", true, 1.0f, false, 204 }));
} // namespace
