#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrvDialog
{
// What the shortcut keys need to know from the window they command: the
// plug-in editor implements it next to juce::Component, whose
// handleCommandMessage receives the commands.
class ShortcutTarget
{
public:
    virtual ~ShortcutTarget() = default;

    // True while text is being typed (a text editor has the focus).
    virtual bool isTextEntryActive() const = 0;

    virtual bool areShortcutsEnabled() const = 0;
};

// The editor's key listener: turns single keys into the editor's command ids
// while shortcuts are enabled and no text is being typed.
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (juce::Component::SafePointer<juce::Component> editorToCommand);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // The command a key stands for, or 0 for none.
    static int commandForKey (const juce::KeyPress& key);

private:
    juce::Component::SafePointer<juce::Component> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
} // namespace OrvDialog
