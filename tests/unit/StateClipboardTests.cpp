#include "core/VarkoAudioProcessor.h"
#include "editor/StateClipboard.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "support/SlotStateText.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>


namespace
{
// Two plug-in instances in one process sharing one clipboard, as two editors
// of the same process do.
class StateClipboardTest : public testing::Test
{
protected:
    VarkoAudioProcessor source;
    VarkoAudioProcessor target;
    StateClipboard clipboard;

    static void setPlain (VarkoAudioProcessor& p, const char* id, float plain)
    {
        auto& prm = *p.parameters.getParameter (id);
        prm.setValueNotifyingHost (prm.convertTo0to1 (plain));
    }

    static float plain (VarkoAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

    static juce::String slotValue (VarkoAudioProcessor& p, int slot, const char* id)
    {
        return testing_support::slotParameterText (p, slot, id);
    }

    static std::vector<float> baselineOf (VarkoAudioProcessor& p, int slot)
    {
        std::vector<float> values;
        p.getSlotBaselineValues (slot, values);
        return values;
    }
};

TEST_F (StateClipboardTest, ActiveSlotIsCopiedFromTheLiveParameters)
{
    setPlain (source, "Drive", 0.6f);
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));

    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 1));
    EXPECT_EQ (slotValue (target, 1, "Drive"), slotValue (source, 0, "Drive"));
    EXPECT_FLOAT_EQ (plain (target, "Drive"), 0.0f) << "pasting into the inactive slot leaves the live values";
}

TEST_F (StateClipboardTest, InactiveSlotIsCopiedFromItsStoredBlob)
{
    source.switchToSlotB();
    setPlain (source, "Drive", 0.6f);
    source.switchToSlotA();
    setPlain (source, "Drive", 0.2f); // live A, which must not be what travels

    ASSERT_TRUE (clipboard.copyFromSlot (source, 1));
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 0));
    EXPECT_NEAR (plain (target, "Drive"), 0.6f, 1e-6f);
}

TEST_F (StateClipboardTest, SlotWithoutPresetKeyTravelsAsDefault)
{
    ASSERT_TRUE (source.getSlotPresetPath (0).isEmpty());
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));
    EXPECT_EQ (clipboard.getContents().presetKey, "Factory/Default");
}

TEST_F (StateClipboardTest, PastedSlotGetsTheOriginModifiedFlagAndBaseline)
{
    source.setSlotPresetPath (0, "Factory/Vox Push");
    source.captureBaseline (0);
    setPlain (source, "Drive", 0.6f);
    ASSERT_TRUE (source.isSlotDirty (0));
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));

    for (int slot : { 0, 1 })
    {
        SCOPED_TRACE (slot);
        ASSERT_TRUE (clipboard.pasteIntoSlot (target, slot));
        EXPECT_EQ (target.getSlotPresetPath (slot), "Factory/Vox Push");
        EXPECT_TRUE (target.isSlotDirty (slot));
        EXPECT_TRUE (target.slotHasBaseline (slot));
        EXPECT_EQ (baselineOf (target, slot), baselineOf (source, 0));
        EXPECT_EQ (slotValue (target, slot, "Drive"), slotValue (source, 0, "Drive"));
    }
}

TEST_F (StateClipboardTest, PastingIntoTheActiveSlotChangesTheSoundButKeepsBypass)
{
    setPlain (source, "Mix", 0.3f);
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));

    setPlain (target, "Bypass", 1.0f);
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 0));
    EXPECT_NEAR (plain (target, "Mix"), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ (plain (target, "Bypass"), 1.0f);
}

TEST_F (StateClipboardTest, UnusableClipboardCannotBePastedAndChangesNothing)
{
    juce::MemoryBlock foreignBlob;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), foreignBlob);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };

    const Case cases[] {
        { "never filled", {} },
        { "not a state blob", juce::MemoryBlock ("garbage bytes", 13) },
        { "another tree type", foreignBlob },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StateClipboard::Contents contents;
        contents.stateBlob = c.blob;
        contents.presetKey = "Factory/Vox Push";
        clipboard.setContents (contents);

        setPlain (target, "Mix", 0.4f);
        const auto blobBefore = target.slotStates[1];
        const auto keyBefore = target.getSlotPresetPath (1);

        EXPECT_FALSE (clipboard.canPasteInto (target));
        EXPECT_FALSE (clipboard.pasteIntoSlot (target, 0));
        EXPECT_FALSE (clipboard.pasteIntoSlot (target, 1));
        EXPECT_NEAR (plain (target, "Mix"), 0.4f, 1e-6f);
        EXPECT_EQ (target.slotStates[1], blobBefore);
        EXPECT_EQ (target.getSlotPresetPath (1), keyBefore);
    }
}

TEST_F (StateClipboardTest, SlotThatCannotBeReadLeavesTheClipboardAsItWas)
{
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));
    const auto before = clipboard.getContents().stateBlob;

    target.slotStates[1] = juce::MemoryBlock ("not a state", 11);
    EXPECT_FALSE (clipboard.copyFromSlot (target, 1));
    EXPECT_EQ (clipboard.getContents().stateBlob, before);
    EXPECT_TRUE (clipboard.canPasteInto (target));
}

// Two plug-in instances of one process, each with its editor: what one
// editor copies, the other pastes.
TEST (StateClipboardInstance, ACopyInOneEditorPastesInAnotherInstancesEditor)
{
    testing_support::TemporaryConfigHome configHome;
    VarkoAudioProcessor first, second;
    VarkoAudioProcessorEditor firstEditor (first), secondEditor (second);
    getStateClipboard().clear();

    auto& mix = *first.parameters.getParameter ("Mix");
    mix.setValueNotifyingHost (mix.convertTo0to1 (0.3f));
    ASSERT_TRUE (first.isSlotDirty (0));
    ASSERT_FALSE (secondEditor.pasteStateIntoSlot (0)) << "nothing copied yet";

    ASSERT_TRUE (firstEditor.copySlotToClipboard (0));
    ASSERT_TRUE (secondEditor.pasteStateIntoSlot (0));
    EXPECT_NEAR (second.parameters.getRawParameterValue ("Mix")->load(), 0.3f, 1.0e-6f);
    EXPECT_TRUE (second.isSlotDirty (0)) << "the copied slot's modified flag comes along";
    getStateClipboard().clear();
}
} // namespace
