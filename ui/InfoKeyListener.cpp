/*
 * Maps key presses to editor commands and sends them straight to the editor component. keyPressed
 * checks the target first, then asks commandForKey; returning false leaves the key for other
 * handlers.
 */
#include "ui/InfoKeyListener.h"

#include "ui/EditorCommandIds.h"

namespace OrvDialog
{
namespace
{
struct LetterCommand
{
    juce::juce_wchar letter;
    int commandId;
};

// No entry may use id 0, which commandForKey returns for an unmatched key.
constexpr LetterCommand letterCommands[] {
    { 'I', EditorCommandIds::toggleAdvancedPanel },
    { 'A', EditorCommandIds::switchSlot },
    { 'B', EditorCommandIds::toggleBypass },
    { 'C', EditorCommandIds::copySlotToOther },
    { 'P', EditorCommandIds::showPresetMenu },
    { 'M', EditorCommandIds::toggleVintage },
};
} // namespace

InfoKeyListener::InfoKeyListener (juce::Component::SafePointer<juce::Component> editorToCommand)
    : editor (std::move (editorToCommand))
{
}

int InfoKeyListener::commandForKey (const juce::KeyPress& key)
{
    // Upper-casing makes 'i' and 'I' match the same entry, with or without Shift; only the arrow
    // keys below require it.
    const auto character = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());

    for (const auto& entry : letterCommands)
        if (character == entry.letter)
            return entry.commandId;

    if (! key.getModifiers().isShiftDown())
        return 0;

    if (key.getKeyCode() == juce::KeyPress::rightKey)
        return EditorCommandIds::nextPreset;

    if (key.getKeyCode() == juce::KeyPress::leftKey)
        return EditorCommandIds::previousPreset;

    return 0;
}

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* component = editor.getComponent();
    // The cast yields null both when the editor has been deleted and when it is no ShortcutTarget,
    // so the check below also covers component.
    auto* target = dynamic_cast<ShortcutTarget*> (component);

    if (target == nullptr || target->isTextEntryActive() || ! target->areShortcutsEnabled())
        return false;

    const auto commandId = commandForKey (key);

    if (commandId == 0)
        return false;

    component->handleCommandMessage (commandId);
    return true;
}
} // namespace OrvDialog
