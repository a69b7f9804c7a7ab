#pragma once

#include "ArtTypefaces.h"

#include <juce_graphics/juce_graphics.h>

// Renders the editor's background at twice the editor's 896 x 384 size. The
// zones follow the editor's fixed layout: a header band with the logo, the
// gain knobs, the dynamics controls with the ratio fader's slot, the character
// knobs and the two meter windows. Text that the editor draws itself (buttons,
// the ratio label, panel captions) is left out.
class PanelArtist
{
public:
    static constexpr int editorWidth = 896;
    static constexpr int editorHeight = 384;
    static constexpr int scale = 2;

    struct Style
    {
        juce::Colour plateTop, plateBottom;
        juce::Colour headerTop, headerBottom;
        juce::Colour wellFill;
        juce::Colour engraveDark, engraveLight;
        juce::Colour label, tick, logo, accent;
        juce::Colour trim, sheen;
        juce::Colour meterWindow, meterGlow;
        juce::Colour screwLight, screwDark;
        float grainStrength = 4.0f;
        float mottling = 0.0f;
        juce::Colour stainTint;
        int scratches = 0;
        float vignette = 0.25f;
        juce::int64 seed = 1;
    };

    static Style modern();
    static Style vintage();

    static juce::Image render (const Style& style, const ArtTypefaces& typefaces);
};
