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
