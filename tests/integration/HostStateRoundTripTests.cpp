/*
 * Checks that a state saved by a VarkoAudioProcessor built into the test passes through the loaded
 * VST3 bundle and comes back equivalent. makeRichState fills both slots and returns the saved
 * block, which setComponentState hands to the plug-in and getComponentState reads back. The blocks
 * are compared as XML, and a second local processor restored from the returned block is compared
 * with the source. Another test sends unusable blocks and expects the plug-in's state to stay the
 * same.
 */
#include "core/VarkoAudioProcessor.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
// Returns null when the block does not hold XML in JUCE's binary wrapping, so results from the
// plug-in are checked before use.
std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& b)
{
    return juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
}

void setAllFromText (VarkoAudioProcessor& p, const std::vector<std::pair<const char*, const char*>>& texts)
{
    for (auto [id, text] : texts)
    {
        auto* prm = p.parameters.getParameter (id);
        // A fatal assertion leaves only this helper: the remaining texts are not applied, the test
        // is marked as failed, and the caller carries on.
        ASSERT_NE (prm, nullptr) << id;
        prm->setValueNotifyingHost (prm->getValueForText (text));
    }
}

// A processor, built in this test, whose two slots differ in every slot
// parameter, with preset keys, modified masks, Bypass and both editor flags set.
juce::MemoryBlock makeRichState (VarkoAudioProcessor& p)
{
    setAllFromText (p, { { "InGain", "6" }, { "OutGain", "-3" }, { "Attack", "1.5" }, { "Release", "200" },
                         { "RatioFloat", "12" }, { "Drive", "40%" }, { "Detail", "25%" }, { "Depth", "6" },
                         { "ReleaseShape", "30%" }, { "Mix", "70%" }, { "DualMono", "Dual Mono" }, { "MOD", "On" },
                         { "SafeLimiterMode", "Aggro" }, { "HPF_SC", "80 Hz" }, { "LPF_SC", "8 kHz" },
                         { "TRAFO1", "Off" }, { "TRAFO2", "Off" } });
    p.setSlotPresetPath (0, "Factory/Vox Push");
    // The parameters stand for the active slot, so slot A has to be complete before this switch.
    // The same calls then fill slot B, which stays active when the state is saved.
    p.switchToSlotB();
    setAllFromText (p, { { "InGain", "-4" }, { "OutGain", "9" }, { "Attack", "9" }, { "Release", "50" },
                         { "RatioFloat", "ALL" }, { "Drive", "90%" }, { "Detail", "75%" }, { "Depth", "-12" },
                         { "ReleaseShape", "80%" }, { "Mix", "20%" }, { "DualMono", "Stereo" }, { "MOD", "Off" },
                         { "SafeLimiterMode", "Off" }, { "HPF_SC", "200 Hz" }, { "LPF_SC", "2 kHz" },
                         { "TRAFO1", "On" }, { "TRAFO2", "Off" }, { "Bypass", "On" } });
    p.setSlotPresetPath (1, "User/Bass");
    p.setAdvPanelOpen (true);
    p.setShortcutsEnabled (false);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

class HostStateThroughVst3 : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        loaded = varkohost::loadBundle (juce::File (VARKO_VST3_BUNDLE), 48000.0, 512, error);
        ASSERT_NE (loaded.instance, nullptr) << error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    varkohost::LoadedPlugin loaded;
};

TEST_F (HostStateThroughVst3, CompleteStateSurvivesTheRoundTrip)
{
    VarkoAudioProcessor source;
    const auto saved = makeRichState (source);
    ASSERT_EQ (unwrap (saved)->getStringAttribute ("isStateA"), "0");

    varkohost::setComponentState (plugin(), saved);

    // The host sees the active slot's values (B) and Bypass on.
    for (auto* prm : source.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (prm);
        // Looked up by ID, so the order of the hosted parameters does not matter.
        auto* hosted = varkohost::findParameter (plugin(), withId->paramID);
        ASSERT_NE (hosted, nullptr) << withId->paramID;
        // Leaves room for rounding on the way through the host. The comparisons between the two
        // local processors further down are exact.
        EXPECT_NEAR (hosted->getValue(), prm->getValue(), 1e-6f) << withId->paramID;
    }

    // Saving from the plug-in gives back the same element: slots, keys,
    // baselines, masks, flags.
    const auto back = varkohost::getComponentState (plugin());
    const auto savedXml = unwrap (saved);
    const auto backXml = unwrap (back);
    ASSERT_NE (backXml, nullptr);
    // The false argument means that attribute order counts too: the plug-in has to write the
    // element the same way as the local processor.
    EXPECT_TRUE (backXml->isEquivalentTo (savedXml.get(), false)) << backXml->toString();

    // And a fresh processor restored from it matches the source in every slot.
    VarkoAudioProcessor restored;
    restored.setStateInformation (back.getData(), (int) back.getSize());
    EXPECT_TRUE (restored.hostStateRestored.load());

    for (int slot = 0; slot < 2; ++slot)
    {
        // Compares the stored slots directly, because the parameters show only the active one.
        EXPECT_EQ (restored.slotStates[(size_t) slot], source.slotStates[(size_t) slot]) << slot;
        EXPECT_EQ (restored.getBaselineBlob (slot), source.getBaselineBlob (slot)) << slot;
        EXPECT_EQ (restored.getSlotPresetPath (slot), source.getSlotPresetPath (slot)) << slot;
        EXPECT_EQ (restored.getDirtyMask (slot), source.getDirtyMask (slot)) << slot;
    }

    // Equal masks would also pass if both were 0. This shows that there were modifications to
    // carry over.
    EXPECT_NE (source.getDirtyMask (0), 0u);
    EXPECT_NE (source.getDirtyMask (1), 0u);
    EXPECT_TRUE (restored.getAdvPanelOpen());
    EXPECT_FALSE (restored.getShortcutsEnabled());

    // Both processors had B active until now. Switching both loads slot A into the parameters, so
    // the values that were inactive when saved are compared as well.
    restored.switchToSlotA();
    source.switchToSlotA();
    for (int i = 0; i < source.getParameters().size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue()) << i;
}

TEST_F (HostStateThroughVst3, BrokenStatesLeaveThePluginAsItWas)
{
    VarkoAudioProcessor source;
    // Loads a distinctive state first, so that a fall back to defaults would show as a difference.
    varkohost::setComponentState (plugin(), makeRichState (source));
    const auto before = unwrap (varkohost::getComponentState (plugin()));
    ASSERT_NE (before, nullptr);

    // Keeps only the first 20 bytes of slot A's stored state. The temporary block lives until the
    // constructor has copied them.
    juce::MemoryBlock truncated (juce::MemoryBlock (source.slotStates[0]).getData(), 20);
    juce::MemoryBlock garbage (3000);
    // The fixed seed makes the garbage the same on every run.
    juce::Random random (7);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // The blocks are sent one after another without restoring the good state in between, and each
    // result is compared with the first snapshot, so damage from one would also show in the later
    // rounds.
    for (const auto& blob : { juce::MemoryBlock(), truncated, garbage })
    {
        varkohost::setComponentState (plugin(), blob);
        const auto after = unwrap (varkohost::getComponentState (plugin()));
        ASSERT_NE (after, nullptr);
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false));
    }
}
} // namespace
