/*
 * Draws knobs and a fader thumb onto a copy of the background, in the coordinates of an editor 896
 * units wide. One scale on the graphics context maps these to the background's pixels, a factor of
 * 2 for an image 1792 pixels wide. Proportions from 0 to 1 set the knob angles and the thumb's
 * height.
 */
#include "PreviewComposer.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

void drawKnob (juce::Graphics& g, const juce::Image& knob, juce::Rectangle<float> bounds, float proportion)
{
    // Zero turns the image to 1.25 pi, 0.5 to 2 pi (upright) and 1 to 2.75 pi, three quarters of a
    // turn clockwise.
    const auto angle = 1.25f * pi + proportion * 1.5f * pi;
    const auto s = juce::jmin (bounds.getWidth() / (float) knob.getWidth(), bounds.getHeight() / (float) knob.getHeight());
    // The image's middle moves to the origin first, so that scaling and turning pivot on it.
    g.drawImageTransformed (knob, juce::AffineTransform::translation (-(float) knob.getWidth() * 0.5f, -(float) knob.getHeight() * 0.5f)
                                      .scaled (s)
                                      .rotated (angle)
                                      .translated (bounds.getCentreX(), bounds.getCentreY()));
}
} // namespace

juce::Image PreviewComposer::compose (const Art& art, float knobProportion, float faderProportion)
{
    auto image = art.background.createCopy();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) image.getWidth() / 896.0f));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    drawKnob (g, art.redKnob, { 48, 160, 128, 128 }, knobProportion);
    drawKnob (g, art.redKnob, { 192, 160, 128, 128 }, 1.0f - knobProportion);
    drawKnob (g, art.blackKnob, { 336, 128, 64, 64 }, knobProportion);
    drawKnob (g, art.blackKnob, { 336, 256, 64, 64 }, 0.5f);
    drawKnob (g, art.orangeKnob, { 464, 128, 64, 64 }, 0.0f);
    drawKnob (g, art.orangeKnob, { 544, 128, 64, 64 }, knobProportion);
    drawKnob (g, art.orangeKnob, { 624, 128, 64, 64 }, 1.0f);

    // The ratio fader, as the look-and-feel places its thumb.
    const juce::Rectangle<float> fader (412, 112, 40, 227);
    // Y grows downwards: the thumb's centre runs from 319 at 0 up to 132 at 1, and 0.5 gives
    // 225.5.
    const auto bottom = fader.getBottom() - 20.0f, top = fader.getY() + 20.0f;
    const auto position = bottom + (top - bottom) * faderProportion;
    const auto w2 = (float) art.faderThumb.getWidth() * 0.5f, h2 = (float) art.faderThumb.getHeight() * 0.5f;
    g.drawImage (art.faderThumb, { fader.getX() + (fader.getWidth() - w2) * 0.5f, position - h2 * 0.5f, w2, h2 });
    return image;
}
