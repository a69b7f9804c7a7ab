#include "editor/VarkoAudioProcessorEditor.h"

// Commands, shortcuts and button actions. Every entry point does nothing once
// the editor is closing.

void VarkoAudioProcessorEditor::buttonClicked (juce::Button*)
{
    if (closing.load())
        return;
}

bool VarkoAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

void VarkoAudioProcessorEditor::handleCommandMessage (int)
{
    if (closing.load())
        return;
}

void VarkoAudioProcessorEditor::syncShortcutsButton()
{
    shortcutsButton.setToggleState (processor.getShortcutsEnabled(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

void VarkoAudioProcessorEditor::showSlotMenu (int, juce::Component&)
{
}
