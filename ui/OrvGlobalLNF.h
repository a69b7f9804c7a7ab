#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Maps every font to one of the embedded typefaces; the base of the
// look-and-feels that draw text.
class OrvGlobalLNF : public juce::LookAndFeel_V4
{
public:
    OrvGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvGlobalLNF)
};
