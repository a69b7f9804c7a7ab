/*
 * Paints the editor's background, with everything that does not move: plate, header, logo, section
 * frames, knob seats, fader slot, meter windows, vents and screws. A Style supplies colours and
 * wear, while the layout tables below hold positions in editor units shared by both looks.
 * render() alternates between drawing through a Graphics context and editing pixels directly:
 * plate colour, then texture, then the scaled drawing, then the vignette. The helpers keep no
 * state and paint straight onto what is there, so their order decides what covers what.
 */
#include "PanelArtist.h"

#include "ArtTextures.h"
#include "KnobArtist.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The knobs' sweep: 270 degrees, from lower left to lower right.
constexpr float sweepStart = -0.75f * pi;
// Angles are in radians, clockwise from 12 o'clock, as onCircle() reads them: -0.75 pi points to
// the lower left.
constexpr float sweepEnd = 0.75f * pi;

// The radius is half the size of the knob's square image, not of the visible knob: 64 means a
// visible edge at 64 * 0.8125 = 52. labelY is the top of the label's box, not its baseline.
struct KnobSpot
{
    juce::Point<float> centre;
    float radius;
    const char* label;
    float labelY;
};

// Centres and drawn radii of the knobs in editor coordinates.
const KnobSpot knobs[] = {
    { { 112.0f, 224.0f }, 64.0f, "INPUT", 296.0f },
    { { 256.0f, 224.0f }, 64.0f, "OUTPUT", 296.0f },
    { { 368.0f, 160.0f }, 32.0f, "ATTACK", 193.0f },
    { { 368.0f, 288.0f }, 32.0f, "RELEASE", 324.0f },
    { { 496.0f, 160.0f }, 32.0f, "DRIVE", 193.0f },
    { { 576.0f, 160.0f }, 32.0f, "DETAIL", 193.0f },
    { { 656.0f, 160.0f }, 32.0f, "DEPTH", 193.0f },
};

const juce::Rectangle<float> mainWell { 20.0f, 78.0f, 856.0f, 290.0f };
// Three dividers and the two sides of the well bound four sections, so the titles must number one
// more than the dividers.
const float sectionDividers[] = { 330.0f, 458.0f, 702.0f };
const char* const sectionTitles[] = { "GAIN", "DYNAMICS", "CHARACTER", "LEVEL" };

// Each window leaves a margin of 4 units round its 48 x 192 meter. meterLabels needs one entry per
// window, as both are read with the same index.
const juce::Rectangle<float> meterWindows[] = { { 709.0f, 112.0f, 56.0f, 200.0f }, { 789.0f, 112.0f, 56.0f, 200.0f } };
const char* const meterLabels[] = { "GR", "OUT" };

// Where the editor's LED meters (48 x 192 at y 116) centre their ten rows.
constexpr int meterLedRows = 10;
// The rows run from 128.75 to 128.75 + 9 * 18.5 = 295.25. Their midpoint is 212, the middle of a
// meter that starts at 116 and is 192 high.
constexpr float firstMeterLedCentreY = 128.75f;
constexpr float meterLedPitch = 18.5f;

const juce::Rectangle<float> faderSlot { 429.0f, 122.0f, 6.0f, 207.0f };
// The travel stops 10 units short of the slot at both ends, as the slot spans y 122 to 329.
constexpr float faderTravelTop = 132.0f;
constexpr float faderTravelBottom = 319.0f;

const juce::Rectangle<float> logoArea { 32.0f, 0.0f, 128.0f, 64.0f };

// Builds the font on the typeface itself, so no lookup by name can swap in another face. Kerning
// is a share of the height: 0.3 at 8.5 adds 2.55 units between letters.
juce::Font fontFor (const juce::Typeface::Ptr& face, float height, float kerning)
{
    return juce::Font (juce::FontOptions (face).withHeight (height)).withExtraKerningFactor (kerning);
}

