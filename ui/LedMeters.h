#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VarkoAudioProcessor;

// Two columns (left and right channel) of 10 round LEDs fed from the
// processor's MeterFeed. Every 16 ms tick applies the meter's ballistics in
// dB, turns the level into a brightness per LED (soft partial LEDs at the
// boundary), smooths each LED and repaints only when one moved.
class LedBar : public juce::Component, public juce::Timer
{
public:
    static constexpr int numLeds = 10;
    static constexpr int numColumns = 2;
    static constexpr int timerIntervalMs = 16;
    static constexpr int staleTickLimit = 5;

    using Thresholds = std::array<float, numLeds>;
    using Levels = std::array<float, numLeds>;

    ~LedBar() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    float getDisplayLevelDb (int column) const { return displayLevelDb[(size_t) column]; }
    float getLedLevel (int column, int led) const { return ledLevel[(size_t) column][(size_t) led]; }
    juce::Rectangle<float> getLedBounds (int column, int led);

    // One column's LED brightnesses moved towards the level x; returns whether
    // any LED changed by more than 0.003. Shared by both meters.
    static bool updateLedLevels (float x, const Thresholds& thresholds, Levels& levels, bool gainReductionMode);
    static float partialLedLevel (float fraction);
    static void drawLed (juce::Graphics&, juce::Rectangle<float> r, juce::Colour colour, float brightness);

    static constexpr juce::uint32 ledBodyColour = 0xFF404143;
    static constexpr juce::uint8 ledBodyAlpha = 0xE6;

protected:
    struct Config
    {
        Thresholds thresholds;
        float initialLevelDb;
        float silentLevelDb; // what a stale or broken feed reads as
        float minimumDb, maximumDb;
        bool gainReductionMode;
    };

    LedBar (VarkoAudioProcessor& processor, const Config& config);

    virtual juce::Colour colourForLed (int led) const = 0;

private:
    float readFeed (int channel) const;
    float sanitise (float value) const;
    float applyBallistics (float current, float incoming) const;
    void layoutLeds();

    VarkoAudioProcessor& processor;
    const Config config;
    std::array<float, numColumns> displayLevelDb {};
    std::array<std::array<juce::Rectangle<float>, numLeds>, numColumns> ledBounds {};
    bool layoutValid = false;
    std::array<Levels, numColumns> ledLevel {};
    int lastUpdateCount = 0;
    int staleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBar)
};

// Gain reduction: LED 0 at the top, reduction fills downwards, all amber.
class GRLedBar : public LedBar
{
public:
    explicit GRLedBar (VarkoAudioProcessor& processor);

    static constexpr juce::uint32 amber = 0xFFF5BF4D;
    static constexpr float recoveryDbPerTick = 0.6f;

protected:
    juce::Colour colourForLed (int) const override { return juce::Colour (amber); }
};

// Output peak: LED 0 at the bottom, level fills upwards; off-white, then
// orange, with a red top LED.
class PeakLedBar : public LedBar
{
public:
    explicit PeakLedBar (VarkoAudioProcessor& processor);

    static constexpr juce::uint32 offWhite = 0xFFF1EEE7;
    static constexpr juce::uint32 orange = 0xFFEC6020;
    static constexpr juce::uint32 red = 0xFFBE1E2D;
    static constexpr float fallDbPerTick = 1.3125f;

protected:
    juce::Colour colourForLed (int led) const override;
};
