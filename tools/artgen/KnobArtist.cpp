/*
 * Draws a knob in three layers: a ridged grip, a shaded cap over its middle and a pointer on top.
 * render() derives the radii from the image size and passes them to the layer functions, so one
 * style can be drawn at another size by changing just that field. The named styles differ in size,
 * cap and pointer colours and ridge count, and share their grip colours.
 */
#include "KnobArtist.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Needs inner to be smaller than outer, since their ratio serves both as the hole in the ridge
// segments and as a gradient position.
void drawGrip (juce::Graphics& g, juce::Point<float> centre, float outer, float inner, const KnobArtist::Style& style)
{
    g.setColour (style.gripDark);
    g.fillEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre));

    // Knurled edge: narrow raised ridges with a lit flank and a shaded flank.
    const auto ridgeWidth = 2.0f * pi / (float) style.gripRidges;

    for (int i = 0; i < style.gripRidges; ++i)
    {
        const auto a = (float) i * ridgeWidth;
        juce::Path ridge;
        ridge.addPieSegment (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre),
                             a, a + ridgeWidth * 0.45f, inner / outer);
        g.setColour (style.gripLight);
        g.fillPath (ridge);
    }

    // Soft rounding of the grip's outer rim.
    juce::ColourGradient rim (juce::Colours::transparentBlack, centre, juce::Colours::black.withAlpha (0.55f),
                              centre.translated (outer, 0.0f), true);
    // This stop keeps the gradient clear up to the inner radius, so the darkening is confined to
    // the ridged ring.
    rim.addColour (inner / outer, juce::Colours::transparentBlack);
    g.setGradientFill (rim);
    g.fillEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre));

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The diameter is one pixel less, so the outer side of the stroke ends on the grip's edge.
    g.drawEllipse (juce::Rectangle<float> (outer * 2.0f - 1.0f, outer * 2.0f - 1.0f).withCentre (centre), 1.0f);
}

void drawCap (juce::Graphics& g, juce::Point<float> centre, float radius, const KnobArtist::Style& style)
{
    const auto bounds = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // The gradient spreads evenly from the centre; an offset highlight would turn along with the
    // knob.
    juce::ColourGradient body (style.capCentre, centre, style.capEdge, centre.translated (radius, 0.0f), true);
    body.addColour (0.7, style.capCentre.interpolatedWith (style.capEdge, 0.45f));
    g.setGradientFill (body);
    g.fillEllipse (bounds);

    // Spun-metal rings: faint concentric lines, alternately lighter and darker.
    for (float r = radius * 0.08f; r < radius * 0.96f; r += juce::jmax (0.75f, radius * 0.018f))
    {
        // On the 256-pixel knob r * 7 grows by about 11 per ring, an odd step, so the shade flips
        // from one ring to the next.
        const bool light = juce::roundToInt (r * 7.0f) % 2 == 0;
        g.setColour (light ? juce::Colours::white.withAlpha (0.035f) : juce::Colours::black.withAlpha (0.05f));
        g.drawEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre), 0.6f);
    }

    // Bevel between cap and grip.
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawEllipse (bounds.reduced (0.75f), 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (bounds.expanded (0.6f), 1.0f);
}

// On the 256-pixel knob outer is 104, so the pointer is 8.84 wide and runs from y 29.3 to 91.3,
// crossing from the grip onto the cap. The minimum width takes effect on knobs with an outer
// radius below about 29.
void drawPointer (juce::Graphics& g, juce::Point<float> centre, float capRadius, float outer, const KnobArtist::Style& style)
{
    const auto width = juce::jmax (2.5f, outer * 0.085f);
    const auto top = centre.y - outer + width * 0.6f;
    const auto bottom = centre.y - capRadius * 0.42f;

    juce::Path line;
    line.addRoundedRectangle (juce::Rectangle<float> (centre.x - width * 0.5f, top, width, bottom - top), width * 0.5f);

    g.setColour (style.pointerOutline);
    // The outline goes first: the fill then hides the inner half of the stroke and leaves a rim
    // outside the pointer.
    g.strokePath (line, juce::PathStrokeType (juce::jmax (1.0f, width * 0.3f)));
    g.setColour (style.pointer);
    g.fillPath (line);
}
KnobArtist::Style makeStyle (int size, juce::uint32 capCentre, juce::uint32 capEdge,
                             juce::uint32 pointer, juce::uint32 pointerOutline, int gripRidges)
{
    KnobArtist::Style s;
    s.size = size;
    s.capCentre = juce::Colour (capCentre);
    s.capEdge = juce::Colour (capEdge);
    s.gripLight = juce::Colour (0xff3a3b3f);
    s.gripDark = juce::Colour (0xff111214);
    s.pointer = juce::Colour (pointer);
    s.pointerOutline = juce::Colour (pointerOutline);
    s.gripRidges = gripRidges;
    return s;
}
} // namespace

KnobArtist::Style KnobArtist::red()
{
    return makeStyle (256, 0xffd23a40, 0xff7c1016, 0xfff4eee2, 0xaa2a0507, 60);
}

KnobArtist::Style KnobArtist::orange()
{
    return makeStyle (128, 0xfff5a146, 0xffa85210, 0xff17120e, 0x66ffe2b8, 36);
}

KnobArtist::Style KnobArtist::black()
{
    return makeStyle (128, 0xff404246, 0xff141517, 0xfff4eee2, 0xaa000000, 36);
}

juce::Image KnobArtist::render (const Style& style)
{
    juce::Image image (juce::Image::ARGB, style.size, style.size, true);
    juce::Graphics g (image);

    const auto half = (float) style.size * 0.5f;
    const juce::Point<float> centre (half, half);
    // For a size of 256 this gives 128 * 0.8125 = 104, with a cap radius of 87.4 and a clear
    // margin of 24 pixels.
    const auto outer = half * outerRadiusFraction;
    const auto capRadius = outer * 0.84f;

    // The ridges start 2% outside the cap, which leaves a thin dark ring of grip between them.
    drawGrip (g, centre, outer, capRadius * 1.02f, style);
    drawCap (g, centre, capRadius, style);
    drawPointer (g, centre, capRadius, outer, style);
    return image;
}