// Three passes make the text look cut in: a dark copy half a unit higher, a light copy half a unit
// lower, then the text itself, which must come last to cover both. Text that is too wide gets no
// ellipsis.
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const juce::Font& font, const PanelArtist::Style& style, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (style.engraveDark.withMultipliedAlpha (0.9f));
    g.drawText (text, area.translated (0.0f, -0.5f), juce::Justification::centred, false);
    g.setColour (style.engraveLight.withMultipliedAlpha (0.6f));
    g.drawText (text, area.translated (0.0f, 0.5f), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centred, false);
}

// A line cut into the plate: a dark groove with a lit lower lip.
void engraveRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float corner, const PanelArtist::Style& style)
{
    // The light copy goes first, so the dark groove covers it where they overlap and the light
    // shows at the lower right.
    g.setColour (style.engraveLight);
    g.drawRoundedRectangle (r.translated (0.5f, 0.5f), corner, 1.0f);
    g.setColour (style.engraveDark);
    g.drawRoundedRectangle (r, corner, 1.0f);
}

// The groove is one unit wide and centred on x; its lit edge is the half unit just to the right.
void engraveVertical (juce::Graphics& g, float x, float top, float bottom, const PanelArtist::Style& style)
{
    g.setColour (style.engraveDark);
    g.fillRect (juce::Rectangle<float> (x - 0.5f, top, 1.0f, bottom - top));
    g.setColour (style.engraveLight);
    g.fillRect (juce::Rectangle<float> (x + 0.5f, top, 0.5f, bottom - top));
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour fill, const PanelArtist::Style& style)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, corner);

    // Inner shadow along the top and left edges.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.55f), r.getX(), r.getY(),
                                juce::Colours::transparentBlack, r.getX(), r.getY() + juce::jmin (10.0f, r.getHeight() * 0.5f), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (r, corner);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (r, corner, 1.0f);
    g.setColour (style.engraveLight);
    // The corner grows by the same 0.75 as the rectangle, which keeps the lip parallel to the
    // outline. Moving it down makes the lower edge show more.
    g.drawRoundedRectangle (r.expanded (0.75f).translated (0.0f, 0.5f), corner + 0.75f, 0.6f);
}

// The band takes the top 64 units, with a dark line as its last unit and the trim strip just
// beneath it. Both styles use slightly transparent header colours, so the texture of the plate
// shows through and must be painted earlier.
void drawHeader (juce::Graphics& g, const PanelArtist::Style& style)
{
    const juce::Rectangle<float> band (0.0f, 0.0f, (float) PanelArtist::editorWidth, 64.0f);
    g.setGradientFill (juce::ColourGradient (style.headerTop, 0.0f, 0.0f, style.headerBottom, 0.0f, 64.0f, false));
    g.fillRect (band);

    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillRect (0.0f, 63.0f, band.getWidth(), 1.0f);
    g.setColour (style.trim);
    g.fillRect (0.0f, 64.0f, band.getWidth(), 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, 0.0f, band.getWidth(), 0.5f);
}

