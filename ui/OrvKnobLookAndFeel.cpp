/*
 * Draws sliders from embedded images chosen by a property on each slider. The property is looked
 * up as a key in the image map: knob images are rotated, the "slider" image is moved along a
 * vertical track, and a key without a valid image falls back to the stock drawing. A rotary slider
 * can therefore look like a fader, since its drawing is passed on to the linear routine.
 */
#include "ui/OrvKnobLookAndFeel.h"

#include <BinaryData.h>

namespace
{
juce::Image loadEmbeddedImage (const void* data, int size)
{
    // The image cache shares one decoded image between callers that pass the same data.
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

OrvKnobLookAndFeel::OrvKnobLookAndFeel()
{
    images["red"] = loadEmbeddedImage (BinaryData::VARKO_KNOB_RED_png, BinaryData::VARKO_KNOB_RED_pngSize);
    images["orange"] = loadEmbeddedImage (BinaryData::VARKO_KNOB_ORANGE_png, BinaryData::VARKO_KNOB_ORANGE_pngSize);
    images["black"] = loadEmbeddedImage (BinaryData::VARKO_KNOB_BLACK_png, BinaryData::VARKO_KNOB_BLACK_pngSize);
    images["slider"] = loadEmbeddedImage (BinaryData::VARKO_SLIDER_png, BinaryData::VARKO_SLIDER_pngSize);
}

OrvKnobLookAndFeel::~OrvKnobLookAndFeel()
{
    images.clear();
}

// An unknown key gives an invalid image, which callers must check for before drawing.
juce::Image OrvKnobLookAndFeel::getKnobImage (const juce::String& key) const
{
    const auto found = images.find (key);
    return found != images.end() ? found->second : juce::Image();
}

juce::String OrvKnobLookAndFeel::knobTypeOf (const juce::Slider& slider)
{
    return slider.getProperties()[knobTypeProperty].toString();
}

void OrvKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    const auto key = knobTypeOf (slider);
    const auto image = getKnobImage (key);

    if (! image.isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                                rotaryEndAngle, slider);
        return;
    }

    if (key == "slider")
    {
        // Turns the proportion into a pixel position, leaving a thumb radius free at both ends.
        // With y = 0, height 100 and radius 10 the travel runs from 90 up to 10, so 0.25 lands on
        // 70.
        const auto thumbRadius = (float) getSliderThumbRadius (slider);
        const auto bottom = (float) (y + height) - thumbRadius;
        const auto top = (float) y + thumbRadius;
        const auto position = bottom + (top - bottom) * sliderPosProportional;
        drawLinearSlider (g, x, y, width, height, position, bottom, top, juce::Slider::LinearVertical, slider);
        return;
    }

    const auto imageWidth = (float) image.getWidth();
    const auto imageHeight = (float) image.getHeight();
    // The smaller ratio keeps the whole image within the area without distortion: 200 by 200
    // pixels in a 50 by 60 area gives 0.25.
    const auto scale = juce::jmin ((float) height / imageHeight, (float) width / imageWidth);
    const auto angle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional;

    // The order matters: the image centre is moved to the origin first, so that scaling and
    // rotation act around it, and only then to the middle of the area.
    const auto transform = juce::AffineTransform::translation (-imageWidth / 2.0f, -imageHeight / 2.0f)
                               .scaled (scale)
                               .rotated (angle)
                               .translated ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);

    if (g.isClipEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
}

void OrvKnobLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Sliders of other types keep the stock linear look.
    if (knobTypeOf (slider) != "slider")
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const auto image = getKnobImage ("slider");
    if (! image.isValid())
        return;

    // The thumb is drawn at half the image's pixel size, centred on the position.
    const auto thumbWidth = (float) image.getWidth() / 2.0f;
    const auto thumbHeight = (float) image.getHeight() / 2.0f;

    // Keeps the thumb inside the area: with y = 0, height 100 and a thumb 40 high, position 90
    // would put its top at 70, so it is held at 60.
    auto top = sliderPos - thumbHeight / 2.0f;
    top = top < (float) y ? (float) y : juce::jmin (top, (float) (y + height) - thumbHeight);

    const auto left = (float) x + ((float) width - thumbWidth) / 2.0f;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, juce::Rectangle<float> (left, top, thumbWidth, thumbHeight), juce::RectanglePlacement::stretchToFit);
}

// Must agree with the half-size thumb in drawLinearSlider, since the fader's travel is shortened
// by this radius. An image of 40 by 80 pixels is drawn 20 by 40, and half of its longer side gives
// a radius of 20.
int OrvKnobLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    if (knobTypeOf (slider) == "slider")
    {
        const auto image = getKnobImage ("slider");
        if (image.isValid())
            return juce::jmax (2, juce::roundToInt (juce::jmax (image.getWidth() / 2.0f, image.getHeight() / 2.0f) / 2.0f));
    }

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}
