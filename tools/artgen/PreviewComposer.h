#pragma once

#include <juce_graphics/juce_graphics.h>

// A mock-up of the editor for judging the artwork: the background with the
// knobs turned to sample positions and the fader thumb placed, both at the
// bounds the editor gives its controls, drawn at the background's resolution.
class PreviewComposer
{
public:
    struct Art
    {
        juce::Image background, redKnob, orangeKnob, blackKnob, faderThumb;
    };

    static juce::Image compose (const Art& art, float knobProportion, float faderProportion);
};
