#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Orvane::ui
{
// A transparent full-size overlay that owns one content component, darkens
// everything beneath it with a black scrim and fades content and scrim in on
// open() and out on close(). Stacked hosts of one parent pass the scrim between
// them so exactly one of them paints it and the darkening never doubles.
class ModalTransitionHost : public juce::Component,
                            public juce::Timer
{
public:
    explicit ModalTransitionHost (std::unique_ptr<juce::Component> contentToOwn);
    ~ModalTransitionHost() override;

    // Call once, after the host has been added to its parent and sized.
    void open();

    // Starts the fade-out; completion runs once when it ends. Only the first
    // call counts: later completions are destroyed without being called.
    void close (std::function<void()> completion);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::Component* getContent() const noexcept { return content.get(); }
    float getScrimLevel() const noexcept { return scrimLevel; }
    bool isHoldingScrim() const noexcept { return holdsScrim; }
    bool hasStartedClosing() const noexcept { return isClosing; }

    static constexpr int fadeDurationMs = 250;
    static constexpr int frameIntervalMs = 16;
    static constexpr float fullScrimOpacity = 0.55f;

private:
    void takeScrimFromSiblings();
    void handScrimToSibling();
    void startFade();

    std::unique_ptr<juce::Component> content;
    std::function<void()> onClosed;
    juce::uint32 fadeStartMs = 0;
    float closeStartAlpha = 0.0f;
    float scrimStart = 0.0f;
    float scrimLevel = 0.0f;
    bool isClosing = false;
    bool holdsScrim = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Orvane::ui
