/*
 * Checks that a key listener turns certain keys into command ids and delivers them to an editor it
 * holds through a SafePointer. A recorder plays the editor: it answers whether text is being typed
 * and whether shortcuts are on, and it collects the commands it receives. The tests call
 * keyPressed directly and look at the result straight afterwards, so a command must arrive during
 * the call and not through the message queue.
 */
#include "ui/EditorCommandIds.h"
#include "ui/InfoKeyListener.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
// The listener is handed a plain Component pointer, so it has to get from there to the
// ShortcutTarget side of this class by itself.
struct CommandRecorder : public juce::Component,
                         public OrvDialog::ShortcutTarget
{
    bool isTextEntryActive() const override { return typing; }
    bool areShortcutsEnabled() const override { return shortcutsEnabled; }
    void handleCommandMessage (int commandId) override { commands.push_back (commandId); }

    bool typing = false;
    bool shortcutsEnabled = true;
    std::vector<int> commands;
};

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int expectedCommand; // 0: not handled
};

void PrintTo (const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// The character serves as both key code and text character, so upper and lower case reach the
// listener as different keys.
juce::KeyPress letter (juce::juce_wchar c, int modifiers = 0)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys (modifiers), c);
}

// Arrow keys type nothing, hence the text character 0.
juce::KeyPress arrow (int keyCode, int modifiers)
{
    return juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0);
}

class InfoKeyListenerKeys : public testing::TestWithParam<KeyCase>
{
protected:
    // Declared before the listener, which takes its address and is destroyed first.
    CommandRecorder editor;
    OrvDialog::InfoKeyListener listener { juce::Component::SafePointer<juce::Component> (&editor) };
};

TEST_P (InfoKeyListenerKeys, SendsTheCommandOfTheKeyDirectly)
{
    const auto& c = GetParam();
    const auto handled = listener.keyPressed (c.key, &editor);

    EXPECT_EQ (handled, c.expectedCommand != 0);

    // Comparing the whole vector also catches a command that is sent twice.
    if (c.expectedCommand != 0)
        EXPECT_EQ (editor.commands, std::vector<int> { c.expectedCommand });
    else
        EXPECT_TRUE (editor.commands.empty());
}

using juce::ModifierKeys;
using juce::KeyPress;

// Letters work in either case, and Ctrl does not stop them. The left and right arrows count only
// with Shift, and Ctrl on top changes nothing. Unlisted keys such as g must return false, so that
// JUCE can offer them to other handlers.
INSTANTIATE_TEST_SUITE_P (
    Table, InfoKeyListenerKeys,
    testing::Values (KeyCase { "I", letter ('I'), 0xC0D1 },
                     KeyCase { "lowerI", letter ('i'), 0xC0D1 },
                     KeyCase { "A", letter ('A'), 0xC0D2 },
                     KeyCase { "lowerA", letter ('a'), 0xC0D2 },
                     KeyCase { "B", letter ('b'), 0xC0D3 },
                     KeyCase { "C", letter ('c'), 0xC0D4 },
                     KeyCase { "P", letter ('p'), 0xC0DA },
                     KeyCase { "M", letter ('M'), 0xC0D5 },
                     KeyCase { "CtrlAStillCounts", letter ('a', ModifierKeys::ctrlModifier), 0xC0D2 },
                     KeyCase { "GIsTheEditorsOwn", letter ('g'), 0 },
                     KeyCase { "ShiftRight", arrow (KeyPress::rightKey, ModifierKeys::shiftModifier), 0xC0DB },
                     KeyCase { "ShiftLeft", arrow (KeyPress::leftKey, ModifierKeys::shiftModifier), 0xC0DC },
                     KeyCase { "CtrlShiftLeft",
                               arrow (KeyPress::leftKey, ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier),
                               0xC0DC },
                     KeyCase { "PlainRightIgnored", arrow (KeyPress::rightKey, 0), 0 },
                     KeyCase { "ShiftUpIgnored", arrow (KeyPress::upKey, ModifierKeys::shiftModifier), 0 },
                     KeyCase { "Return", KeyPress (KeyPress::returnKey), 0 }),
    [] (const testing::TestParamInfo<KeyCase>& info) { return std::string (info.param.name); });

TEST (InfoKeyListener, IgnoresEveryKeyWhileTextIsTyped)
{
    CommandRecorder editor;
    editor.typing = true;
    OrvDialog::InfoKeyListener listener { juce::Component::SafePointer<juce::Component> (&editor) };

    EXPECT_FALSE (listener.keyPressed (letter ('a'), &editor));
    EXPECT_FALSE (listener.keyPressed (arrow (KeyPress::rightKey, ModifierKeys::shiftModifier), &editor));
    EXPECT_TRUE (editor.commands.empty());
}

TEST (InfoKeyListener, IgnoresEveryKeyWhileShortcutsAreOff)
{
    CommandRecorder editor;
    editor.shortcutsEnabled = false;
    OrvDialog::InfoKeyListener listener { juce::Component::SafePointer<juce::Component> (&editor) };

    EXPECT_FALSE (listener.keyPressed (letter ('b'), &editor));
    EXPECT_TRUE (editor.commands.empty());
}

TEST (InfoKeyListener, DoesNothingOnceTheEditorIsGone)
{
    auto editor = std::make_unique<CommandRecorder>();
    OrvDialog::InfoKeyListener listener { juce::Component::SafePointer<juce::Component> (editor.get()) };
    // Deleting the component clears the SafePointer, so the listener must test it before asking
    // the editor anything.
    editor.reset();

    EXPECT_FALSE (listener.keyPressed (letter ('a'), nullptr));
}
} // namespace
