/*
 * Lets a callback replace the normal Return handling.
 */
#include "ui/OrvDialogTextEditor.h"

namespace OrvDialog
{
void OrvDialogTextEditor::returnPressed()
{
    if (onReturnKey != nullptr)
    {
        // The copy survives even if the action replaces onReturnKey or deletes the field.
        auto action = onReturnKey;
        action();
        return;
    }

    juce::TextEditor::returnPressed();
}
} // namespace OrvDialog
