#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace orvAaxAutomation
{
// The component property that tags a control with its parameter index.
const juce::Identifier& automationParameterProperty();

// Ctrl and a Windows key held, Shift up, and neither the right nor the middle
// mouse button down (Alt does not matter), read live from the system.
bool isAutomationClickModifier();

// Base class of the plug-in editor. Inside an AAX host it covers itself with a
// transparent shield that catches only the automation click (Ctrl+Windows and
// the left button) over a tagged control and reports that control's parameter
// to the host through getControlParameterIndex. Elsewhere it adds nothing.
class Editor : public juce::AudioProcessorEditor
{
public:
    class GestureShield : public juce::Component, public juce::ComponentListener
    {
    public:
        explicit GestureShield (Editor& owner);

        bool hitTest (int x, int y) override;
        void mouseDown (const juce::MouseEvent&) override;
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged (juce::Component&) override;

        // The parameter index of the tagged control at a point in shield
        // coordinates, if there is one that can be automated.
        std::pair<bool, int> findParameterIndexAt (juce::Point<int> point);

        int getFoundParameterIndex() const noexcept { return foundParameterIndex; }

    private:
        int validatedIndex (const juce::var& tag) const;

        Editor& owner;
        int foundParameterIndex = -1;
        bool searching = false;
        bool raising = false;
    };

    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    int getControlParameterIndex (juce::Component&) override;

    // Tags a bound control with its parameter's index (AAX only; automatable
    // parameters only).
    void tagAutomatableControl (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                                const juce::String& parameterId);

    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    bool isAax() const noexcept;

    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace orvAaxAutomation
