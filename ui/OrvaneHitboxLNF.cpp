/*
 * Paints a button's rounded tint, with a strength taken from the button's own hover level or,
 * without one, from its highlighted and down flags.
 */
#include "ui/OrvaneHitboxLNF.h"

void OrvaneHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float level = 0.0f;

    if (auto* source = dynamic_cast<HoverLevelSource*> (&button))
    {
        level = source->getHoverLevel();
        if (level <= 0.001f)
            return;
    }
    else
    {
        if (! (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
            return;
        level = 1.0f;
    }

    // Full level gives alpha 204 and level 0.5 gives 102. The cast picks the 0 to 255 overload of
    // withAlpha, not the 0 to 1 float one.
    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (level * 0.8f * 255.0f));
    g.setColour (juce::Colour (tintColour).withAlpha (alpha));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), cornerRadius);
}
