/*
 * Drives a real processor through its two parameter slots, A and B, and checks what each one
 * remembers: a state blob, a preset key, baseline values and a mask of modified parameters. A
 * typical test moves a live parameter, which updates the active slot's mask, then switches, copies
 * or resets slots and compares the blobs with the live values. Work that the processor defers to
 * its message poller only happens while the message loop runs, so such tests must call tick()
 * before they look at the mask. A change counter shows which operations count as a real change.
 * The last tests cover values the editor reads and writes outside the slots.
 */
#include "core/VarkoAudioProcessor.h"
#include "support/JuceTestEnvironment.h"
#include "support/SlotStateText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Position of Mix in the dirty mask, so a modified Mix alone gives 1 << 9 = 512. It must match the
// slot parameter order, which BitsFollowSlotParameterOrder checks.
constexpr int mixBit = 9;

// One processor with helpers to move parameters the way a host or a control
// attachment does.
class SlotModel : public testing::Test
{
protected:
    VarkoAudioProcessor p;

    // The id must exist: getParameter returns null for an unknown id and the result is
    // dereferenced at once.
    juce::RangedAudioParameter& param (const char* id) { return *p.parameters.getParameter (id); }

    void setPlain (const char* id, float plain)
    {
        // Hosts speak in 0..1, so the plain value (5 for 5 ms, say) is normalised with the
        // parameter's own range before it is sent.
        auto& prm = param (id);
        prm.setValueNotifyingHost (prm.convertTo0to1 (plain));
    }

    // Reads the live value in plain units, so it compares directly with what setPlain was given.
    float plain (const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

    // Runs the processor's poller until its pending request has been served.
    void tick()
    {
        // Waits at most 1000 ms for the request to be served. The 20 ms that follow keep the loop
        // turning, so messages posted while serving it can arrive too.
        testing_support::runMessageLoopUntil ([this] { return ! p.messagePoller.isPending(); }, 1000);
        testing_support::runMessageLoopFor (20);
    }

    // Reads from the slot's state as text, not from the live parameter, hence comparisons such as
    // "5.0".
    juce::String slotValue (int slot, const char* id) { return testing_support::slotParameterText (p, slot, id); }
};

TEST_F (SlotModel, FreshProcessorHasBothSlotsCapturedAndClean)
{
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_TRUE (p.slotsInitialised);
    EXPECT_FALSE (p.slotStates[0].isEmpty());
    EXPECT_EQ (p.slotStates[0], p.slotStates[1]);
    // An exact size, so adding or removing a slot parameter means updating this number.
    EXPECT_EQ (p.getBaselineBlob (0).getSize(), 227u);
    EXPECT_EQ (p.getBaselineBlob (0), p.getBaselineBlob (1));
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_EQ (p.getDirtyMask (1), 0u);
    EXPECT_TRUE (p.getSlotPresetPath (0).isEmpty());
    EXPECT_TRUE (p.getSlotPresetPath (1).isEmpty());
    EXPECT_TRUE (p.messagePoller.isTimerRunning());
}

TEST_F (SlotModel, SlotBlobsCarryNoBypassAndTheFilterMarker)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (p.slotStates[0].getData(), (int) p.slotStates[0].getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("scFilterVersion"), "1");
    EXPECT_FALSE (xml->hasAttribute ("isStateA"));
    // One child for each of the mask bits 0 to 16. Bypass is left out because it belongs to
    // neither slot.
    EXPECT_EQ (xml->getNumChildElements(), 17);
    for (auto* child : xml->getChildIterator())
        EXPECT_NE (child->getStringAttribute ("id"), "Bypass");
}

TEST_F (SlotModel, MixAwayAndBackSetsAndClearsBitNine)
{
    const auto before = p.getStateChangeCounter();

    setPlain ("Mix", 0.5f);
    EXPECT_EQ (p.getDirtyMask (0), 1u << mixBit);
    EXPECT_EQ (juce::String (p.getDirtyMask (0)), "512");
    EXPECT_TRUE (p.isSlotDirty (0));

    setPlain ("Mix", 1.0f);
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_FALSE (p.isSlotDirty (0));
    // One count for clean to modified and one for modified back to clean.
    EXPECT_EQ (p.getStateChangeCounter() - before, 2);
}

