/*
 * Paints the thumb from back to front: shadow, cap, ridges, index line, then edge light and
 * outline. The order matters, as later layers cover the rough edges of earlier ones.
 */
#include "FaderThumbArtist.h"

juce::Image FaderThumbArtist::render()
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    // The cap covers x 3..77 and y 3..44 of the 80 x 48 image. Its shadow reaches down to y 47, so
    // the larger bottom margin keeps it from being cut off.
    const auto body = juce::Rectangle<float> (3.0f, 3.0f, (float) width - 6.0f, (float) height - 7.0f);
    const auto corner = 7.0f;

    // A contact shadow inside the image margin, below the cap.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (body.translated (0.0f, 2.5f).expanded (1.0f, 0.5f), corner + 1.0f);

    juce::ColourGradient fill (juce::Colour (0xff55585d), body.getX(), body.getY(),
                               juce::Colour (0xff17181a), body.getX(), body.getBottom(), false);
    // Two stops close together make a quick change of tone around the middle of the cap.
    fill.addColour (0.48, juce::Colour (0xff2e3034));
    fill.addColour (0.52, juce::Colour (0xff26282b));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (body, corner);

    // Grip ridges above and below the index line.
    const auto centreY = body.getCentreY();
    for (int i = 1; i <= 3; ++i)
    {
        for (auto sign : { -1.0f, 1.0f })
        {
            // Ridges lie 10, 15 and 20 units from the centre. On both sides the light strip is
            // below the dark one, as the light comes from above.
            const auto y = centreY + sign * (5.0f + 5.0f * (float) i);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRect (juce::Rectangle<float> (body.getX() + 8.0f, y - 1.0f, body.getWidth() - 16.0f, 1.5f));
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.fillRect (juce::Rectangle<float> (body.getX() + 8.0f, y + 0.5f, body.getWidth() - 16.0f, 1.0f));
        }
    }

    // Index line.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The dark band is 6 units high and the bright one 3, leaving a border of 1.5 above and below.
    g.fillRect (juce::Rectangle<float> (body.getX() + 1.0f, centreY - 3.0f, body.getWidth() - 2.0f, 6.0f));
    g.setColour (juce::Colour (0xfff4eee2));
    g.fillRect (juce::Rectangle<float> (body.getX() + 1.0f, centreY - 1.5f, body.getWidth() - 2.0f, 3.0f));

    // Lit top edge and a dark outline.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.drawRoundedRectangle (body.reduced (1.0f).withTrimmedBottom (body.getHeight() * 0.5f), corner - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawRoundedRectangle (body, corner, 1.2f);
    return image;
}