void drawLogo (juce::Graphics& g, const PanelArtist::Style& style, const ArtTypefaces& typefaces)
{
    // Leaves y 8..48 for the word. The accent line then falls at y 51 and the small text at
    // 53.5..63.5, which just fits into the 64-unit header.
    const auto wordArea = logoArea.withTrimmedBottom (16.0f).withTrimmedTop (8.0f);
    const auto word = fontFor (typefaces.jostBlack, 31.0f, 0.06f);

    g.setFont (word);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawText ("VARKO", wordArea.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (style.logo);
    g.drawText ("VARKO", wordArea, juce::Justification::centred, false);

    const auto lineY = wordArea.getBottom() + 3.0f;
    g.setColour (style.accent);
    g.fillRoundedRectangle (logoArea.getCentreX() - 42.0f, lineY, 84.0f, 1.5f, 0.75f);

    // The box is 8 units wider on both sides than the logo area, giving the widely spaced letters
    // 144 units.
    drawEngravedText (g, "CHARACTER COMPRESSOR", juce::Rectangle<float> (logoArea.getX() - 8.0f, lineY + 2.5f, logoArea.getWidth() + 16.0f, 10.0f),
                      fontFor (typefaces.montserratMedium, 7.5f, 0.2f), style, style.label.withMultipliedAlpha (0.9f));
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle, const PanelArtist::Style& style)
{
    constexpr float radius = 5.0f;
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (head.expanded (1.2f).translated (0.0f, 0.8f));

    // The radial highlight starts above and to the left of the screw's centre, in keeping with the
    // sheen on the plate.
    juce::ColourGradient metal (style.screwLight, centre.x - radius * 0.5f, centre.y - radius * 0.6f,
                                style.screwDark, centre.x + radius * 0.6f, centre.y + radius, true);
    g.setGradientFill (metal);
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head, 0.6f);

    // This is half of the slot, 4 units long, so the line drawn from -dir to +dir spans 8 of the
    // head's 10 units.
    const auto dir = juce::Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (radius * 0.8f);
    juce::Path slot;
    slot.startNewSubPath (centre - dir);
    slot.lineTo (centre + dir);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (slot, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (slot, juce::PathStrokeType (0.5f), juce::AffineTransform::translation (0.0f, 0.9f));
}

// Angle 0 is straight up and angles grow clockwise. The cosine is negated because y grows
// downwards: a quarter turn gives (radius, 0), to the right of the centre.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}

void drawKnobSeat (juce::Graphics& g, const KnobSpot& knob, const PanelArtist::Style& style, const ArtTypefaces& typefaces)
{
    // Uses the same fraction as the knob renderer, so the shadow, seat and scale follow the knob's
    // real edge. Large knobs get 52 units and small ones 26.
    const auto outer = knob.radius * KnobArtist::outerRadiusFraction;
    const bool large = knob.radius > 40.0f;

    // Cast shadow and a shallow counterbore the knob sits in.
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (knob.centre));
    // The shadow is part of the panel and so stays put while the knob image turns above it.
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), large ? 14 : 8, { 0, large ? 5 : 3 }).drawForPath (g, disc);

    const auto seat = juce::Rectangle<float> (outer * 2.0f + 5.0f, outer * 2.0f + 5.0f).withCentre (knob.centre);
    g.setColour (style.engraveDark.withMultipliedAlpha (0.8f));
    g.drawEllipse (seat, 1.0f);
    g.setColour (style.engraveLight);
    g.drawEllipse (seat.translated (0.0f, 0.6f).expanded (0.5f), 0.6f);

    // Scale: eleven ticks across the sweep, the ends and the centre longer.
    const auto inner = outer + (large ? 5.0f : 3.5f);
    constexpr int ticks = 11;

    for (int i = 0; i < ticks; ++i)
    {
        // Eleven ticks make ten steps of 27 degrees. Tick 5 lands on angle 0, straight up, so the
        // number of ticks has to stay odd for the centre mark to exist.
        const auto angle = juce::jmap ((float) i, 0.0f, (float) (ticks - 1), sweepStart, sweepEnd);
        const bool major = i == 0 || i == ticks / 2 || i == ticks - 1;
        const auto length = (major ? 1.6f : 1.0f) * (large ? 5.0f : 3.0f);

        juce::Path tick;
        tick.startNewSubPath (onCircle (knob.centre, inner, angle));
        tick.lineTo (onCircle (knob.centre, inner + length, angle));
        const juce::PathStrokeType stroke (major ? 1.4f : 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The shifted dark copy comes first, so the bright tick lies on top of its own shadow.
        g.strokePath (tick, stroke, juce::AffineTransform::translation (0.0f, 0.6f));
        g.setColour (style.tick.withMultipliedAlpha (major ? 1.0f : 0.75f));
        g.strokePath (tick, stroke);
    }

    const auto labelFont = fontFor (typefaces.montserratBold, large ? 11.0f : 9.0f, 0.16f);
    const juce::Rectangle<float> labelArea (knob.centre.x - 50.0f, knob.labelY, 100.0f, large ? 15.0f : 12.0f);
    drawEngravedText (g, knob.label, labelArea, labelFont, style, style.label);
}

