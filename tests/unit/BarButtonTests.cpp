/*
 * Tests a JUCE button that animates its hover look and text changes, picks its colours from its
 * state, rounds chosen corners and shortens long text. Time is a manual clock: a test moves it on
 * and calls the timer callback by hand, so the fades don't depend on the machine's speed. Colours
 * are read from computeLook and corners from the button's path, while some text tests paint into
 * an image in memory and look at its pixels. The shortening is tested against widths measured here
 * with the same font.
 */
#include "support/SyntheticEvents.h"
#include "ui/AnimationClock.h"
#include "ui/BarButton.h"
#include "ui/FontMakers.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;

class BarButtonFixture : public testing::Test
{
protected:
    BarButtonFixture()
    {
        button.setBounds (0, 0, 120, 32);
        button.setVisible (true);
    }

    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (BarButton::timerIntervalMs);
            button.timerCallback();
        }
    }

    // Makes one jump and one callback, so the expected amounts hold only if the button works from
    // elapsed time and not from the number of callbacks.
    void runFor (int milliseconds)
    {
        clock.advance (milliseconds);
        button.timerCallback();
    }

    // Declared before the button so that it is still there when the button is destroyed.
    Orvane::ui::ManualAnimationClock clock;
    BarButton button { "SAFE", makeMontserratMediumFont (16.0f) };
};

TEST_F (BarButtonFixture, HoverFadesInAndOutOnTheSmoothstepCurve)
{
    button.mouseEnter (makeMouseEvent (button, noButtons));
    EXPECT_TRUE (button.isTimerRunning());

    // A fade takes 250 ms, so t is 125 / 250 = 0.5 and the curve t * t * (3 - 2t) gives 0.25 * 2 =
    // 0.5.
    runFor (125);
    EXPECT_NEAR (button.getHoverAmount(), 0.5f, 1e-6f);
    runFor (25); // t = 0.6
    EXPECT_NEAR (button.getHoverAmount(), (3.0f - 1.2f) * 0.36f, 1e-5f);
    // 125 + 25 + 100 = 250 ms in all: the fade is over and the timer has to stop.
    runFor (100);
    EXPECT_FLOAT_EQ (button.getHoverAmount(), 1.0f);
    EXPECT_FALSE (button.isTimerRunning());

    button.mouseExit (makeMouseEvent (button, noButtons));
    runFor (250);
    EXPECT_FLOAT_EQ (button.getHoverAmount(), 0.0f);
}

TEST_F (BarButtonFixture, HoverLockKeepsTheHoverLookWhenTheMouseLeaves)
{
    button.mouseEnter (makeMouseEvent (button, noButtons));
    runFor (250);
    button.getProperties().set ("menuHoverLock", true);
    button.mouseExit (makeMouseEvent (button, noButtons));
    runFor (250);
    EXPECT_FLOAT_EQ (button.getHoverAmount(), 1.0f);

    button.getProperties().remove ("menuHoverLock");
    // The exit is sent again because the first one was ignored under the lock.
    button.mouseExit (makeMouseEvent (button, noButtons));
    runFor (250);
    EXPECT_FLOAT_EQ (button.getHoverAmount(), 0.0f);
}

TEST_F (BarButtonFixture, RightClickGoesToTheCallbackAndNeverPresses)
{
    int clicks = 0, rightClicks = 0;
    bool rightButtonSeen = false;
    // Toggling is on so that a right click taken for a press would show twice, in clicks and in
    // the toggle state.
    button.setClickingTogglesState (true);
    button.onClick = [&] { ++clicks; };
    button.onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        rightButtonSeen = e.mods.isRightButtonDown();
    };

    button.mouseDown (makeMouseEvent (button, rightButton));
    // The release carries no button flags, so it doesn't tell which button went down; it must
    // still not count as a click.
    button.mouseUp (makeMouseEvent (button, noButtons));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_TRUE (rightButtonSeen);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
    // No mouseEnter was sent, so this hover comes from the right click itself.
    runFor (250);
    EXPECT_FLOAT_EQ (button.getHoverAmount(), 1.0f);

    click (button);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (BarButtonFixture, NeverConsumesKeys)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // Returning false lets JUCE offer the key to the parent component. A plain juce::Button takes
    // the return key as a click.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (clicks, 0);
}

