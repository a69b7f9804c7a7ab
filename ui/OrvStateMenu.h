#pragma once

#include "ui/BarButton.h"

#include <functional>

namespace OrvDialog
{
// The menu under the A and B buttons: four stacked rows forming one rounded
// block. A click on a row runs its action, then closes the menu.
class OrvStateMenu : public juce::Component
{
public:
    OrvStateMenu (const juce::String& firstRowText, bool pasteEnabled, std::function<void()> onFirstRow,
                  std::function<void()> onCopy, std::function<void()> onPaste, std::function<void()> onReset,
                  std::function<void()> onDismiss);

    void resized() override;

    BarButton firstRowButton;
    BarButton copyButton;
    BarButton pasteButton;
    BarButton resetButton;
    std::function<void()> onDismiss;

    static constexpr int rowHeight = 32;

private:
    void setupMenuButton (BarButton& button, std::function<void()> action, bool topLeft, bool topRight,
                          bool bottomLeft, bool bottomRight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvStateMenu)
};
} // namespace OrvDialog
