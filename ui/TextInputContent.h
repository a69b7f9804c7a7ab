#pragma once

#include "ui/BarButton.h"
#include "ui/ModalMessageLabel.h"
#include "ui/OrvDialogTextEditor.h"
#include "ui/OrvModalContent.h"

#include <functional>

namespace OrvDialog
{
// A dialog with a title, a message, a one-line text field and two buttons;
// the subclass names the primary button and lays the parts out.
class TextInputContent : public OrvModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    bool submitsOnReturn() override { return true; }

    std::function<void()> onSubmit;

    juce::Label brandLabel;
    juce::Label titleLabel;
    Orvane::ui::ModalMessageLabel messageLabel;
    OrvDialogTextEditor textEditor;
    BarButton primaryButton;
    BarButton cancelButton;

private:
    void setUpTextEditor (const juce::String& initialText);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace OrvDialog
