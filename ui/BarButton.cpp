/*
 * Draws a text button with rounded corners whose hover fill and label changes fade over time.
 * Mouse events and crossfadeToText only record a start value and a start time; one shared timer
 * then works out both fades from the animation clock and repaints until both are done. Painting
 * reads the resulting amounts, picks colours from the style, the state and a few component
 * properties, and draws the shape and the text. Left clicks go through the normal JUCE button
 * handling, while right clicks bypass it.
 */
#include "ui/BarButton.h"

#include "ui/AnimationClock.h"
#include "ui/RoundedShape.h"
#include "ui/Smoothstep.h"

namespace
{
namespace Colours
{
constexpr juce::uint32 grey = 0xFF383838;
constexpr juce::uint32 lightGrey = 0xFF4C4C4C;
constexpr juce::uint32 dark = 0xFF2D2D2D;
constexpr juce::uint32 nearBlack = 0xFF1C1C1C;
constexpr juce::uint32 red = 0xFFBE1E2C;
constexpr juce::uint32 lightRed = 0xFFC84D5D;
constexpr juce::uint32 pink = 0xFFD67A85;
constexpr juce::uint32 magenta = 0xFFD368AC;
constexpr juce::uint32 lightMagenta = 0xFFDC91C2;
constexpr juce::uint32 offWhite = 0xFFF2F0E9;
constexpr juce::uint32 white = 0xFFFFFFFF;
constexpr juce::uint32 midGrey = 0xFF8E8E8E;
} // namespace Colours

// Limits the value before the cast, because a number outside 0 to 255 would not fit the byte. For
// example, 0.25 gives 63.75 and rounds to 64.
juce::uint8 alphaByte (float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (value * 255.0f);
}

float textWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The -1 means all glyphs, and false leaves whitespace out of the box, so a space at either
    // end adds no width.
    return glyphs.getBoundingBox (0, -1, false).getWidth();
}

struct PanelColours
{
    juce::uint32 base, hover, text;
};

// Which state counts depends on the role. The clip and clean roles follow modeIndex and ignore on
// and selected; manual, website and shortcut light up for either of those two; every other role
// reacts to on alone.
PanelColours panelColoursFor (const juce::String& role, int modeIndex, bool on, bool selected)
{
    if (role == "clip" || role == "clean")
    {
        if (modeIndex == 1)
            return { Colours::red, Colours::lightRed, Colours::white };
        if (modeIndex == 2)
            return { Colours::white, Colours::pink, Colours::red };
        return { Colours::dark, Colours::lightGrey, Colours::white };
    }

    if (role == "manual" || role == "website" || role == "shortcut")
    {
        if (on || selected)
            return { Colours::magenta, Colours::lightMagenta, Colours::white };
        return { Colours::dark, Colours::lightGrey, Colours::white };
    }

    if (on)
        return { Colours::red, Colours::lightRed, Colours::white };
    return { Colours::dark, Colours::lightGrey, Colours::white };
}
} // namespace

BarButton::BarButton (const juce::String& buttonText, const juce::Font& f)
    : juce::Button (buttonText), font (f)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setTextInstantly (const juce::String& newText)
{
    if (newText == getButtonText())
        return;

    setButtonText (newText);
    repaint();
}

void BarButton::crossfadeToText (const juce::String& newText)
{
    // Text that is already fully shown needs no fade.
    if (newText == getButtonText() && ! textFading)
        return;

    // Must be read before setButtonText overwrites it, since the fade draws the old text from
    // here.
    previousText = getButtonText();
    setButtonText (newText);
    textFading = true;
    textFade = 0.0f;
    textFadeStartMs = Orvane::ui::AnimationClock::nowMs();
    startTimer (timerIntervalMs);
    repaint();
}

void BarButton::setFont (const juce::Font& newFont)
{
    font = newFont;
}

void BarButton::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void BarButton::animateHover (float target)
{
    // Starts from the amount now shown, so a change of direction does not jump: leaving at 0.6
    // eases from 0.6 down to 0.
    hoverFrom = hoverAmount;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = Orvane::ui::AnimationClock::nowMs();
    startTimer (timerIntervalMs);
}

void BarButton::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

const juce::Path& BarButton::getButtonShape (juce::Rectangle<float> bounds)
{
    return shapeCache.get (bounds, cornerRadii);
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHover (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // The property keeps the button lit after the mouse has left. Clearing it starts no fade by
    // itself; that takes a call to animateHover with 0.
    if (! (bool) getProperties().getWithDefault ("menuHoverLock", false))
        animateHover (0.0f);
}

// A right press never reaches juce::Button, so it neither shows the button as pressed nor triggers
// a click.
void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // Set before the callback, so that the matching release is recognised even if it arrives
        // while the callback is running.
        rightClickActive = true;
        animateHover (1.0f);

        if (onRightClick)
            onRightClick (e);
        return;
    }

    // Clears a flag left over from a right press whose release never arrived, which would
    // otherwise swallow this click's release.
    rightClickActive = false;
    juce::Button::mouseDown (e);
    animateHover (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    // juce::Button did not see the press, so it must not see the release either.
    if (rightClickActive)
    {
        rightClickActive = false;
        return;
    }

    juce::Button::mouseUp (e);
}

