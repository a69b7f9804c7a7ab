#pragma once

#include "GuiTestSupport.h"

#include "core/VarkoAudioProcessor.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticInput.h"
#include "support/TemporaryConfigHome.h"

namespace testing_support
{
// A processor of this test process on a fresh preset folder, with its editor
// opened the way a host opens it and shown in a real window.
class EditorTestWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        processor = std::make_unique<VarkoAudioProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    VarkoAudioProcessorEditor& openEditor()
    {
        editor.reset (dynamic_cast<VarkoAudioProcessorEditor*> (processor->createEditor()));
        jassert (editor != nullptr);
        editor->setTopLeftPosition (80, 80);
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoopUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }, 5000);
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());

        editor.reset();
    }

    // Opens the editor, gives its window the keyboard focus and lets it settle.
    VarkoAudioProcessorEditor& openFocusedEditor()
    {
        openEditor();
        EXPECT_TRUE (focusWindow (*editor));
        editor->grabKeyboardFocus();
        settle();
        return *editor;
    }

    // Lets the editor's poller, timers and posted steps run.
    static void settle (int milliseconds = 80) { runMessageLoopFor (milliseconds); }

    // Keys go where JUCE sends them: to the focused component of a window that
    // has the system's keyboard focus. A window that lost it meanwhile (to
    // any other X window) gets it back first, and JUCE hands the focus back
    // to the component that had it.
    bool press (const juce::KeyPress& key)
    {
        ensureWindowFocus();
        return pressKey (*editor, key);
    }

    void ensureWindowFocus()
    {
        if (auto* peer = editor->getPeer(); peer != nullptr && ! peer->isFocused())
        {
            EXPECT_TRUE (focusWindow (*editor));
            runMessageLoopFor (10);
        }
    }

    // Waits until the component has the keyboard focus, taking it back for
    // it while its window does not have the focus.
    bool giveFocusTo (juce::Component& component, int timeoutMilliseconds = 10000)
    {
        return runMessageLoopUntil (
            [&]
            {
                if (component.hasKeyboardFocus (false))
                    return true;

                ensureWindowFocus();
                component.grabKeyboardFocus();
                return component.hasKeyboardFocus (false);
            },
            timeoutMilliseconds);
    }

    static juce::KeyPress letter (char c)
    {
        return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c), {},
                               (juce::juce_wchar) c);
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor->parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plainValue (const char* id) const { return processor->parameters.getRawParameterValue (id)->load(); }

    TemporaryConfigHome configHome;
    std::unique_ptr<VarkoAudioProcessor> processor;
    std::unique_ptr<VarkoAudioProcessorEditor> editor;
};

// The first component of type T at or below root, depth first.
template <typename T>
T* findDescendant (juce::Component& root)
{
    if (auto* match = dynamic_cast<T*> (&root))
        return match;

    for (auto* child : root.getChildren())
        if (auto* match = findDescendant<T> (*child))
            return match;

    return nullptr;
}
} // namespace testing_support
