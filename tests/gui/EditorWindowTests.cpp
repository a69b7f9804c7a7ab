#include "GuiTestSupport.h"

#include "core/VarkoAudioProcessor.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticInput.h"
#include "support/TemporaryConfigHome.h"

#include <atomic>
#include <thread>

namespace
{
using testing_support::runMessageLoopFor;
using testing_support::runMessageLoopUntil;

void setParameter (VarkoAudioProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float plainValue (VarkoAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// The processor of this test process with its editor in a real window, as a
// host shows it.
class EditorWindow : public testing::Test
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

    testing_support::TemporaryConfigHome configHome;
    std::unique_ptr<VarkoAudioProcessor> processor;
    std::unique_ptr<VarkoAudioProcessorEditor> editor;
};

TEST_F (EditorWindow, OpensAtItsFixedSizeWithTheInitialTexts)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 896);
    EXPECT_EQ (e.getHeight(), 384);
    EXPECT_EQ (e.presetNameButton.getButtonText(), " Default ");
    EXPECT_EQ (e.limiterButton.getButtonText(), "SAFE");
    EXPECT_EQ (e.modButton.getButtonText(), "CLASSIC");
    EXPECT_EQ (e.channelModeButton.getButtonText(), "STEREO");
    EXPECT_EQ (e.scHpfStrip.getCurrentText(), "SC HPF: OFF");
    EXPECT_EQ (e.scLpfStrip.getCurrentText(), "SC LPF: OFF");
    EXPECT_EQ (e.ratioLabel.getText(), "ratio");
    EXPECT_EQ (e.versionLabel.getText(), "VARKO v1.5.0");
    EXPECT_EQ (e.advancedButton.getButtonText(), "+");
    EXPECT_FALSE (e.advancedPanel.isVisible());
    EXPECT_FALSE (e.bypassOverlay.isVisible());
}
} // namespace
