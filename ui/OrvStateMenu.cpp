/*
 * Builds a four-row menu whose buttons each run a caller's action and then the dismiss callback.
 * The constructor passes every button through setupMenuButton, which styles it and wraps its
 * action in a click handler. Rounding the top corners of the first row and the bottom corners of
 * the last makes the stack look like one block.
 */
#include "ui/OrvStateMenu.h"

#include "ui/FontMakers.h"

namespace OrvDialog
{
OrvStateMenu::OrvStateMenu (const juce::String& firstRowText, bool pasteEnabled, std::function<void()> onFirstRow,
                            std::function<void()> onCopy, std::function<void()> onPaste,
                            std::function<void()> onReset, std::function<void()> dismiss)
    : firstRowButton (firstRowText, makeMontserratMediumFont (18.0f)),
      copyButton ("Copy state", makeMontserratMediumFont (18.0f)),
      pasteButton ("Paste state", makeMontserratMediumFont (18.0f)),
      resetButton ("Reset to default", makeMontserratMediumFont (18.0f)),
      onDismiss (std::move (dismiss))
{
    setOpaque (false);

    setupMenuButton (firstRowButton, std::move (onFirstRow), true, true, false, false);
    setupMenuButton (copyButton, std::move (onCopy), false, false, false, false);
    setupMenuButton (pasteButton, std::move (onPaste), false, false, false, false);
    setupMenuButton (resetButton, std::move (onReset), false, false, true, true);

    pasteButton.setEnabled (pasteEnabled);
}

void OrvStateMenu::setupMenuButton (BarButton& button, std::function<void()> action, bool topLeft, bool topRight,
                                    bool bottomLeft, bool bottomRight)
{
    addAndMakeVisible (button);
    button.lightText = true;
    button.justification = juce::Justification::centredLeft;
    button.textInset = 16;

    const auto radius = [] (bool rounded) { return rounded ? 12.0f : 0.0f; };
    button.setCornerRadii (radius (topLeft), radius (topRight), radius (bottomLeft), radius (bottomRight));

    juce::Component::SafePointer<OrvStateMenu> weakMenu (this);

    button.onClick = [weakMenu, action = std::move (action)]
    {
        // The action may delete the menu, and this function object with it:
        // work only on locals from here on.
        auto menu = weakMenu;
        auto rowAction = action;

        if (rowAction != nullptr)
            rowAction();

        // A null pointer means the action has already deleted the menu, so the dismiss callback is
        // skipped.
        if (menu == nullptr)
            return;

        // Copied because dismissing may delete the menu, and its onDismiss member with it, during
        // the call.
        auto dismiss = menu->onDismiss;

        if (dismiss != nullptr)
            dismiss();
    };
}

void OrvStateMenu::resized()
{
    auto remaining = getHeight();
    auto y = 0;

    for (auto* row : { &firstRowButton, &copyButton, &pasteButton, &resetButton })
    {
        // Rows are cut off at the bottom when space runs short: a height of 100 gives rows of 32,
        // 32, 32 and 4.
        const auto h = juce::jmin (remaining, rowHeight);
        row->setBounds (0, y, getWidth(), h);
        y += h;
        remaining -= h;
    }
}
} // namespace OrvDialog
