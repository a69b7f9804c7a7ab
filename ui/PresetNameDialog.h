#pragma once

#include "ui/TextInputContent.h"

#include <functional>

namespace OrvDialog
{
// Asks for a preset name: a text field prefilled with a suggestion, SAVE and CANCEL.
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    void resized() override;

    static constexpr int width = 640;
    static constexpr int height = 224;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};

// Shows the preset-name dialog in owner (an OverlayHost). onResult receives
// 1 from SAVE or Return, 0 from CANCEL or Escape, with the field's text at
// that moment, exactly once; nothing when the owner is gone.
void showPresetNameDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                           const juce::String& initialText,
                           std::function<void (int result, const juce::String& text)> onResult);

void configurePresetNameDialog (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish);

// Gives the text field the focus with its whole text selected, if it still exists.
void focusDialogTextEditor (juce::Component::SafePointer<juce::TextEditor> textEditor);
} // namespace OrvDialog