void drawFaderSlot (juce::Graphics& g, const PanelArtist::Style& style)
{
    drawRecess (g, faderSlot, 3.0f, juce::Colour (0xff060607), style);

    constexpr int ticks = 11;
    for (int i = 0; i < ticks; ++i)
    {
        // The marks are 187 / 10 = 18.7 units apart. Numbers 0, 5 and 10 are the long ones: top,
        // middle and bottom of the travel.
        const auto y = juce::jmap ((float) i, 0.0f, (float) (ticks - 1), faderTravelTop, faderTravelBottom);
        const bool major = i % 5 == 0;
        const auto length = major ? 8.0f : 5.0f;

        for (auto side : { -1.0f, 1.0f })
        {
            const auto start = faderSlot.getCentreX() + side * 8.0f;
            // The left mark grows away from the slot, so its rectangle has to begin at start -
            // length to keep the width positive. With the slot centred on x 432, the long marks
            // cover 416..424 and 440..448.
            const auto r = juce::Rectangle<float> (side < 0 ? start - length : start, y - 0.5f, length, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillRect (r.translated (0.0f, 0.6f));
            g.setColour (style.tick.withMultipliedAlpha (major ? 1.0f : 0.7f));
            g.fillRect (r);
        }
    }
}

void drawMeterWindows (juce::Graphics& g, const PanelArtist::Style& style, const ArtTypefaces& typefaces)
{
    for (size_t i = 0; i < std::size (meterWindows); ++i)
    {
        const auto& window = meterWindows[i];
        drawRecess (g, window, 5.0f, style.meterWindow, style);

        // A style with a transparent glow colour skips the backlight.
        if (! style.meterGlow.isTransparent())
        {
            // Backlight bleeding round the edges of the LED column.
            for (int ring = 0; ring < 4; ++ring)
            {
                // The rings weaken inwards, from full strength to 0.78, 0.56 and 0.34 of the
                // glow's alpha. A fifth would get 0.12 and a sixth would fall below zero.
                g.setColour (style.meterGlow.withMultipliedAlpha (1.0f - 0.22f * (float) ring));
                g.drawRoundedRectangle (window.reduced (1.5f + (float) ring), 4.0f, 1.0f);
            }
        }

        // Scale marks beside the window, one level with each row of LEDs,
        // the end rows marked longer.
        for (int row = 0; row < meterLedRows; ++row)
        {
            const auto y = firstMeterLedCentreY + (float) row * meterLedPitch;
            const bool end = row == 0 || row == meterLedRows - 1;
            g.setColour (style.tick.withMultipliedAlpha (end ? 0.9f : 0.55f));
            // Marks for the left window start at x 769 and end by 775, inside the gap before the
            // right window at 789.
            g.fillRect (juce::Rectangle<float> (window.getRight() + 4.0f, y - 0.5f, end ? 6.0f : 3.5f, 1.0f));
        }

        // The label box is 10 units wider than the window on both sides. The two boxes span x
        // 699..775 and 779..855, so there is little room to widen them before they meet.
        const juce::Rectangle<float> labelArea (window.getX() - 10.0f, window.getBottom() + 6.0f, window.getWidth() + 20.0f, 12.0f);
        drawEngravedText (g, meterLabels[i], labelArea, fontFor (typefaces.montserratBold, 9.0f, 0.16f), style, style.label);
    }
}

void drawVents (juce::Graphics& g, const PanelArtist::Style& style)
{
    constexpr int rows = 5;
    for (int row = 0; row < rows; ++row)
    {
        // The five slots cover x 492..672 and y 250..326, in the lower part of the section between
        // the dividers at 458 and 702.
        const juce::Rectangle<float> slot (492.0f, 250.0f + (float) row * 18.0f, 180.0f, 4.0f);
        drawRecess (g, slot, 2.5f, juce::Colour (0xff030303), style);
    }
}

void drawSections (juce::Graphics& g, const PanelArtist::Style& style, const ArtTypefaces& typefaces)
{
    // Both styles use a translucent fill here, so the well must be painted before the parts inside
    // it or it would tint them.
    g.setColour (style.wellFill);
    g.fillRoundedRectangle (mainWell, 10.0f);
    engraveRoundedRect (g, mainWell, 10.0f, style);

    for (auto x : sectionDividers)
        engraveVertical (g, x, mainWell.getY() + 12.0f, mainWell.getBottom() - 12.0f, style);

    // Neighbouring edges bound one section: entries 1 and 2 put "DYNAMICS" into x 330..458. The
    // list has to stay one longer than sectionTitles, as the loop reads edges[i + 1].
    const float edges[] = { mainWell.getX(), sectionDividers[0], sectionDividers[1], sectionDividers[2], mainWell.getRight() };
    const auto titleFont = fontFor (typefaces.montserratBold, 8.5f, 0.3f);

    for (size_t i = 0; i < std::size (sectionTitles); ++i)
    {
        const juce::Rectangle<float> area (edges[i], mainWell.getY() + 8.0f, edges[i + 1] - edges[i], 12.0f);
        drawEngravedText (g, sectionTitles[i], area, titleFont, style, style.label.withMultipliedAlpha (0.85f));
    }
}

// Light falling on the plate from above left.
void drawSheen (juce::Graphics& g, const PanelArtist::Style& style)
{
    // A radial gradient centred above the plate, with a radius of about 814 units to its second
    // point. It ends in its own colour at zero alpha, so a warm sheen fades out without turning
    // grey.
    juce::ColourGradient sheen (style.sheen, 260.0f, -120.0f, style.sheen.withAlpha (0.0f), 260.0f + 720.0f, 260.0f, true);
    g.setGradientFill (sheen);
    g.fillAll();
}

juce::Colour brighten (juce::Colour c, float amount)
{
    return c.interpolatedWith (juce::Colours::white, amount);
}
} // namespace

