#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrvDialog
{
// The width in whole pixels of the glyphs of text set on one line in the
// font; whitespace at the ends does not count.
int measureTextWidth (const juce::String& text, const juce::Font& font);
} // namespace OrvDialog