TEST_F (SlotModel, BitsFollowSlotParameterOrder)
{
    setPlain ("InGain", 3.0f);
    setPlain ("TRAFO2", 0.0f);
    // InGain is the first slot parameter and TRAFO2 the last, so the mask is 1 + 65536 = 65537.
    EXPECT_EQ (p.getDirtyMask (0), (1u << 0) | (1u << 16));
    EXPECT_EQ (p.indexOfSlotParameter ("Mix"), mixBit);
    // Bypass has no bit, and the lookup is case-sensitive, so "mix" is not found either.
    EXPECT_EQ (p.indexOfSlotParameter ("Bypass"), -1);
    EXPECT_EQ (p.indexOfSlotParameter ("mix"), -1);
}

TEST_F (SlotModel, ChangesBelowDisplayResolutionAndBypassLeaveTheMaskAlone)
{
    // Both values differ from their defaults by less than the comparison resolves: 5.04 still
    // reads as 5.0 with one decimal.
    setPlain ("Mix", 0.996f);
    setPlain ("Attack", 5.04f);
    setPlain ("Bypass", 1.0f);
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_FALSE (p.isSlotDirty (0));
}

TEST_F (SlotModel, HoldOffSkipsTheComparisonUntilTheRecompare)
{
    // Long enough to cover the whole test. Within the hold-off a change is not compared right
    // away; it only leaves a request with the poller.
    p.startHoldOff (10000);
    setPlain ("Mix", 0.5f);
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_TRUE (p.recompareRequested.load());
    EXPECT_TRUE (p.messagePoller.isPending());

    // The poller compares even though the hold-off has not been cleared yet, so the change to Mix
    // is late but not lost.
    tick();
    EXPECT_EQ (p.getDirtyMask (0), 1u << mixBit);
    EXPECT_TRUE (p.isSlotDirty (0));
    p.clearHoldOff();
    EXPECT_FALSE (p.isInHoldOff());
}

TEST_F (SlotModel, ChangesOnSlotBMarkOnlySlotB)
{
    p.switchToSlotB();
    // Serves whatever the switch itself requested, so the mask read below comes from the Drive
    // change alone.
    tick();
    setPlain ("Drive", 0.4f);
    EXPECT_EQ (p.getDirtyMask (1), 1u << 5);
    EXPECT_EQ (p.getDirtyMask (0), 0u);
}

TEST_F (SlotModel, SlotIndicesAreClamped)
{
    // Index -1 lands on slot 0 and index 7 on slot 1. The reads with -5 and 2 below are clamped
    // the same way.
    p.setDirtyMask (-1, 3);
    p.setDirtyMask (7, 8);
    EXPECT_EQ (p.getDirtyMask (0), 3u);
    EXPECT_EQ (p.getDirtyMask (1), 8u);
    EXPECT_TRUE (p.isSlotDirty (-5));
    EXPECT_TRUE (p.isSlotDirty (2));

    // Slot 0 already holds 3. Going from 3 to 3 and then to 6 keeps it modified throughout, so the
    // counter stays put: it follows the modified state, not the individual bits.
    const auto before = p.getStateChangeCounter();
    p.setDirtyMask (0, 3);
    p.setDirtyMask (0, 6);
    EXPECT_EQ (p.getStateChangeCounter(), before);
}

TEST_F (SlotModel, RecompareSendsAChangeMessageEveryTick)
{
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } counter;

    p.addChangeListener (&counter);
    p.messagePoller.raise();
    tick();
    // Change messages are delivered asynchronously and may be merged, so the test waits for the
    // first one and expects at least one rather than an exact number.
    testing_support::runMessageLoopUntil ([&] { return counter.calls > 0; }, 1000);
    // The listener is a local that dies before the processor does, so it has to be unregistered
    // here.
    p.removeChangeListener (&counter);
    EXPECT_GE (counter.calls, 1);
}

//==============================================================================
TEST_F (SlotModel, SwitchingAFreshProcessorKeepsTheValues)
{
    const auto before = p.getStateChangeCounter();
    const auto liveBefore = plain ("Attack");

    p.switchToSlotB();

    EXPECT_FALSE (p.isStateA.load());
    EXPECT_EQ (p.slotStates[0], p.slotStates[1]);
    EXPECT_EQ (plain ("Attack"), liveBefore);
    EXPECT_EQ (p.getStateChangeCounter() - before, 1);

    // Slot B is already active, so a second switch is a no-op and adds no count.
    p.switchToSlotB();
    EXPECT_EQ (p.getStateChangeCounter() - before, 1);
}