// The mottling, stain tint, scratches and meter glow are not set here and keep the defaults of
// Style.
PanelArtist::Style PanelArtist::modern()
{
    Style s;
    s.plateTop = juce::Colour (0xff2c2e32);
    s.plateBottom = juce::Colour (0xff1b1c1f);
    s.headerTop = juce::Colour (0xf0141517);
    s.headerBottom = juce::Colour (0xf01d1e21);
    s.wellFill = juce::Colours::black.withAlpha (0.14f);
    s.engraveDark = juce::Colour (0xd0050506);
    s.engraveLight = juce::Colour (0x40a0a4ab);
    s.label = juce::Colour (0xffc9ccd1);
    s.tick = juce::Colour (0xffa3a7ae);
    s.logo = juce::Colour (0xffe8e9eb);
    s.accent = juce::Colour (0xffbe1e2c);
    s.trim = juce::Colour (0x5ab4b8bf);
    s.sheen = juce::Colours::white.withAlpha (0.07f);
    s.meterWindow = juce::Colour (0xff08090a);
    s.screwLight = juce::Colour (0xffb9bcc1);
    s.screwDark = juce::Colour (0xff3a3c40);
    s.grainStrength = 5.0f;
    s.vignette = 0.3f;
    s.seed = 0x5eed01;
    return s;
}