TEST_F (BarButtonFixture, CrossfadeRestartsWhenTheSameTextComesAgain)
{
    button.crossfadeToText ("AGGRO");
    EXPECT_EQ (button.getPreviousText(), "SAFE");
    runFor (125);
    EXPECT_NEAR (button.getTextFade(), 0.5f, 1e-6f);

    // A fade is still running, so the same text starts it over: the old text is now "AGGRO" as
    // well and the fade goes from 0.5 back to 0. Once the fade is done, as at the end of this
    // test, the same text changes nothing.
    button.crossfadeToText ("AGGRO");
    EXPECT_EQ (button.getPreviousText(), "AGGRO");
    EXPECT_FLOAT_EQ (button.getTextFade(), 0.0f);
    EXPECT_TRUE (button.isTextFading());

    runFor (250);
    EXPECT_FALSE (button.isTextFading());
    EXPECT_FLOAT_EQ (button.getTextFade(), 1.0f);

    // Idle and unchanged: nothing starts.
    button.crossfadeToText ("AGGRO");
    EXPECT_FALSE (button.isTextFading());
}

struct LookCase
{
    const char* name;
    bool panelStyle, enabled, on, selected, lightText, accentHover;
    // A null role or a modeIndex below 0 leaves that property unset on the button.
    const char* role;
    int modeIndex;
    float hover;
    juce::uint32 fill, text;
    friend void PrintTo (const LookCase& c, std::ostream* os) { *os << c.name; }
};

class BarButtonLooks : public BarButtonFixture, public testing::WithParamInterface<LookCase> {};

TEST_P (BarButtonLooks, PaintTheTableColours)
{
    const auto& c = GetParam();
    button.panelStyle = c.panelStyle;
    button.lightText = c.lightText;
    button.accentHover = c.accentHover;
    button.setEnabled (c.enabled);
    button.setToggleState (c.on, juce::dontSendNotification);
    button.setSelected (c.selected);
    if (c.role != nullptr)
        button.getProperties().set ("role", c.role);
    if (c.modeIndex >= 0)
        button.getProperties().set ("modeIndex", c.modeIndex);

    // The fade is run to its end, so the colours belong to a hover of exactly 0 or 1 and not to a
    // blend in between.
    button.animateHover (c.hover);
    runFor (250);

    const auto look = button.computeLook();
    EXPECT_EQ (look.fill.getARGB(), c.fill);
    EXPECT_EQ (look.text.getARGB(), c.text);
}

