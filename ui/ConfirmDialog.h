#pragma once

#include "ui/BarButton.h"
#include "ui/ModalMessageLabel.h"
#include "ui/OrvModalContent.h"

#include <functional>

namespace OrvDialog
{
// A question or a notice: title, message and one or two buttons.
class ConfirmContent : public OrvModalContent
{
public:
    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& primaryText,
                    const juce::String& secondText);

    void resized() override;

    juce::Label brandLabel;
    juce::Label titleLabel;
    Orvane::ui::ModalMessageLabel messageLabel;
    BarButton primaryButton;
    BarButton secondButton;

    static constexpr int width = 480;
    static constexpr int minimumHeight = 180;
    static constexpr int maximumHeight = 360;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};

// Shows a confirm dialog in owner (an OverlayHost). onResult receives 1 from
// the primary button or Return, 0 from the second button or Escape, exactly
// once; nothing when the owner is gone. An empty secondText gives a notice
// with one button; an empty primaryText reads "OK".
void showConfirmDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                        const juce::String& primaryText, const juce::String& secondText,
                        std::function<void (int result)> onResult);

void configureConfirmDialog (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish);
} // namespace OrvDialog