// Unlike modern(), this sets the wear fields too: mottling with a stain tint, scratches, and a
// glow round the meters.
PanelArtist::Style PanelArtist::vintage()
{
    Style s;
    s.plateTop = juce::Colour (0xff473727);
    s.plateBottom = juce::Colour (0xff281d15);
    s.headerTop = juce::Colour (0xf0181210);
    s.headerBottom = juce::Colour (0xf0231b16);
    s.wellFill = juce::Colour (0xff0c0704).withAlpha (0.18f);
    s.engraveDark = juce::Colour (0xd0080403);
    s.engraveLight = juce::Colour (0x48c9a27a);
    s.label = juce::Colour (0xffe8d8b4);
    s.tick = juce::Colour (0xffd0a86a);
    s.logo = juce::Colour (0xfff0e2c0);
    s.accent = juce::Colour (0xffd98a2b);
    s.trim = juce::Colour (0xb0b8864a);
    s.sheen = juce::Colour (0xffffd9a0).withAlpha (0.08f);
    s.meterWindow = juce::Colour (0xff0d0805);
    s.meterGlow = juce::Colour (0xffff9a2e).withAlpha (0.16f);
    s.screwLight = juce::Colour (0xffd8bb86);
    s.screwDark = juce::Colour (0xff4a3520);
    s.grainStrength = 4.0f;
    s.mottling = 0.24f;
    s.stainTint = juce::Colour (0xff1a0f08);
    s.scratches = 110;
    s.vignette = 0.42f;
    // One seed drives grain, stains, scratches and screw angles, so a new value changes them all
    // together.
    s.seed = 0x5eed02;
    return s;
}

juce::Image PanelArtist::render (const Style& style, const ArtTypefaces& typefaces)
{
    juce::Image image (juce::Image::ARGB, editorWidth * scale, editorHeight * scale, true);

    {
        // This scope ends the Graphics context before the effects below open the same pixels
        // directly. No scale is set yet, so the gradient runs over the image's height in pixels.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (style.plateTop, 0.0f, 0.0f, style.plateBottom, 0.0f, (float) image.getHeight(), false));
        g.fillAll();
    }

    // Works in image pixels, not editor units: the streak length of 120 looks shorter on the panel
    // as scale grows.
    ArtTextures::applyBrushedGrain (image, style.seed, style.grainStrength, 120);

    // Runs after the grain, so the stains tint the streaks as well. The added 7, like the 3 and 11
    // further down, gives the effect its own random sequence; the grain itself uses seed and seed
    // + 1.
    if (style.mottling > 0.0f)
        ArtTextures::applyMottling (image, ArtTextures::ValueNoise (style.seed + 7, 150.0f, 5), style.mottling, style.stainTint);

    {
        juce::Graphics g (image);
        // From here on, coordinates are editor units, matching the layout tables.
        g.addTransform (juce::AffineTransform::scale ((float) scale));

        // Sheen and scratches belong to the bare plate and come before the header and the printed
        // parts, which then lie over them.
        drawSheen (g, style);

        if (style.scratches > 0)
            ArtTextures::drawScratches (g, { 0.0f, 0.0f, (float) editorWidth, (float) editorHeight }, style.seed + 3,
                                        style.scratches, brighten (style.plateTop, 0.35f).withAlpha (0.22f));

        drawHeader (g, style);
        drawLogo (g, style, typefaces);
        drawSections (g, style, typefaces);

        // The seats follow the sections because their shadows and ticks lie on top of the well.
        for (const auto& knob : knobs)
            drawKnobSeat (g, knob, style, typefaces);

        drawFaderSlot (g, style);
        drawMeterWindows (g, style, typefaces);
        drawVents (g, style);

        juce::Random slots (style.seed + 11);
        const juce::Point<float> screws[] = { { 10.0f, 10.0f }, { 886.0f, 10.0f }, { 10.0f, 374.0f }, { 886.0f, 374.0f } };
        // Half a turn covers every slot direction, as a slot looks the same after 180 degrees. The
        // draws follow the order of the list, so reordering the screws changes their angles.
        for (auto p : screws)
            drawScrew (g, p, slots.nextFloat() * pi, style);
    }

    // Comes last and after the second Graphics context has closed, so lettering, screws and
    // windows darken together with the plate.
    ArtTextures::applyVignette (image, style.vignette);
    return image;
}