void BarButton::timerCallback()
{
    // Progress comes from the start time and not from a count of ticks, so late timer calls do not
    // lengthen the fade.
    const auto t = Orvane::ui::AnimationClock::progressSince (hoverStartMs, animationMs);
    hoverAmount = hoverFrom + (hoverTarget - hoverFrom) * Orvane::ui::smoothstep (t);

    if (textFading)
    {
        const auto u = Orvane::ui::AnimationClock::progressSince (textFadeStartMs, animationMs);
        textFade = Orvane::ui::smoothstep (u);

        if (u >= 1.0f)
        {
            textFade = 1.0f;
            textFading = false;
            previousText = getButtonText();
        }
    }
    else
    {
        textFade = 1.0f;
    }

    // The two fades can start at different times. If the hover ends first, its progress stays at 1
    // while the timer runs on for the text.
    if (t >= 1.0f && ! textFading)
        stopTimer();

    repaint();
}

// Works out fill and text colour for two styles. The plain style blends two greys and ignores the
// role; the panel style takes its colours from the role, the mode and the state.
BarButton::Look BarButton::computeLook() const
{
    const bool on = getToggleState();
    const auto hover = juce::jlimit (0.0f, 1.0f, hoverAmount);

    if (! panelStyle)
    {
        const auto fill = juce::Colour (Colours::grey).interpolatedWith (juce::Colour (Colours::lightGrey),
                                                                         isEnabled() ? hover : 0.0f);
        if (! isEnabled())
            return { fill, juce::Colour (Colours::nearBlack) };

        const bool light = on || selected || lightText;
        return { fill, juce::Colour (light ? Colours::offWhite : Colours::nearBlack) };
    }

    // Returns before the role and hover are looked at, so disabled panel buttons look alike. The
    // alpha 0x8C is 140 of 255, about 55 percent.
    if (! isEnabled())
        return { juce::Colour (Colours::dark).withAlpha ((juce::uint8) 0x8C), juce::Colour (Colours::midGrey) };

    const auto& props = getProperties();
    const auto role = props.getWithDefault ("role", juce::String()).toString();
    const auto modeIndex = (int) props.getWithDefault ("modeIndex", -1);

    auto colours = panelColoursFor (role, modeIndex, on, selected);
    // Replaces only the colour faded towards; the resting fill and the text keep the role's
    // colours.
    if (accentHover)
        colours.hover = Colours::magenta;

    const auto base = juce::Colour (colours.base);
    const auto fill = hoverAmount > 0.001f
                          ? base.interpolatedWith (juce::Colour (colours.hover), juce::jmin (hoverAmount, 1.0f))
                          : base;

    return { fill, juce::Colour (lightText ? Colours::white : colours.text) };
}

juce::Rectangle<int> BarButton::textArea() const
{
    // Takes the inset off each side and stops at zero. With an inset of 8, a width of 100 leaves
    // 84, and a width of 10 leaves 0 instead of -6.
    const auto width = juce::jmax (0, juce::jmax (0, getWidth() - textInset) - textInset);
    return { textInset, 0, width, getHeight() };
}

// The two flags JUCE passes for highlighted and pressed go unused, because the fill follows the
// animated hover amount.
void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (font);

    const auto look = computeLook();
    g.setColour (look.fill);
    g.fillPath (getButtonShape (getLocalBounds().toFloat()));

    const auto area = textArea();

    if (panelStyle && ! isEnabled())
    {
        paintInactiveText (g, area);
        return;
    }

    g.setColour (look.text);
    g.drawText (getButtonText(), area, justification, true);
}

void BarButton::paintInactiveText (juce::Graphics& g, juce::Rectangle<int> area)
{
    const bool presetDisplay = (bool) getProperties().getWithDefault ("isPresetDisplay", false);

    auto text = getButtonText();
    if (presetDisplay)
        text = fitTextWithEllipsis (text, font, (float) area.getWidth());

    const auto colour = juce::Colour (Colours::midGrey);

    // The one place where both texts of a crossfade are drawn; an enabled button shows the new
    // text at once. At a textFade of 0.25 the old text has alpha 191 and the new one 64. A preset
    // display skips the fade.
    if (textFading && ! presetDisplay && previousText.isNotEmpty())
    {
        g.setColour (colour.withAlpha (alphaByte (1.0f - textFade)));
        g.drawText (previousText, area, justification, true);
        g.setColour (colour.withAlpha (alphaByte (textFade)));
        g.drawText (text, area, justification, true);
        return;
    }

    g.setColour (colour);
    g.drawText (text, area, justification, true);
}

// Shortens text to the width by cutting its end and adding dots, while keeping one space at either
// end as padding. A width below 1 returns the text unchanged.
juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (maxWidth < 1.0f || textWidth (text, font) <= maxWidth)
        return text;

    const juce::String lead = text.startsWithChar (' ') ? " " : "";
    const juce::String trail = text.endsWithChar (' ') ? " " : "";
    // The part that may be cut, without the padding: " Vox Push " gives "Vox Push".
    const auto core = text.substring (lead.length(), juce::jmax (lead.length(), text.length() - trail.length()));

    // Even the dots are too wide here, so the result may exceed maxWidth.
    if (textWidth (lead + "..." + trail, font) > maxWidth)
        return lead + "...";

    // Trimming avoids a gap before the dots: four characters of "Vox Push" give "Vox..." and not
    // "Vox ...".
    auto candidate = [&] (int n) { return lead + core.substring (0, n).trimEnd() + "..." + trail; };

    int low = 0, high = core.length(), best = 0;
    // Binary search for the longest cut that fits, relying on the width growing with the length.
    // For 8 characters it tries 4; if that fits it tries 6, and if 6 is too wide, 5. If none fits,
    // best stays 0 and leaves the dots alone, which the check above has shown to fit.
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        if (textWidth (candidate (middle), font) <= maxWidth)
        {
            best = middle;
            low = middle + 1;
        }
        else
        {
            high = middle - 1;
        }
    }

    return candidate (best);
}
