#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// For invisible hit-box buttons: no text, only a dark rounded tint while the
// button is under the mouse or held.
class OrvaneHitboxLNF : public juce::LookAndFeel_V4
{
public:
    // A button that animates its own glow implements this; the tint then
    // follows that level instead of the plain highlighted/down state.
    class HoverLevelSource
    {
    public:
        virtual ~HoverLevelSource() = default;
        virtual float getHoverLevel() const = 0;
    };

    OrvaneHitboxLNF() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    static constexpr juce::uint32 tintColour = 0xFF1C1C1C;
    static constexpr float cornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneHitboxLNF)
};
