#pragma once

#include "ui/OrvGlobalLNF.h"

#include <map>

// The editor's look-and-feel: draws knobs and the fader thumb from the
// embedded images chosen by a slider's "knob_type" property ("red", "orange",
// "black" or "slider"). Sliders without one are drawn as LookAndFeel_V4 does.
class OrvKnobLookAndFeel : public OrvGlobalLNF
{
public:
    OrvKnobLookAndFeel();
    ~OrvKnobLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr const char* knobTypeProperty = "knob_type";

    // The image for a "knob_type" key; null when there is none.
    juce::Image getKnobImage (const juce::String& key) const;

private:
    static juce::String knobTypeOf (const juce::Slider& slider);

    std::map<juce::String, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvKnobLookAndFeel)
};
