#pragma once

#include "ui/RoundedShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// A tinted, optionally rounded layer faded through its component alpha: a
// brief flash of one or more pulses, a fade-in that holds, or a fade-out that
// ends hidden. It never takes mouse clicks. Each timer tick advances the fade
// by a fixed 1/60 s, so a late timer makes the fade slower, never jumpier.
class EphemeralOverlay : public juce::Component, public juce::Timer
{
public:
    enum class FadeMode
    {
        Flash = 0,
        FadeInHold = 1,
        FadeOut = 2
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    void setTintColour (juce::Colour colour);
    void setCornerRadius (float radius);
    void setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight);

    void fadeIn (float targetAlpha);
    void fadeOut();
    void flash (int fadeInMs, int fadeOutMs, float alpha, int pulses);

    FadeMode getFadeMode() const noexcept { return fadeMode; }
    juce::Colour getTintColour() const noexcept { return tint; }

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    static constexpr float tickSeconds = 1.0f / 60.0f;
    static constexpr int timerIntervalMs = 16;
    static constexpr int holdFadeMs = 250;

private:
    void startRunning();
    void applyAlpha (float alpha);

    FadeMode fadeMode = FadeMode::Flash;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    float elapsedSeconds = 0.0f;
    int phase = 0;
    int pulsesLeft = 0;
    std::array<float, 4> cornerRadii { 8.0f, 8.0f, 8.0f, 8.0f };
    juce::Colour tint { 0x33FFFFFF };

    RoundedShapeCache pathCache;

    static constexpr int fadingIn = 0;
    static constexpr int fadingOut = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
