#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OrvDialog
{
// The dialogs' text field: Return runs onReturnKey when one is set.
class OrvDialogTextEditor : public juce::TextEditor
{
public:
    OrvDialogTextEditor() = default;

    void returnPressed() override;

    std::function<void()> onReturnKey;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDialogTextEditor)
};
} // namespace OrvDialog
