/*
 * Tests the one-time load of a default preset into both slots of a new processor. Preparing the
 * processor gets the step done once the message loop runs, while creating an editor does it at
 * once; whichever comes first sets a flag that stops a second load. Most tests arrange preset
 * files, parameters or host state first, then trigger the step and compare parameter values and
 * slot keys.
 */
#include "core/VarkoAudioProcessor.h"
#include "support/JuceTestEnvironment.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

namespace
{
class DefaultPreset : public testing::Test
{
protected:
    // Must stay declared before the processor: members are built in order and destroyed in
    // reverse, so the temporary home exists before the processor is constructed and outlives it.
    testing_support::TemporaryConfigHome home;
    std::unique_ptr<VarkoAudioProcessor> processor = std::make_unique<VarkoAudioProcessor>();
    // Refers into the processor, so it has to be declared after it and must not be used once a
    // test has reset the processor.
    PresetManager& manager = *processor->presetManager;

    // Gives the value in the parameter's own units, not 0..1. The id must exist, because the
    // returned pointer is dereferenced unchecked.
    float plain (const char* id) const { return processor->parameters.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // The lock is released on return, so polling does not hold it while messages are dispatched.
    bool handled()
    {
        const juce::ScopedLock sl (processor->processorLock);
        return processor->defaultPresetHandled;
    }

    // A failed ASSERT in a helper returns only from the helper; the calling test goes on and
    // reports its own mismatches too.
    void prepareAndWaitForTheStep()
    {
        processor->prepareToPlay (48000.0, 512);
        ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return handled(); }, 2000));
    }

    // Slot 0 must be the active one afterwards, so filling slot 1 may not leave it selected.
    void expectBothSlotsCleanWithKey (const juce::String& key)
    {
        EXPECT_EQ (processor->getSlotPresetPath (0), key);
        EXPECT_EQ (processor->getSlotPresetPath (1), key);
        EXPECT_FALSE (processor->isSlotDirty (0));
        EXPECT_FALSE (processor->isSlotDirty (1));
        EXPECT_EQ (processor->getDirtyMask (0), 0u);
        EXPECT_EQ (processor->getDirtyMask (1), 0u);
        EXPECT_EQ (processor->getActiveSlot(), 0);
    }

    // The preset sets Release alone. Tests give each file a different value, so the Release read
    // afterwards tells which file was loaded.
    void writeUserPreset (const juce::String& name, float release)
    {
        const auto text = "<PARAMETERS_V2 scFilterVersion=\"1\"><PARAM id=\"Release\" value=\"" + juce::String (release)
                        + "\"/></PARAMETERS_V2>";
        manager.userFolder.getChildFile (name + ".orv").replaceWithText (text);
    }

    void removeFactoryPresets() { manager.factoryFolder.deleteRecursively(); }
};

// Both parameters are moved away first, so 10 and 0 can only come from the load.
TEST_F (DefaultPreset, FreshInstanceLoadsFactoryDefaultIntoBothSlots)
{
    setPlain ("Release", 300.0f);
    setPlain ("Bypass", 1.0f);
    prepareAndWaitForTheStep();

    EXPECT_FLOAT_EQ (plain ("Release"), 10.0f);
    EXPECT_EQ (plain ("Bypass"), 0.0f); // the preset's value, unlike a load from the editor
    expectBothSlotsCleanWithKey ("Factory/Default");
}

TEST_F (DefaultPreset, RestoredHostStateIsNeverOverwritten)
{
    VarkoAudioProcessor saved;
    auto* mix = saved.parameters.getParameter ("Mix");
    mix->setValueNotifyingHost (0.3f);
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    processor->setStateInformation (state.getData(), (int) state.getSize());
    prepareAndWaitForTheStep();

    EXPECT_NEAR (processor->parameters.getParameter ("Mix")->getValue(), 0.3f, 1e-6);
    EXPECT_TRUE (processor->getSlotPresetPath (0).isEmpty());
}

// No message loop runs between creating the editor and the check, so the load has to happen inside
// createEditor. Release is then set to 200 as a marker: a second load would bring back 10.
TEST_F (DefaultPreset, EditorOpenedFirstLoadsItAndTheLaterTimerDoesNothing)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_TRUE (handled());
    EXPECT_FLOAT_EQ (plain ("Release"), 10.0f);
    editor.reset();

    setPlain ("Release", 200.0f);
    processor->prepareToPlay (48000.0, 512);
    processor->prepareToPlay (44100.0, 256);
    testing_support::runMessageLoopFor (50);

    EXPECT_FLOAT_EQ (plain ("Release"), 200.0f);
}

// The first two prepares come before any message is dispatched, the third after the step is done.
// None of them may lead to another load over the 200.
TEST_F (DefaultPreset, RunsOnceEvenWhenPreparedTwice)
{
    processor->prepareToPlay (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return handled(); }, 2000));

    setPlain ("Release", 200.0f);
    processor->prepareToPlay (48000.0, 512);
    testing_support::runMessageLoopFor (50);
    EXPECT_FLOAT_EQ (plain ("Release"), 200.0f);
}

// The key is the bare name here, while a preset picked by list order is recorded with its folder,
// as in "User/A".
TEST_F (DefaultPreset, FallsBackToAUserPresetNamedDefault)
{
    manager.factoryFolder.getChildFile ("Default.orv").deleteFile();
    writeUserPreset ("Default", 77.0f);
    prepareAndWaitForTheStep();

    EXPECT_FLOAT_EQ (plain ("Release"), 77.0f);
    expectBothSlotsCleanWithKey ("Default");
}

// "b" is written first, so a choice by creation order would give 40 instead of 30.
TEST_F (DefaultPreset, WithOnlyUserPresetsTakesTheFirstInListOrder)
{
    removeFactoryPresets();
    writeUserPreset ("b", 40.0f);
    writeUserPreset ("A", 30.0f);
    prepareAndWaitForTheStep();

    EXPECT_FLOAT_EQ (plain ("Release"), 30.0f);
    expectBothSlotsCleanWithKey ("User/A");
}

// The flag must be set even with nothing to load, or the wait would time out.
TEST_F (DefaultPreset, EmptyFolderLoadsNothingButCountsAsDone)
{
    removeFactoryPresets();
    setPlain ("Release", 123.0f);
    prepareAndWaitForTheStep();

    EXPECT_FLOAT_EQ (plain ("Release"), 123.0f);
    EXPECT_TRUE (processor->getSlotPresetPath (0).isEmpty());
}

// The unreadable file changes no parameter, yet both slots take its key and count as clean.
TEST_F (DefaultPreset, CorruptDefaultStillLeavesCleanSlotsWithItsKey)
{
    manager.factoryFolder.getChildFile ("Default.orv").replaceWithText ("<broken");
    setPlain ("Release", 150.0f);
    prepareAndWaitForTheStep();

    EXPECT_FLOAT_EQ (plain ("Release"), 150.0f);
    expectBothSlotsCleanWithKey ("Factory/Default");
}

// The order matters: the processor is destroyed while its step is still pending, and only then
// does the loop run. The test has no expectation; it passes if nothing touches the deleted object.
TEST_F (DefaultPreset, ProcessorDeletedBeforeTheTimerFiresIsSafe)
{
    processor->prepareToPlay (48000.0, 512);
    processor.reset();
    testing_support::runMessageLoopFor (20);
}
} // namespace
