/*
 * Lays the text out as a single line of glyphs and rounds their bounding width up.
 */
#include "ui/MeasureTextWidth.h"

namespace OrvDialog
{
int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e10f, false);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}
} // namespace OrvDialog