TEST_F (SlotModel, SwitchingParksAndRestoresEachSlotButNotBypass)
{
    setPlain ("Mix", 0.3f);
    setPlain ("Bypass", 1.0f);
    // Parks Mix 0.3 in slot A and loads B, which still holds the default 1.0. Bypass stays on
    // because switching does not touch it.
    p.switchToSlotB();
    EXPECT_FLOAT_EQ (plain ("Mix"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("Bypass"), 1.0f);

    setPlain ("Drive", 0.7f);
    setPlain ("Bypass", 0.0f);
    // Parks Drive 0.7 in B and brings back A with Mix 0.3 and Drive 0. Bypass keeps the 0 set
    // while B was active.
    p.switchToSlotA();
    EXPECT_NEAR (plain ("Mix"), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ (plain ("Drive"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("Bypass"), 0.0f);

    p.switchToSlotB();
    EXPECT_NEAR (plain ("Drive"), 0.7f, 1e-6f);
}

TEST_F (SlotModel, SwitchingRecomparesAnIncomingSlotWhoseValuesDidNotChange)
{
    // B holds the same values as the live ones, but carries a stale mask.
    p.setDirtyMask (1, 1u << 3);
    tick();

    // Both slots hold the same values, so no parameter moves and no change would trigger a
    // comparison. The switch has to request one itself, or the stale 8 would remain.
    p.switchToSlotB();
    tick();
    EXPECT_EQ (p.getDirtyMask (1), 0u);
    EXPECT_FALSE (p.isSlotDirty (1));

    p.setDirtyMask (0, 1u << 4);
    p.switchToSlotA();
    tick();
    EXPECT_EQ (p.getDirtyMask (0), 0u);
}

TEST_F (SlotModel, CopyingASlotOntoItselfDoesNothing)
{
    const auto before = p.getStateChangeCounter();
    EXPECT_TRUE (p.copySlot (0, 0));
    // Index -3 is clamped to 0, so this is also a copy of slot 0 onto itself. Both calls report
    // success without counting a change.
    EXPECT_TRUE (p.copySlot (-3, 0));
    EXPECT_EQ (p.getStateChangeCounter(), before);
}

TEST_F (SlotModel, CopyCarriesStateKeyBaselineAndModifiedFlag)
{
    // The preset file has to exist while the slot is copied; the end of the test shows what
    // happens to the key without it.
    auto userPreset = p.presetManager->userFolder.getChildFile ("Mine.orv");
    ASSERT_TRUE (userPreset.replaceWithText ("<PARAMETERS_V2/>"));
    p.setSlotPresetPath (0, "User/Mine");
    setPlain ("Mix", 0.25f);
    ASSERT_TRUE (p.isSlotDirty (0));

    ASSERT_TRUE (p.copySlot (0, 1));

    EXPECT_EQ (slotValue (1, "Mix"), slotValue (0, "Mix"));
    EXPECT_EQ (p.getSlotPresetPath (1), "User/Mine");
    std::vector<float> a, b;
    p.getSlotBaselineValues (0, a);
    p.getSlotBaselineValues (1, b);
    EXPECT_EQ (a, b);
    // The source mask is 512 for Mix, but the copy gets 1: only the fact that the slot is modified
    // travels, not which bits were set.
    EXPECT_EQ (p.getDirtyMask (1), 1u);
    EXPECT_TRUE (p.isSlotDirty (1));

    userPreset.deleteFile();
    // With the preset file gone, the copied key falls back to the factory default instead of
    // naming a missing preset.
    ASSERT_TRUE (p.copySlot (0, 1));
    EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default");
}

TEST_F (SlotModel, PresetOriginNormalisesTheKey)
{
    ASSERT_TRUE (p.presetManager->getPresetFile ("Factory/Vox Push").existsAsFile());
    // Outer spaces, the leading separator, backslashes and the extension in any case are removed,
    // which leaves "Factory/Vox Push". The 17 baseline values match the 17 slot parameters.
    p.setSlotPresetOrigin (1, "  \\Factory\\Vox Push.ORV  ", false, true, std::vector<float> (17, 0.5f));
    EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Vox Push");
    EXPECT_EQ (p.getDirtyMask (1), 0u);

    // A key without a file becomes the default key. The mask ends at 0 here although the third
    // argument is true, as the slot gets no baseline.
    p.setSlotPresetOrigin (1, "User/Missing", true, false, {});
    EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default");
    EXPECT_FALSE (p.slotHasBaseline (1));
    EXPECT_EQ (p.getDirtyMask (1), 0u);
}

TEST_F (SlotModel, ResettingTheActiveSlotRestoresDefaultsButNotBypass)
{
    setPlain ("Attack", 8.0f);
    setPlain ("LPF_SC", 20.0f);
    setPlain ("Bypass", 1.0f);

    // Slot 0 is active, so the reset goes through to the live parameters and takes a new baseline
    // from them, which is why the mask is clean and the baseline equals a fresh snapshot.
    ASSERT_TRUE (p.resetSlotToDefaults (0));

    EXPECT_FLOAT_EQ (plain ("Attack"), 5.0f);
    EXPECT_FLOAT_EQ (plain ("LPF_SC"), 191.0f);
    EXPECT_FLOAT_EQ (plain ("Bypass"), 1.0f);
    EXPECT_EQ (p.getSlotPresetPath (0), "Factory/Default");
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_FALSE (p.isSlotDirty (0));
    EXPECT_EQ (p.getBaselineBlob (0), writeSlotSnapshot (p.parameters));
}

TEST_F (SlotModel, ResettingTheInactiveSlotLeavesItWithoutBaseline)
{
    p.switchToSlotB();
    setPlain ("Attack", 8.0f);
    p.switchToSlotA();

    // Slot 1 is not active here, so only its stored state is reset. It gets the default key but no
    // baseline to compare with.
    ASSERT_TRUE (p.resetSlotToDefaults (1));
    EXPECT_EQ (slotValue (1, "Attack"), "5.0");
    EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default");
    EXPECT_FALSE (p.slotHasBaseline (1));
    EXPECT_EQ (p.getDirtyMask (1), 0u);

    // Against reference values of 0, every parameter whose default is not at
    // the bottom of its range shows as modified.
    p.switchToSlotB();
    tick();
    const auto mask = p.getDirtyMask (1);
    EXPECT_NE (mask & (1u << 2), 0u);  // Attack 5 ms
    EXPECT_NE (mask & (1u << 9), 0u);  // Mix 100 %
    EXPECT_EQ (mask & (1u << 3), 0u);  // Release 10 ms is normalised 0
    EXPECT_EQ (mask & (1u << 5), 0u);  // Drive 0
}

struct BadBlobCase
{
    const char* name;
    juce::MemoryBlock blob;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo (const BadBlobCase& c, std::ostream* os) { *os << c.name; }

juce::MemoryBlock xmlBlob (const char* text)
{
    juce::MemoryBlock b;
    // Wraps the XML in JUCE's binary format. The text must be well-formed, since the parse result
    // is dereferenced.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (text)), b);
    return b;
}

// SlotModel already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SlotStateRejects : public SlotModel, public testing::WithParamInterface<BadBlobCase> {};

TEST_P (SlotStateRejects, AndChangesNothing)
{
    // Moves a live value off its default, so a rejected blob that was applied even partly would
    // show in Drive.
    setPlain ("Drive", 0.3f);
    const auto stateA = p.slotStates[0];
    const auto stateB = p.slotStates[1];

    EXPECT_FALSE (p.setSlotState (0, GetParam().blob));
    EXPECT_FALSE (p.setSlotState (1, GetParam().blob));

    EXPECT_EQ (p.slotStates[0], stateA);
    EXPECT_EQ (p.slotStates[1], stateB);
    EXPECT_NEAR (plain ("Drive"), 0.3f, 1e-6f);
}

// The cases fail at successive stages: no data, data without JUCE's header, and readable XML with
// the wrong root type.
INSTANTIATE_TEST_SUITE_P (Blobs, SlotStateRejects, testing::Values (
    BadBlobCase { "empty", {} },
    BadBlobCase { "notJuceXml", juce::MemoryBlock ("hello world, not a state", 24) },
    BadBlobCase { "wrongRoot", xmlBlob ("<STATE><PARAM id=\"Drive\" value=\"1\"/></STATE>") }));

TEST_F (SlotModel, SetSlotStateConvertsOldFilterSwitches)
{
    // Neither marker nor version is present, so the values count as old on/off switches: HPF_SC 1
    // becomes 61, while LPF_SC 1 stays 1. The stored slot must hold the converted value as well.
    ASSERT_TRUE (p.setSlotState (0, xmlBlob ("<PARAMETERS_V2><PARAM id=\"HPF_SC\" value=\"1\"/>"
                                              "<PARAM id=\"LPF_SC\" value=\"1\"/></PARAMETERS_V2>")));
    EXPECT_FLOAT_EQ (plain ("HPF_SC"), 61.0f);
    EXPECT_FLOAT_EQ (plain ("LPF_SC"), 1.0f);
    EXPECT_EQ (slotValue (0, "HPF_SC"), "61.0");
}

TEST_F (SlotModel, PresetPathCountsOnlyRealChanges)
{
    p.setSlotPresetPath (0, "User/X");
    const auto before = p.getStateChangeCounter();
    p.setSlotPresetPath (0, "User/X");
    EXPECT_EQ (p.getStateChangeCounter(), before);
    // Keys are compared case-sensitively, so "User/x" after "User/X" is a real change.
    p.setSlotPresetPath (0, "User/x");
    EXPECT_EQ (p.getStateChangeCounter(), before + 1);
    p.clearSlotPresetPath (0);
    EXPECT_TRUE (p.getSlotPresetPath (0).isEmpty());
}

TEST_F (SlotModel, CaptureStampsTheFilterMarkerWithoutConvertingLiveValues)
{
    // Without the marker, LPF_SC 0 looks like an old switch that conversion would turn into 191.
    // The capture must write 0.0 together with the marker, so that a later load leaves the value
    // alone.
    p.parameters.state.removeProperty ("scFilterVersion", nullptr);
    setPlain ("LPF_SC", 0.0f);
    p.captureSlot (0);
    EXPECT_EQ (slotValue (1, "scFilterVersion"), "");
    auto xml = juce::AudioProcessor::getXmlFromBinary (p.slotStates[0].getData(), (int) p.slotStates[0].getSize());
    EXPECT_EQ (xml->getStringAttribute ("scFilterVersion"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("id", "LPF_SC")->getStringAttribute ("value"), "0.0");
}

TEST_F (SlotModel, PrepareToPlayRecapturesOnlyEmptySlots)
{
    setPlain ("Drive", 0.5f);
    // The blob is compared with itself across prepareToPlay, so a recapture of the filled slot A
    // would show, while the emptied slot B must be filled again.
    const auto stateA = p.slotStates[0];
    p.slotStates[1].reset();

    p.prepareToPlay (48000.0, 512);

    EXPECT_EQ (p.slotStates[0], stateA);
    EXPECT_FALSE (p.slotStates[1].isEmpty());
    p.releaseResources();
    // Preparing again with another sample rate and block size after a release must simply run
    // through; nothing is compared afterwards.
    p.prepareToPlay (44100.0, 256);
}
} // namespace

namespace
{
TEST (EditorValues, VoicingIsKeptWithinItsRange)
{
    VarkoAudioProcessor p;
    // NaN cannot be clamped, so it falls back to 50, while -5 and 250 are clamped to 0 and 100.
    p.setVoicing (std::nanf (""), -5.0f, 250.0f);
    EXPECT_EQ (p.voicingSpeedPercent.load(), 50.0f);
    EXPECT_EQ (p.voicingTailPercent.load(), 0.0f);
    EXPECT_EQ (p.voicingDcPercent.load(), 100.0f);

    p.setVoicing (12.5f, 0.0f, 100.0f);
    EXPECT_EQ (p.voicingSpeedPercent.load(), 12.5f);
    EXPECT_EQ (p.voicingTailPercent.load(), 0.0f);
    EXPECT_EQ (p.voicingDcPercent.load(), 100.0f);

    // Infinity is treated like NaN and gives 50, not the upper limit of 100.
    p.setVoicing (INFINITY, 50.0f, 50.0f);
    EXPECT_EQ (p.voicingSpeedPercent.load(), 50.0f);

    p.setWobbleEnabled (true);
    EXPECT_TRUE (p.isWobbleEnabled());
}

TEST (EditorValues, MeterReadsBeforeTheFirstBlockAndChannelNumbers)
{
    VarkoAudioProcessor p;
    EXPECT_EQ (p.getPeakDb (0), -100.0f);
    EXPECT_EQ (p.getGainReductionDb (1), 0.0f);

    p.meterFeed.peakLevelDb[1].store (-6.0f);
    EXPECT_EQ (p.getPeakDb (1), -6.0f);
    // Channel numbers other than 0 read channel 1 here, including -1. This differs from slot
    // indices, where a negative number means slot 0.
    EXPECT_EQ (p.getPeakDb (7), -6.0f);
    EXPECT_EQ (p.getPeakDb (-1), -6.0f);
    EXPECT_EQ (p.getPeakDb (0), -100.0f);
}

TEST (EditorValues, EditorFlagsStartClosedWithShortcutsOn)
{
    VarkoAudioProcessor p;
    EXPECT_FALSE (p.getAdvPanelOpen());
    EXPECT_TRUE (p.getShortcutsEnabled());
    p.setAdvPanelOpen (true);
    p.setShortcutsEnabled (false);
    EXPECT_TRUE (p.getAdvPanelOpen());
    EXPECT_FALSE (p.getShortcutsEnabled());
}
} // namespace
