#pragma once

#include "ui/RoundedShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The flat text button of the interface: a rounded (per corner) shape whose
// colour follows the state, the panel role and an animated hover amount; text
// that can cross-fade from an old to a new value; right clicks handed to a
// callback instead of pressing.
class BarButton : public juce::Button, public juce::Timer
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& font);
    ~BarButton() override;

    void setTextInstantly (const juce::String& newText);
    void crossfadeToText (const juce::String& newText);
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);
    // Top-left, top-right, bottom-left, bottom-right.
    const std::array<float, 4>& getCornerRadii() const noexcept { return cornerRadii; }

    void animateHover (float target);
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    float getHoverAmount() const noexcept { return hoverAmount; }
    float getTextFade() const noexcept { return textFade; }
    bool isTextFading() const noexcept { return textFading; }
    const juce::String& getPreviousText() const noexcept { return previousText; }

    const juce::Path& getButtonShape (juce::Rectangle<float> bounds);

    // The colours the current state paints with (hover, role and looks applied).
    struct Look
    {
        juce::Colour fill;
        juce::Colour text;
    };
    Look computeLook() const;

    // Set by the owner right after construction.
    bool lightText = false;
    bool panelStyle = false;
    bool accentHover = false;
    juce::Justification justification { juce::Justification::centred };
    int textInset = 0;
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    static constexpr int animationMs = 250;
    static constexpr int timerIntervalMs = 16;

private:
    juce::Rectangle<int> textArea() const;
    void paintInactiveText (juce::Graphics&, juce::Rectangle<int> area);

    juce::Font font;
    bool selected = false;
    std::array<float, 4> cornerRadii { 6.0f, 6.0f, 6.0f, 6.0f };
    bool rightClickActive = false;

    float hoverAmount = 0.0f, hoverFrom = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;

    juce::String previousText;
    float textFade = 1.0f;
    juce::uint32 textFadeStartMs = 0;
    bool textFading = false;

    RoundedShapeCache shapeCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};

// The text shortened to its longest prefix that fits maxWidth with "..."
// appended; one leading and one trailing space are kept around the result.
juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, float maxWidth);
