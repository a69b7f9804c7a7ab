#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The compact control for one side-chain filter frequency: a rounded bar that
// shows the filter's name with its frequency or OFF, changed by dragging,
// scrolling or double-clicking (OFF), whose fill tells at a glance whether the
// filter is on. It knows nothing of parameters: it works on a value in hertz,
// where any value outside its range means OFF, and reaches the outside world
// only through four hooks. Colour and text changes crossfade over 250 ms.
class ScFilterControl : public juce::Component, public juce::Timer
{
public:
    using ValueGetter = std::function<float()>;
    using ValueSetter = std::function<void (float)>;
    using GestureHook = std::function<void()>;

    static constexpr int timerIntervalMs = 16;
    static constexpr double crossfadeMs = 250.0;

    static constexpr juce::uint32 onColour = 0xFFBE1E2C;
    static constexpr juce::uint32 onHoverColour = 0xFFB84444;
    static constexpr juce::uint32 offColour = 0xFF2D2D2D;
    static constexpr juce::uint32 offHoverColour = 0xFF4C4C4C;

    ScFilterControl() = default;

    void configure (const juce::String& newName, float newMinimum, float newMaximum, float newStep,
                    bool valuesAboveMaximumAreOff, bool textInKilohertz);

    // Installs the hooks (an empty getter reads as OFF, empty setters and
    // gesture hooks are skipped), shows the current state without a fade and
    // starts the repaint timer that lets outside changes show up.
    void setHooks (ValueGetter getter, ValueSetter setter, GestureHook begin, GestureHook end);

    // Snaps to the step grid from the minimum and stores the result; a value
    // past the OFF side of the range turns the filter off, one past the other
    // side is held at that end.
    void setValueSnapped (float hz);
    void setOff();

    void refreshVisualState();
    void advanceAnimations();
    juce::String getValueText (float hz) const;

    juce::Colour getShownColour() const { return shownColour; }
    juce::Colour getTargetColour() const { return targetColour; }
    const juce::String& getCurrentText() const { return currentText; }
    const juce::String& getPreviousText() const { return previousText; }
    float getTextFadeProgress() const { return textFadeProgress; }
    bool isColourFading() const { return colourFading; }
    bool isTextFading() const { return textFading; }
    bool isDragging() const { return dragging; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void timerCallback() override;

private:
    bool isInRange (float hz) const { return minimum <= hz && hz <= maximum; }
    float readValue() const { return getValue ? getValue() : 0.0f; }
    float relativeEditBase (float hz) const;
    juce::Colour colourForState() const;
    void begin() const;
    void end() const;

    juce::String name;
    float minimum = 10.0f, maximum = 250.0f;
    float step = 1.0f;
    bool offAboveMaximum = false;
    bool showKilohertz = false;

    ValueGetter getValue;
    ValueSetter setValue;
    GestureHook beginGesture, endGesture;

    bool dragging = false;
    float dragStartValue = 0.0f;

    juce::Colour shownColour { offColour }, fromColour { offColour }, targetColour { offColour };
    juce::String previousText, currentText;
    double colourFadeStartMs = 0.0, textFadeStartMs = 0.0;
    float textFadeProgress = 1.0f;
    bool colourFading = false, textFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScFilterControl)
};

// The editor's two strips: the side-chain high-pass (10..250 Hz in 1 Hz
// steps, OFF below) and low-pass (1..20 kHz in 100 Hz steps, OFF above, text
// in kilohertz).
void configureAsSideChainHighPass (ScFilterControl& strip);
void configureAsSideChainLowPass (ScFilterControl& strip);