// The rows also fix which input wins. With the "clip" role, mode 1 is red although the toggle is
// off, and mode 0 stays grey although it is on. In "dialog_hover" accentHover beats the clip mode,
// giving 0xFFD368AC instead of a red. A disabled button ignores hover, toggle and light text:
// "plain_disabled" has all three yet shows the idle colours, and "panel_disabled_hover" keeps the
// 0x2D grey at alpha 0x8C.
INSTANTIATE_TEST_SUITE_P (States, BarButtonLooks, testing::Values (
    LookCase { "plain_idle", false, true, false, false, false, false, nullptr, -1, 0.0f, 0xFF383838, 0xFF1C1C1C },
    LookCase { "plain_hover", false, true, false, false, false, false, nullptr, -1, 1.0f, 0xFF4C4C4C, 0xFF1C1C1C },
    LookCase { "plain_on", false, true, true, false, false, false, nullptr, -1, 0.0f, 0xFF383838, 0xFFF2F0E9 },
    LookCase { "plain_selected", false, true, false, true, false, false, nullptr, -1, 0.0f, 0xFF383838, 0xFFF2F0E9 },
    LookCase { "plain_light", false, true, false, false, true, false, nullptr, -1, 0.0f, 0xFF383838, 0xFFF2F0E9 },
    LookCase { "plain_disabled", false, false, true, false, true, false, nullptr, -1, 1.0f, 0xFF383838, 0xFF1C1C1C },
    LookCase { "panel_off", true, true, false, false, false, false, nullptr, -1, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
    LookCase { "panel_on", true, true, true, false, false, false, "", -1, 0.0f, 0xFFBE1E2C, 0xFFFFFFFF },
    LookCase { "panel_on_hover", true, true, true, false, false, false, "", -1, 1.0f, 0xFFC84D5D, 0xFFFFFFFF },
    LookCase { "clip_mode1", true, true, false, false, false, false, "clip", 1, 0.0f, 0xFFBE1E2C, 0xFFFFFFFF },
    LookCase { "clean_mode2", true, true, false, false, false, false, "clean", 2, 0.0f, 0xFFFFFFFF, 0xFFBE1E2C },
    LookCase { "clean_mode2_hover", true, true, false, false, false, false, "clean", 2, 1.0f, 0xFFD67A85, 0xFFBE1E2C },
    LookCase { "clip_other_mode", true, true, true, false, false, false, "clip", 0, 1.0f, 0xFF4C4C4C, 0xFFFFFFFF },
    LookCase { "manual_on", true, true, true, false, false, false, "manual", -1, 0.0f, 0xFFD368AC, 0xFFFFFFFF },
    LookCase { "shortcut_hover", true, true, true, false, false, false, "shortcut", -1, 1.0f, 0xFFDC91C2, 0xFFFFFFFF },
    LookCase { "website_selected", true, true, false, true, false, false, "website", -1, 0.0f, 0xFFD368AC, 0xFFFFFFFF },
    LookCase { "website_off", true, true, false, false, false, false, "website", -1, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
    LookCase { "dialog_idle", true, true, false, false, true, true, nullptr, -1, 0.0f, 0xFF2D2D2D, 0xFFFFFFFF },
    LookCase { "dialog_hover", true, true, false, false, true, true, "clip", 1, 1.0f, 0xFFD368AC, 0xFFFFFFFF },
    LookCase { "panel_disabled_hover", true, false, true, false, true, false, "clip", 1, 1.0f, 0x8C2D2D2D, 0xFF8E8E8E }));

struct ShapeCase
{
    const char* name;
    // In the order top left, top right, bottom left, bottom right.
    float radii[4];
    juce::Point<float> probe;
    bool inside;
    friend void PrintTo (const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class BarButtonShapes : public BarButtonFixture, public testing::WithParamInterface<ShapeCase> {};

TEST_P (BarButtonShapes, RoundOnlyTheCornersWithARadius)
{
    const auto& c = GetParam();
    // Rounded corners share the largest radius given. With { 4, 8, 0, 0 } the top left arc has its
    // centre at (8, 8), so (2, 2) is 8.5 away and outside; a radius of 4 would put it inside, 2.8
    // from (4, 4). For 12, (3, 3) is 12.7 from (12, 12) and outside, but an arc of 8 would hold
    // it, at 7.1 from (8, 8).
    button.setCornerRadii (c.radii[0], c.radii[1], c.radii[2], c.radii[3]);
    const auto& shape = button.getButtonShape ({ 0.0f, 0.0f, 120.0f, 32.0f });
    EXPECT_EQ (shape.contains (c.probe), c.inside);
}

// Probes 2 px in from a corner: outside an arc of 8 or 12, inside a square corner.
INSTANTIATE_TEST_SUITE_P (Corners, BarButtonShapes, testing::Values (
    ShapeCase { "left12_topLeft", { 12, 0, 12, 0 }, { 2, 2 }, false },
    ShapeCase { "left12_bottomLeft", { 12, 0, 12, 0 }, { 2, 30 }, false },
    ShapeCase { "left12_topRight", { 12, 0, 12, 0 }, { 118, 2 }, true },
    ShapeCase { "left12_bottomRight", { 12, 0, 12, 0 }, { 118, 30 }, true },
    ShapeCase { "left12_arcUsesTwelve", { 12, 0, 12, 0 }, { 3, 3 }, false },
    ShapeCase { "top8_topLeftUsesEight", { 4, 8, 0, 0 }, { 2, 2 }, false },
    ShapeCase { "top8_topRight", { 4, 8, 0, 0 }, { 118, 2 }, false },
    ShapeCase { "top8_bottomLeft", { 4, 8, 0, 0 }, { 2, 30 }, true },
    ShapeCase { "square", { 0, 0, 0, 0 }, { 0.5f, 0.5f }, true }));

TEST_F (BarButtonFixture, ShapeIsCachedUntilBoundsOrRadiiChange)
{
    const auto* first = &button.getButtonShape ({ 0, 0, 120, 32 });
    // Copied now, because the call with other bounds below may rebuild the shape that first points
    // to.
    const auto bounds = first->getBounds();
    EXPECT_EQ (&button.getButtonShape ({ 0, 0, 120, 32 }), first);
    button.setCornerRadius (0.0f);
    EXPECT_EQ (button.getButtonShape ({ 0, 0, 60, 32 }).getBounds().getWidth(), 60.0f);
    EXPECT_EQ (bounds.getWidth(), 120.0f);
}

juce::Image paintButton (BarButton& b)
{
    // A software image keeps its pixels in memory, where getPixelAt can read them without a window
    // or a graphics device.
    juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    b.paintEntireComponent (g, false);
    return image;
}

TEST_F (BarButtonFixture, StateMenuRowKeepsItsTextInsideTheInsets)
{
    button.setSize (140, 32);
    button.lightText = true;
    button.justification = juce::Justification::centredLeft;
    button.textInset = 16;
    button.setButtonText ("Load a really long state name here");
    button.setCornerRadius (0.0f);

    const auto image = paintButton (button);
    // Text is off-white on the grey fill: any clearly brighter pixel is text.
    const auto fillBrightness = juce::Colour (0xFF383838).getPerceivedBrightness();
    // Without this a row that painted no text at all would pass.
    bool textSeen = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool inInset = x < 16 || x >= 140 - 16;
            const bool isText = image.getPixelAt (x, y).getPerceivedBrightness() > fillBrightness + 0.05f;
            if (inInset)
                ASSERT_FALSE (isText) << x << "," << y << " " << image.getPixelAt (x, y).toString();
            else
                textSeen = textSeen || isText;
        }

    EXPECT_TRUE (textSeen);
}

float widthOf (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // False leaves blanks out of the box, so a space at either end adds nothing to the width.
    return glyphs.getBoundingBox (0, -1, false).getWidth();
}

struct EllipsisCase
{
    const char* name;
    const char* text;
    float maxWidth;
    const char* expectedPrefix; // the result starts with this
    friend void PrintTo (const EllipsisCase& c, std::ostream* os) { *os << c.name; }
};

class FitTextWithEllipsis : public testing::TestWithParam<EllipsisCase> {};

TEST_P (FitTextWithEllipsis, KeepsTheLongestPrefixThatFits)
{
    const auto& c = GetParam();
    const auto font = makeMontserratMediumFont (17.0f);
    const auto result = fitTextWithEllipsis (c.text, font, c.maxWidth);

    EXPECT_TRUE (result.startsWith (c.expectedPrefix)) << result;

    // Two cases give the text back whole: it fits already, or maxWidth is below 1, as in
    // "zeroWidth".
    if (widthOf (c.text, font) <= c.maxWidth || c.maxWidth < 1.0f)
    {
        EXPECT_EQ (result, juce::String (c.text));
        return;
    }

    ASSERT_TRUE (result.endsWith ("...") || result.endsWith ("... ")) << result;
    const juce::String text (c.text);
    const bool lead = text.startsWithChar (' ');
    const auto core = text.substring (lead ? 1 : 0);
    // The characters kept from the text, without the leading space and the dots: " Vint..." gives
    // "Vint".
    const auto shown = result.substring (lead ? 1 : 0).upToFirstOccurrenceOf ("...", false, false);

    // If even the dots are too wide there is nothing left to shorten, so the width is checked only
    // when they fit.
    if (widthOf ((lead ? " " : "") + juce::String ("..."), font) <= c.maxWidth)
    {
        EXPECT_LE (widthOf (result, font), c.maxWidth);
        // One more character would not fit.
        const auto longer = (lead ? " " : "") + core.substring (0, shown.length() + 1).trimEnd() + "...";
        if (shown.length() < core.length())
            EXPECT_GT (widthOf (longer, font), c.maxWidth) << longer;
    }
}

INSTANTIATE_TEST_SUITE_P (Texts, FitTextWithEllipsis, testing::Values (
    EllipsisCase { "fits", "Default", 100.0f, "Default" },
    EllipsisCase { "tooLong", "Vintage Bass Tone Extended", 100.0f, "Vint" },
    EllipsisCase { "leadingSpace", " Vintage Bass Tone Extended", 100.0f, " Vint" },
    EllipsisCase { "noRoomForText", "Vintage", 12.0f, "..." },
    EllipsisCase { "zeroWidth", "Vintage", 0.5f, "Vintage" }));

TEST_F (BarButtonFixture, PresetDisplayShortensTheInactiveText)
{
    button.setSize (100, 32);
    button.panelStyle = true;
    button.setEnabled (false);
    button.getProperties().set ("isPresetDisplay", true);
    button.setButtonText ("A preset name that is far too long");

    // The limit is the button's full width of 100, with no inset taken off.
    const auto fitted = fitTextWithEllipsis (button.getButtonText(), button.getFont(), 100.0f);
    ASSERT_TRUE (fitted.endsWith ("..."));
    EXPECT_LE (widthOf (fitted, button.getFont()), 100.0f);

    // The painted text is the fitted one.
    BarButton reference { fitted, button.getFont() };
    reference.setBounds (button.getBounds());
    reference.panelStyle = true;
    // The reference gets the shortened text without "isPresetDisplay", so equal pixels mean that
    // the button shortened its own text in the same way when painting.
    reference.setEnabled (false);

    const auto shown = paintButton (button);
    const auto expected = paintButton (reference);
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            ASSERT_EQ (shown.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << "," << y;
}
} // namespace
